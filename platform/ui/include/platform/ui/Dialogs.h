// The dialog manager: dialog boxes made from templates, their default
// procedure, the modal loop of DialogBox and the keyboard interface of
// IsDialogMessage (Tab, Enter, Escape, arrows within a group).
//
// Dialogs are windows of the class "#32770" whose procedure, DefDlgProc,
// calls the dialog procedure first. Their controls are laid out in dialog
// units of the dialog's font: a horizontal unit is a quarter of the font's
// average letter width, a vertical one an eighth of its height.
#pragma once

#include "platform/MessageBox.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Window.h"

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

inline constexpr char WC_DIALOG[] = "#32770";

constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;

// The dialog's extra window bytes: the answer of the message being handled,
// the dialog procedure and the user's value.
constexpr int DLGWINDOWEXTRA = 48;
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = DWLP_MSGRESULT + static_cast<int>(sizeof(LRESULT));
constexpr int DWLP_USER = DWLP_DLGPROC + static_cast<int>(sizeof(DLGPROC));

constexpr UINT DM_GETDEFID = 0x0400;
constexpr UINT DM_SETDEFID = 0x0401;
constexpr UINT DM_REPOSITION = 0x0402;
constexpr WORD DC_HASDEFID = 0x534B;

constexpr UINT DLGC_WANTARROWS = 0x0001;
constexpr UINT DLGC_WANTTAB = 0x0002;
constexpr UINT DLGC_WANTALLKEYS = 0x0004;
constexpr UINT DLGC_WANTMESSAGE = 0x0004;
constexpr UINT DLGC_HASSETSEL = 0x0008;
constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr UINT DLGC_RADIOBUTTON = 0x0040;
constexpr UINT DLGC_WANTCHARS = 0x0080;
constexpr UINT DLGC_STATIC = 0x0100;
constexpr UINT DLGC_BUTTON = 0x2000;

constexpr UINT MSGF_DIALOGBOX = 0;

// Creates the dialog and its controls (each gets the dialog's font), sends
// WM_INITDIALOG (lParam = param) and, when that answers TRUE, gives the focus
// to the first control with WS_TABSTOP; shows the dialog when its template
// has WS_VISIBLE. Null when a control cannot be made (unless DS_NOFAILCREATE)
// or the template is malformed.
HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC procedure,
                                LPARAM param);
inline HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent,
                                      DLGPROC procedure, LPARAM param)
{
    return CreateDialogIndirectParamA(instance, dialogTemplate, parent, procedure, param);
}
// A template resource (RT_DIALOG) of the module.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM param);
// The same from a template already read, of known size (resources, files).
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& dialogTemplate, HWND parent,
                              DLGPROC procedure, LPARAM param);

// Runs the dialog modally: its owner is disabled meanwhile; the loop ends at
// EndDialog (answering its result) or at WM_QUIT (answering -1 and posting
// the quit again for the outer loop). -1 when the dialog cannot be made.
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC procedure,
                                LPARAM param);
inline INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent,
                                      DLGPROC procedure, LPARAM param)
{
    return DialogBoxIndirectParamA(instance, dialogTemplate, parent, procedure, param);
}
// The modal loop of DialogBox over a dialog already made, which it destroys.
INT_PTR RunModalDialog(HWND dialog, HWND parent);
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM param);
// Marks the dialog ended with result; a modal loop stops after the message
// being handled. The window is destroyed by the modal loop (a modeless
// dialog's owner calls DestroyWindow).
BOOL EndDialog(HWND dialog, INT_PTR result);
// Whether EndDialog was called for the dialog, and with what result.
bool IsDialogEnded(HWND dialog, INT_PTR* result);

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefDlgProcA(dialog, message, wParam, lParam);
}
// The dialog's keyboard interface for a message taken from the queue; TRUE
// when the message was for the dialog (it is then dispatched or handled).
BOOL IsDialogMessageA(HWND dialog, LPMSG message);
inline BOOL IsDialogMessage(HWND dialog, LPMSG message) { return IsDialogMessageA(dialog, message); }

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Dialog units of the dialog's font to pixels.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
// The base units of the default dialog font: width low, height high.
LONG GetDialogBaseUnits();
// The base units of a font (DEFAULT_GUI_FONT when null).
DialogBaseUnits MeasureDialogFont(HFONT font);

BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
