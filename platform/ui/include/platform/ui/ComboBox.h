// The framework's combo box.
#pragma once

#include "platform/ui/Wnd.h"

class CComboBox : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetCount() const { return Int(CB_GETCOUNT); }
    int GetCurSel() const { return Int(CB_GETCURSEL); }
    int SetCurSel(int index) { return Int(CB_SETCURSEL, static_cast<WPARAM>(index)); }
    int GetLBText(int index, LPTSTR buffer) const { return Int(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)); }
    void GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const { return Int(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)); }
    int AddString(LPCTSTR item) { return Int(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item)); }
    int InsertString(int index, LPCTSTR item) { return Int(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)); }
    int DeleteString(UINT index) { return Int(CB_DELETESTRING, index); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int FindString(int start, LPCTSTR text) const { return Int(CB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)); }
    int FindStringExact(int start, LPCTSTR text) const { return Int(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)); }
    int SelectString(int start, LPCTSTR text) { return Int(CB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)); }
    DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index))); }
    int SetItemData(int index, DWORD_PTR data) { return Int(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)); }
    void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
    int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
    void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(show)); }
    BOOL GetDroppedState() const { return Int(CB_GETDROPPEDSTATE); }
    DWORD GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
    BOOL SetEditSel(int start, int end) { return Int(CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end))); }
    BOOL LimitText(int count) { return Int(CB_LIMITTEXT, static_cast<WPARAM>(count)); }
    int GetItemHeight(int index) const { return Int(CB_GETITEMHEIGHT, static_cast<WPARAM>(index)); }
    int SetItemHeight(int index, UINT height) { return Int(CB_SETITEMHEIGHT, static_cast<WPARAM>(index), height); }
    int GetDroppedWidth() const { return Int(CB_GETDROPPEDWIDTH); }
    int SetDroppedWidth(UINT width) { return Int(CB_SETDROPPEDWIDTH, width); }
    int SetExtendedUI(BOOL extended = TRUE) { return Int(CB_SETEXTENDEDUI, static_cast<WPARAM>(extended)); }
    BOOL GetExtendedUI() const { return Int(CB_GETEXTENDEDUI); }
    void GetDroppedControlRect(LPRECT rect) const { SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(rect)); }

    // Owner drawing, reflected from the parent.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT item);
    virtual void DeleteItem(LPDELETEITEMSTRUCT item);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    int Int(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return static_cast<int>(SendMessage(message, wParam, lParam)); }
};
