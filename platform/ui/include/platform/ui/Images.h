// Pictures from resources and files: bitmaps, icons and cursors.
#pragma once

#include "platform/Module.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Input.h"

// IMAGE_BITMAP, IMAGE_ICON and IMAGE_CURSOR are the controls' (Controls.h).
constexpr UINT LR_DEFAULTCOLOR = 0x0;
constexpr UINT LR_MONOCHROME = 0x1;
constexpr UINT LR_LOADFROMFILE = 0x10;
constexpr UINT LR_DEFAULTSIZE = 0x40;
constexpr UINT LR_LOADMAP3DCOLORS = 0x1000;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
constexpr UINT LR_SHARED = 0x8000;

// The icons of the system (a null instance): each id answers one picture of
// ours, shared like every LoadIcon answer; the message box's four (error,
// question, warning, information) are a sign in a shape. The system's cursors
// are the layer's own (LoadSystemCursor, Input.h).
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_ERROR MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_WARNING MAKEINTRESOURCEA(32515)
#define IDI_INFORMATION MAKEINTRESOURCEA(32516)
#define IDI_WINLOGO MAKEINTRESOURCEA(32517)

// From the instance's resources, or with LR_LOADFROMFILE from the file name
// (.bmp, .ico, .cur). For icons and cursors, a size of 0 is the picture's own
// size (32 with LR_DEFAULTSIZE) and the group's picture nearest the size is
// taken. Shared pictures (LR_SHARED) are the same handle for every call and
// are never destroyed. Null with the last error set on failure.
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags);
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);

// The id of the group's entry nearest the size (0 for the default size),
// the deepest colours among equals; 0 for a malformed group.
int LookupIconIdFromDirectoryEx(const BYTE* directory, BOOL icon, int width, int height, UINT flags);
// An icon or cursor from one RT_ICON / RT_CURSOR entry (a cursor's starts
// with its hot spot); null for data that is not a picture.
HICON CreateIconFromResourceEx(const BYTE* bits, DWORD size, BOOL icon, DWORD version, int width, int height,
                               UINT flags);
