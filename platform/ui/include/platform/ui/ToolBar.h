// The tool bar ("ToolbarWindow32"): a row of buttons drawn from image strips
// and separators, which sends its parent WM_COMMAND for a click; and the
// framework's CToolBar over it, filled from a tool-bar resource and the
// bitmap of the same name.
#pragma once

#include "platform/ui/Wnd.h"

inline constexpr char TOOLBARCLASSNAMEA[] = "ToolbarWindow32";
#define TOOLBARCLASSNAME TOOLBARCLASSNAMEA

constexpr BYTE TBSTYLE_BUTTON = 0x00;
constexpr BYTE TBSTYLE_SEP = 0x01;
constexpr BYTE TBSTYLE_CHECK = 0x02;
constexpr BYTE TBSTYLE_GROUP = 0x04;

constexpr BYTE TBSTATE_CHECKED = 0x01;
constexpr BYTE TBSTATE_PRESSED = 0x02;
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTATE_HIDDEN = 0x08;

struct TBBUTTON {
    int iBitmap;  // a separator's width
    int idCommand;
    BYTE fsState;
    BYTE fsStyle;
    BYTE bReserved[6];
    DWORD_PTR dwData;
    INT_PTR iString;
};
using LPTBBUTTON = TBBUTTON*;
using LPCTBBUTTON = const TBBUTTON*;

// hInst null: nID is the bitmap's handle.
struct TBADDBITMAP {
    HINSTANCE hInst;
    UINT_PTR nID;
};

struct TBREPLACEBITMAP {
    HINSTANCE hInstOld;
    UINT_PTR nIDOld;
    HINSTANCE hInstNew;
    UINT_PTR nIDNew;
    int nButtons;
};

constexpr DWORD TBIF_IMAGE = 0x01;
constexpr DWORD TBIF_TEXT = 0x02;
constexpr DWORD TBIF_STATE = 0x04;
constexpr DWORD TBIF_STYLE = 0x08;
constexpr DWORD TBIF_LPARAM = 0x10;
constexpr DWORD TBIF_COMMAND = 0x20;
constexpr DWORD TBIF_SIZE = 0x40;
constexpr DWORD TBIF_BYINDEX = 0x80000000;

struct TBBUTTONINFOA {
    UINT cbSize;
    DWORD dwMask;
    int idCommand;
    int iImage;
    BYTE fsState;
    BYTE fsStyle;
    WORD cx;
    DWORD_PTR lParam;
    LPSTR pszText;
    int cchText;
};
using TBBUTTONINFO = TBBUTTONINFOA;

constexpr UINT TB_ENABLEBUTTON = WM_USER + 1;
constexpr UINT TB_CHECKBUTTON = WM_USER + 2;
constexpr UINT TB_PRESSBUTTON = WM_USER + 3;
constexpr UINT TB_HIDEBUTTON = WM_USER + 4;
constexpr UINT TB_ISBUTTONENABLED = WM_USER + 9;
constexpr UINT TB_ISBUTTONCHECKED = WM_USER + 10;
constexpr UINT TB_SETSTATE = WM_USER + 17;
constexpr UINT TB_GETSTATE = WM_USER + 18;
constexpr UINT TB_ADDBITMAP = WM_USER + 19;
constexpr UINT TB_ADDBUTTONSA = WM_USER + 20;
constexpr UINT TB_INSERTBUTTONA = WM_USER + 21;
constexpr UINT TB_DELETEBUTTON = WM_USER + 22;
constexpr UINT TB_GETBUTTON = WM_USER + 23;
constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
constexpr UINT TB_COMMANDTOINDEX = WM_USER + 25;
constexpr UINT TB_GETITEMRECT = WM_USER + 29;
constexpr UINT TB_BUTTONSTRUCTSIZE = WM_USER + 30;
constexpr UINT TB_SETBUTTONSIZE = WM_USER + 31;
constexpr UINT TB_SETBITMAPSIZE = WM_USER + 32;
constexpr UINT TB_AUTOSIZE = WM_USER + 33;
constexpr UINT TB_REPLACEBITMAP = WM_USER + 46;
constexpr UINT TB_GETBUTTONINFOA = WM_USER + 65;
constexpr UINT TB_SETBUTTONINFOA = WM_USER + 66;
constexpr UINT TB_ADDBUTTONS = TB_ADDBUTTONSA;
constexpr UINT TB_INSERTBUTTON = TB_INSERTBUTTONA;
constexpr UINT TB_GETBUTTONINFO = TB_GETBUTTONINFOA;
constexpr UINT TB_SETBUTTONINFO = TB_SETBUTTONINFOA;

// The framework's button styles are the control's.
constexpr UINT TBBS_BUTTON = TBSTYLE_BUTTON;
constexpr UINT TBBS_SEPARATOR = TBSTYLE_SEP;
constexpr UINT TBBS_CHECKBOX = TBSTYLE_CHECK;
constexpr UINT ID_SEPARATOR = 0;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;

class CToolBar : public CWnd {
public:
    CToolBar() = default;
    // Deletes the bitmap of its images.
    ~CToolBar() override;

    using CWnd::Create;
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE, UINT id = AFX_IDW_TOOLBAR);
    // The buttons of the tool-bar resource and its bitmap of the same name.
    BOOL LoadToolBar(LPCTSTR name);
    BOOL LoadToolBar(UINT id) { return LoadToolBar(MAKEINTRESOURCEA(id)); }
    BOOL LoadBitmap(LPCTSTR name);
    // ID_SEPARATOR makes a separator.
    BOOL SetButtons(const UINT* ids, int count);
    void SetSizes(SIZE button, SIZE image);
    // The bar's images become bitmap's, which the bar then owns.
    BOOL AddReplaceBitmap(HBITMAP bitmap);

    int GetCount() const;
    // -1 when no button has the command.
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    void GetItemRect(int index, LPRECT rect) const;
    UINT GetButtonStyle(int index) const;
    void SetButtonStyle(int index, UINT style);
    // For a separator the image is its width.
    void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
    void SetButtonInfo(int index, UINT id, UINT style, int image);

    HINSTANCE m_hInstImageWell = nullptr;
    HBITMAP m_hbmImageWell = nullptr;

protected:
    // The bitmap resource name, loaded with the flags, becomes the bar's
    // images; FALSE when it cannot be loaded or used.
    BOOL LoadImageWell(LPCTSTR name, UINT loadFlags);

private:
    TBBUTTON Button(int index) const;
};
