// The framework's list box.
#pragma once

#include "platform/ui/Wnd.h"

using LPINT = int*;

class CListBox : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetCount() const { return Int(LB_GETCOUNT); }
    int GetCurSel() const { return Int(LB_GETCURSEL); }
    int SetCurSel(int index) { return Int(LB_SETCURSEL, static_cast<WPARAM>(index)); }
    int GetSel(int index) const { return Int(LB_GETSEL, static_cast<WPARAM>(index)); }
    int SetSel(int index, BOOL select = TRUE) { return Int(LB_SETSEL, static_cast<WPARAM>(select), index); }
    int GetSelCount() const { return Int(LB_GETSELCOUNT); }
    int GetSelItems(int maxItems, LPINT indices) const;
    int GetText(int index, LPTSTR buffer) const;
    void GetText(int index, CString& text) const;
    int GetTextLen(int index) const { return Int(LB_GETTEXTLEN, static_cast<WPARAM>(index)); }
    int AddString(LPCTSTR item) { return Int(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item)); }
    int InsertString(int index, LPCTSTR item) { return Int(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)); }
    int DeleteString(UINT index) { return Int(LB_DELETESTRING, index); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int FindString(int start, LPCTSTR text) const { return Int(LB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)); }
    int FindStringExact(int start, LPCTSTR text) const { return Int(LB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)); }
    int SelectString(int start, LPCTSTR text) { return Int(LB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)); }
    DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index))); }
    int SetItemData(int index, DWORD_PTR data) { return Int(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)); }
    void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
    int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
    int GetTopIndex() const { return Int(LB_GETTOPINDEX); }
    int SetTopIndex(int index) { return Int(LB_SETTOPINDEX, static_cast<WPARAM>(index)); }
    int GetItemHeight(int index) const { return Int(LB_GETITEMHEIGHT, static_cast<WPARAM>(index)); }
    int SetItemHeight(int index, UINT height) { return Int(LB_SETITEMHEIGHT, static_cast<WPARAM>(index), MAKELPARAM(static_cast<WORD>(height), 0)); }
    int GetItemRect(int index, LPRECT rect) const { return Int(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)); }
    int GetCaretIndex() const { return Int(LB_GETCARETINDEX); }
    int SetCaretIndex(int index) { return Int(LB_SETCARETINDEX, static_cast<WPARAM>(index)); }
    void SetColumnWidth(int width) { SendMessage(LB_SETCOLUMNWIDTH, static_cast<WPARAM>(width)); }
    // The item nearest to a client point; outside tells whether the point is past the items.
    UINT ItemFromPoint(CPoint point, BOOL& outside) const;

    // Owner drawing, reflected from the parent.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT item);
    virtual void DeleteItem(LPDELETEITEMSTRUCT item);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    int Int(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return static_cast<int>(SendMessage(message, wParam, lParam)); }
};


