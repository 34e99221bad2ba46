// The shell's windows: the folder browser and the verbs carried out on files.
//
// They live in the window layer (libVNPlatformUI.so), which this library
// loads from its own folder the first time one is asked for, as the
// platform's shell loads its user interface on demand: a module that never
// asks (the engine) never has the window layer in its process.
#pragma once

#include "platform/Base.h"
#include "platform/Errors.h"

// An item identifier list: items of a 16-bit byte count (the count included)
// and their bytes, ended by a count of 0. Ours hold one item, a path in the
// home form with its zero.
struct SHITEMID {
    USHORT cb;
    BYTE abID[1];
};
struct ITEMIDLIST {
    SHITEMID mkid;
};
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = LPITEMIDLIST;

using BFFCALLBACK = int (*)(HWND window, UINT message, LPARAM param, LPARAM data);

struct BROWSEINFOA {
    HWND hwndOwner;
    LPCITEMIDLIST pidlRoot;
    LPSTR pszDisplayName;
    LPCSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
};
using BROWSEINFO = BROWSEINFOA;
using LPBROWSEINFOA = BROWSEINFOA*;

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_STATUSTEXT = 0x0004;
constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;

// Messages of the folder browser to its callback, and from the callback to it.
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_VALIDATEFAILEDA = 3;
constexpr UINT BFFM_SETSTATUSTEXTA = 0x0464;
constexpr UINT BFFM_ENABLEOK = 0x0465;
constexpr UINT BFFM_SETSELECTIONA = 0x0466;
constexpr UINT BFFM_SETSELECTION = BFFM_SETSELECTIONA;

// Our folder-browsing dialog, modal to the owner: the callback gets
// BFFM_INITIALIZED, then BFFM_SELCHANGED at each selection. The chosen
// folder's list (free it with CoTaskMemFree), or null when the user cancels
// or the window layer cannot be loaded. The display name is the folder's last
// unit.
LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA info);
inline LPITEMIDLIST SHBrowseForFolder(LPBROWSEINFOA info) { return SHBrowseForFolderA(info); }
// The path of a list of ours into MAX_PATH characters.
BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path);
inline BOOL SHGetPathFromIDList(LPCITEMIDLIST list, LPSTR path) { return SHGetPathFromIDListA(list, path); }
// A list of ours for a path (for the tests and the dialog).
LPITEMIDLIST VNPathToIDList(LPCSTR path);
void* CoTaskMemAlloc(SIZE_T size);
void CoTaskMemFree(void* block);

constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;
constexpr ULONG SEE_MASK_INVOKEIDLIST = 0x0000000C;
constexpr ULONG SEE_MASK_FLAG_NO_UI = 0x00000400;

struct SHELLEXECUTEINFOA {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCSTR lpVerb;
    LPCSTR lpFile;
    LPCSTR lpParameters;
    LPCSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    void* lpIDList;
    LPCSTR lpClass;
    HANDLE hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;
};
using SHELLEXECUTEINFO = SHELLEXECUTEINFOA;
using LPSHELLEXECUTEINFOA = SHELLEXECUTEINFOA*;

// The verbs of files, without a command shell:
// - "open" (or none): the file's class command (HKEY_CLASSES_ROOT\.ext gives
//   the class, its shell\open\command the command line, "%1" standing for the
//   file); without one, the desktop's opener (xdg-open). The program is
//   started directly with the file as one argument.
// - "properties": our properties sheet of the file, owned by hwnd (modeless
//   when hwnd's thread runs a message loop).
// Any other verb fails with ERROR_NO_ASSOCIATION; a missing file with
// ERROR_FILE_NOT_FOUND.
BOOL ShellExecuteExA(LPSHELLEXECUTEINFOA info);
inline BOOL ShellExecuteEx(LPSHELLEXECUTEINFOA info) { return ShellExecuteExA(info); }

// Opens an address (a web address, a mail address) with the desktop's opener,
// xdg-open, started without a command shell with the address as its one
// argument. FALSE when it cannot be started (an address holding '"' cannot be
// passed as one argument and is refused with ERROR_INVALID_PARAMETER).
BOOL VNOpenAddress(LPCSTR address);

class CWnd;

// The window of a framework window object; for null, the main window of the
// calling thread's framework thread. Null when the window layer is not in the
// process (no window object can exist then).
HWND VNOwnerWindow(CWnd* window);
// SendMessage of the window layer; 0 when the layer is not in the process.
LRESULT VNSendWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
