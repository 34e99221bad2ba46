// The clipboard: one per user, shared by that user's processes. It is a folder
// ($VN_CLIPBOARD, else $XDG_RUNTIME_DIR/vntools-clipboard, else
// /tmp/vntools-clipboard-<uid>; mode 0700 and owned by the user, or refused)
// that holds one file per format, the names of the registered formats, and a
// lock file: the process that has the clipboard open holds its lock, so another
// process's OpenClipboard fails until CloseClipboard.
//
// Data is put as global memory blocks; the bytes are stored at once and the
// block belongs to the clipboard. Blocks that SetClipboardData took and that
// GetClipboardData handed out are freed by CloseClipboard: copy what is read
// before closing. Delayed rendering (a null block) is not supported. No
// format is converted into another (CF_TEXT gives no CF_UNICODETEXT).
#pragma once

#include "platform/Base.h"
#include "platform/Errors.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_HDROP = 15;

// FALSE with ERROR_ACCESS_DENIED while another process has it open. Opening it
// again in the same process succeeds.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Removes every format; the clipboard must be open.
BOOL EmptyClipboard();
// The clipboard must be open. Answers the block, or null with the error.
HANDLE SetClipboardData(UINT format, HANDLE memory);
// A block with a copy of the format's bytes; null when the format is absent.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
// The formats held, in ascending order: 0 starts, 0 ends.
UINT EnumClipboardFormats(UINT format);
// The same number for the same name (compared without case) in every process
// of the user: 0xC000 and up; 0 for an empty name.
UINT RegisterClipboardFormatA(LPCSTR name);
int GetClipboardFormatNameA(UINT format, LPSTR name, int size);
