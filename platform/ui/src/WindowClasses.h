// The table of window classes (lock held).
#pragma once

#include "WindowManager.h"

#pragma GCC visibility push(hidden)

// The caller's module's class first, then the global and the layer's own.
std::shared_ptr<WindowClass> FindClass(LPCSTR name, HINSTANCE instance);
void SetClassMenuName(WindowClass& windowClass, LPCSTR name);

#pragma GCC visibility pop
