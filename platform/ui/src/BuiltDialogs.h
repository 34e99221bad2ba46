// Templates of the layer's own dialogs, built in code.
#pragma once

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Window.h"

#pragma GCC visibility push(hidden)

// A visible child control of a built template.
DialogItemTemplate BuiltDialogItem(DWORD id, const char* className, const char* text, DWORD style, RECT rect);

// A modal-framed pop-up dialog with a caption, in the font given.
DialogTemplate BuiltDialog(const char* title, RECT rect, const char* faceName, DWORD extraStyle = 0);

#pragma GCC visibility pop
