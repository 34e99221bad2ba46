// The common file dialogs: Open and Save As over the real file system.
//
// The dialog is ours: a "Look in" folder line, a list of the folder's
// subfolders (".." first) and of its files that match the chosen filter, a
// file name edit, the filter combo box, the read-only check box and the
// buttons, under the control ids the platform documents (lst1, edt1, cmb1,
// chx1, stc4, pshHelp). With OFN_EXPLORER | OFN_ENABLEHOOK the hook runs a
// child dialog of the frame (OFN_ENABLETEMPLATE: the template of hInstance,
// else an empty one); it gets WM_INITDIALOG with the OPENFILENAMEA, then
// WM_NOTIFY with CDN_INITDONE, CDN_FOLDERCHANGE at each folder shown,
// CDN_TYPECHANGE, CDN_SELCHANGE, CDN_HELP, and CDN_FILEOK (a nonzero answer
// keeps the dialog open). The results are in the structure's fields before
// CDN_FILEOK is sent.
//
// Several files come back as the folder, a zero, each name with its zero and
// a closing zero. A file buffer too small for the answer ends the dialog with
// FALSE and FNERR_BUFFERTOOSMALL; its first two bytes then hold the size
// needed. The file title is cut to its buffer on a character boundary.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};
using LPOPENFILENAMEA = OPENFILENAMEA*;
using OPENFILENAME = OPENFILENAMEA;

struct OFNOTIFYA {
    NMHDR hdr;
    LPOPENFILENAMEA lpOFN;
    LPSTR pszFile;
};
using OFNOTIFY = OFNOTIFYA;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

constexpr UINT CDN_FIRST = 0U - 601U;
constexpr UINT CDN_INITDONE = CDN_FIRST;
constexpr UINT CDN_SELCHANGE = CDN_FIRST - 1;
constexpr UINT CDN_FOLDERCHANGE = CDN_FIRST - 2;
constexpr UINT CDN_HELP = CDN_FIRST - 4;
constexpr UINT CDN_FILEOK = CDN_FIRST - 5;
constexpr UINT CDN_TYPECHANGE = CDN_FIRST - 6;

constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// The dialog's controls.
constexpr int pshHelp = 0x040E;
constexpr int chx1 = 0x0410;
constexpr int stc4 = 0x0443;
constexpr int lst1 = 0x0460;
constexpr int cmb1 = 0x0470;
constexpr int edt1 = 0x0480;

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn);
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn);
inline BOOL GetOpenFileName(LPOPENFILENAMEA ofn) { return GetOpenFileNameA(ofn); }
inline BOOL GetSaveFileName(LPOPENFILENAMEA ofn) { return GetSaveFileNameA(ofn); }
// The error of this thread's last file dialog; 0 after success or cancel.
DWORD CommDlgExtendedError();
// The dialog's own answer: IDOK, IDCANCEL, or -1 when WM_QUIT ended its loop
// (the quit is posted again) or it failed (CommDlgExtendedError tells).
INT_PTR RunFileDialog(LPOPENFILENAMEA ofn, bool open);
