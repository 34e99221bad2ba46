// The framework's list view control and header control.
#pragma once

#include "platform/ui/ImageList.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Wnd.h"

class CHeaderCtrl : public CWnd {
public:
    int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
    BOOL GetItem(int index, HDITEM* item) const;
    BOOL SetItem(int index, HDITEM* item);
    BOOL GetItemRect(int index, LPRECT rect) const;
};

class CListCtrl : public CWnd {
public:
    ~CListCtrl() override;
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetItemCount() const { return Int(LVM_GETITEMCOUNT); }
    UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
    int GetNextItem(int item, int flags) const;
    BOOL GetItem(LVITEM* item) const { return Int(LVM_GETITEMA, 0, Param(item)); }
    BOOL SetItem(const LVITEM* item) { return Int(LVM_SETITEMA, 0, Param(item)); }
    int InsertItem(const LVITEM* item) { return Int(LVM_INSERTITEMA, 0, Param(item)); }
    int InsertItem(int item, LPCTSTR text);
    int InsertItem(int item, LPCTSTR text, int image);
    int InsertItem(UINT mask, int item, LPCTSTR text, UINT state, UINT stateMask, int image, LPARAM data);
    BOOL DeleteItem(int item) { return Int(LVM_DELETEITEM, static_cast<WPARAM>(item)); }
    BOOL DeleteAllItems() { return Int(LVM_DELETEALLITEMS); }
    CString GetItemText(int item, int column) const;
    int GetItemText(int item, int column, LPTSTR buffer, int length) const;
    BOOL SetItemText(int item, int column, LPCTSTR text);
    DWORD_PTR GetItemData(int item) const;
    BOOL SetItemData(int item, DWORD_PTR data);
    UINT GetItemState(int item, UINT mask) const;
    BOOL SetItemState(int item, UINT state, UINT mask);
    BOOL GetItemRect(int item, LPRECT rect, UINT code) const;
    int FindItem(LVFINDINFO* find, int start = -1) const { return Int(LVM_FINDITEMA, static_cast<WPARAM>(start), Param(find)); }
    int HitTest(LVHITTESTINFO* info) const { return Int(LVM_HITTEST, 0, Param(info)); }
    int HitTest(CPoint point, UINT* flags = nullptr) const;
    int SubItemHitTest(LVHITTESTINFO* info) { return Int(LVM_SUBITEMHITTEST, 0, Param(info)); }
    BOOL EnsureVisible(int item, BOOL partialOK);
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR context);
    BOOL RedrawItems(int first, int last) { return Int(LVM_REDRAWITEMS, static_cast<WPARAM>(first), last); }
    BOOL Update(int item) { return Int(LVM_UPDATE, static_cast<WPARAM>(item)); }
    int GetCountPerPage() const { return Int(LVM_GETCOUNTPERPAGE); }
    int GetTopIndex() const { return Int(LVM_GETTOPINDEX); }
    int GetStringWidth(LPCTSTR text) const { return Int(LVM_GETSTRINGWIDTHA, 0, Param(text)); }

    int InsertColumn(int column, const LVCOLUMN* info) { return Int(LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), Param(info)); }
    int InsertColumn(int column, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int column) { return Int(LVM_DELETECOLUMN, static_cast<WPARAM>(column)); }
    BOOL GetColumn(int column, LVCOLUMN* info) const { return Int(LVM_GETCOLUMNA, static_cast<WPARAM>(column), Param(info)); }
    BOOL SetColumn(int column, const LVCOLUMN* info) { return Int(LVM_SETCOLUMNA, static_cast<WPARAM>(column), Param(info)); }
    int GetColumnWidth(int column) const { return Int(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)); }
    BOOL SetColumnWidth(int column, int width);
    CHeaderCtrl* GetHeaderCtrl() const;

    // The list it held before.
    HIMAGELIST SetImageList(CImageList* images, int which);
    HIMAGELIST GetImageList(int which) const;
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    DWORD SetExtendedStyle(DWORD style) { return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style))); }

    CWnd* EditLabel(int item);
    HWND GetEditControl() const { return reinterpret_cast<HWND>(SendMessage(LVM_GETEDITCONTROL)); }
    void CancelEditLabel() { SendMessage(LVM_CANCELEDITLABEL); }

private:
    // The header's object when nobody else made it permanent.
    mutable CHeaderCtrl m_header;

    int Int(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return static_cast<int>(SendMessage(message, wParam, lParam)); }
    template <class T>
    static LPARAM Param(T* pointer) { return reinterpret_cast<LPARAM>(pointer); }
};
