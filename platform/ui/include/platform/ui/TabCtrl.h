// The tab control ("SysTabControl32"): a strip of tabs on top of a display
// area, one tab selected. A click or the arrow keys change the selection,
// asking the parent first with TCN_SELCHANGING (a non-zero answer keeps the
// tab) and telling it TCN_SELCHANGE after; TCM_SETCURSEL changes it without
// asking. Tabs that do not fit one line stack in rows (TCS_MULTILINE; the row
// of the selected tab moves next to the display area) or scroll by two
// arrow buttons at the right end of the strip. The control draws the strip
// and the frame of the display area, never the area inside, which belongs to
// the windows laid over it (the pages of a property sheet).
#pragma once

#include "platform/ui/ImageList.h"
#include "platform/ui/Wnd.h"

inline constexpr char WC_TABCONTROLA[] = "SysTabControl32";
#define WC_TABCONTROL WC_TABCONTROLA

constexpr DWORD TCS_SCROLLOPPOSITE = 0x0001;
constexpr DWORD TCS_BOTTOM = 0x0002;
constexpr DWORD TCS_RIGHT = 0x0002;
constexpr DWORD TCS_MULTISELECT = 0x0004;
constexpr DWORD TCS_FLATBUTTONS = 0x0008;
constexpr DWORD TCS_FORCEICONLEFT = 0x0010;
constexpr DWORD TCS_FORCELABELLEFT = 0x0020;
constexpr DWORD TCS_HOTTRACK = 0x0040;
constexpr DWORD TCS_VERTICAL = 0x0080;
constexpr DWORD TCS_TABS = 0x0000;
constexpr DWORD TCS_BUTTONS = 0x0100;
constexpr DWORD TCS_SINGLELINE = 0x0000;
constexpr DWORD TCS_MULTILINE = 0x0200;
constexpr DWORD TCS_RIGHTJUSTIFY = 0x0000;
constexpr DWORD TCS_FIXEDWIDTH = 0x0400;
constexpr DWORD TCS_RAGGEDRIGHT = 0x0800;
constexpr DWORD TCS_FOCUSONBUTTONDOWN = 0x1000;
constexpr DWORD TCS_OWNERDRAWFIXED = 0x2000;
constexpr DWORD TCS_TOOLTIPS = 0x4000;
constexpr DWORD TCS_FOCUSNEVER = 0x8000;

constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETIMAGELIST = TCM_FIRST + 2;
constexpr UINT TCM_SETIMAGELIST = TCM_FIRST + 3;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_GETITEMA = TCM_FIRST + 5;
constexpr UINT TCM_SETITEMA = TCM_FIRST + 6;
constexpr UINT TCM_INSERTITEMA = TCM_FIRST + 7;
constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
constexpr UINT TCM_HITTEST = TCM_FIRST + 13;
constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;
constexpr UINT TCM_SETITEMSIZE = TCM_FIRST + 41;
constexpr UINT TCM_SETPADDING = TCM_FIRST + 43;
constexpr UINT TCM_GETROWCOUNT = TCM_FIRST + 44;
constexpr UINT TCM_GETCURFOCUS = TCM_FIRST + 47;
constexpr UINT TCM_SETCURFOCUS = TCM_FIRST + 48;
constexpr UINT TCM_SETMINTABWIDTH = TCM_FIRST + 49;
constexpr UINT TCM_GETITEM = TCM_GETITEMA;
constexpr UINT TCM_SETITEM = TCM_SETITEMA;
constexpr UINT TCM_INSERTITEM = TCM_INSERTITEMA;

constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_RTLREADING = 0x0004;
constexpr UINT TCIF_PARAM = 0x0008;
constexpr UINT TCIF_STATE = 0x0010;

constexpr DWORD TCIS_BUTTONPRESSED = 0x0001;
constexpr DWORD TCIS_HIGHLIGHTED = 0x0002;

struct TCITEMA {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
using TCITEM = TCITEMA;
using LPTCITEMA = TCITEMA*;
using LPTCITEM = TCITEM*;

constexpr UINT TCHT_NOWHERE = 0x0001;
constexpr UINT TCHT_ONITEMICON = 0x0002;
constexpr UINT TCHT_ONITEMLABEL = 0x0004;
constexpr UINT TCHT_ONITEM = TCHT_ONITEMICON | TCHT_ONITEMLABEL;

struct TCHITTESTINFO {
    POINT pt;
    UINT flags;
};
using LPTCHITTESTINFO = TCHITTESTINFO*;

constexpr UINT TCN_FIRST = static_cast<UINT>(-550);
constexpr UINT TCN_KEYDOWN = TCN_FIRST - 0;
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;

struct NMTCKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};

class CTabCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetItemCount() const { return Int(TCM_GETITEMCOUNT); }
    BOOL GetItem(int item, TCITEM* info) const { return Int(TCM_GETITEMA, static_cast<WPARAM>(item), Param(info)); }
    BOOL SetItem(int item, TCITEM* info) { return Int(TCM_SETITEMA, static_cast<WPARAM>(item), Param(info)); }
    LONG InsertItem(int item, TCITEM* info) { return Int(TCM_INSERTITEMA, static_cast<WPARAM>(item), Param(info)); }
    LONG InsertItem(int item, LPCTSTR text);
    LONG InsertItem(int item, LPCTSTR text, int image);
    BOOL DeleteItem(int item) { return Int(TCM_DELETEITEM, static_cast<WPARAM>(item)); }
    BOOL DeleteAllItems() { return Int(TCM_DELETEALLITEMS); }
    int GetCurSel() const { return Int(TCM_GETCURSEL); }
    int SetCurSel(int item) { return Int(TCM_SETCURSEL, static_cast<WPARAM>(item)); }
    int GetCurFocus() const { return Int(TCM_GETCURFOCUS); }
    void SetCurFocus(int item) { SendMessage(TCM_SETCURFOCUS, static_cast<WPARAM>(item)); }
    BOOL GetItemRect(int item, LPRECT rect) const { return Int(TCM_GETITEMRECT, static_cast<WPARAM>(item), Param(rect)); }
    // larger: the window rectangle around a display rectangle, else the display rectangle inside a window one.
    void AdjustRect(BOOL larger, LPRECT rect) { SendMessage(TCM_ADJUSTRECT, static_cast<WPARAM>(larger), Param(rect)); }
    int HitTest(TCHITTESTINFO* info) const { return Int(TCM_HITTEST, 0, Param(info)); }
    int GetRowCount() const { return Int(TCM_GETROWCOUNT); }
    CSize SetItemSize(CSize size);
    void SetPadding(CSize padding) { SendMessage(TCM_SETPADDING, 0, MAKELPARAM(padding.cx, padding.cy)); }
    int SetMinTabWidth(int width) { return Int(TCM_SETMINTABWIDTH, 0, width); }
    // The list it held before.
    HIMAGELIST SetImageList(CImageList* images);
    HIMAGELIST GetImageList() const { return reinterpret_cast<HIMAGELIST>(SendMessage(TCM_GETIMAGELIST)); }

private:
    int Int(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return static_cast<int>(SendMessage(message, wParam, lParam)); }
    template <class T>
    static LPARAM Param(T* pointer) { return reinterpret_cast<LPARAM>(pointer); }
};
