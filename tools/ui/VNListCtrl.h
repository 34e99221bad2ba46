// CVNListCtrl: the list view from which the library's lists derive: columns
// from header texts or string ids, auto-sizing, insertion from string arrays,
// selection and search, sorting through CompareItems, keyboard shortcuts,
// renaming with validation, a context menu updated through the list's own
// command-UI handlers, and clipboard hooks that derived lists fill.
#pragma once

#include "tools/PathEx.h"
#include "tools/VNTools.h"

#include "platform/Collections.h"
#include "platform/ui/ListCtrl.h"

// Setup and each insertion then size the columns to their contents.
constexpr DWORD VNLS_AUTOSIZE = 0x0001;
// Makes QueryCut and QueryPaste answer false. The base versions of the rename and delete queries
// do not look at it.
constexpr DWORD VNLS_READONLY = 0x0002;
constexpr DWORD VNLS_NOCHECKBOXES = 0x0004;

// The message a list sends itself and then its parent when an item's state
// changed: wParam 0, lParam the item.
constexpr UINT WM_VNLISTCTRL_SELCHANGE = WM_APP + 4;

// Derived lists pass their data value when inserting an item and get the same value back in the
// sorting hooks. The Query methods only answer whether a command is possible now; the matching
// action does not ask them, except that OnEditSelectedItem asks QueryRenameSelected.
class VNTOOLS_API CVNListCtrl : public CListCtrl {
public:
    // The sort record given to the control's sort with CompareItemsStatic.
    struct SortRecord {
        // The control's sort callback is static, so this pointer leads it back to the list and its
        // CompareItems override.
        CVNListCtrl* list;
        // Used by text sorts only; number sorts ask for one number per item.
        int column;
        int reverse;  // 1: reverse order
        int kind;     // 0: text, 1: number
    };

    CVNListCtrl() : CVNListCtrl(false, 0) {}
    // The style holds VNLS_ bits, not window styles.
    CVNListCtrl(bool create, DWORD style) : m_bCreate(create), m_dwVNStyle(style) {}

    virtual void InsertListColumns() {}
    virtual void InsertListData() {}
    // An override should keep in mind that the version taking string ids loads the texts and then
    // calls this one.
    virtual void Setup(const CStringArray& headers, CImageList* smallImages, CImageList* normalImages);
    virtual void Setup(const CDWordArray& headerIds, CImageList* smallImages, CImageList* normalImages);
    virtual void AutoSizeColumn(int column);
    virtual void AutoSizeLastColumn(bool force);
    virtual void AutoSizeAllColumns();
    virtual void DeleteAllColumns();
    virtual void ModifyColumnFormat(int column, int format);
    virtual CString GetColumnHeaderText(int column);
    virtual int InsertListItem(const CStringArray& texts, int image, DWORD data, bool select);
    virtual int InsertListItemTextCallback(int image, DWORD data, bool select);
    virtual void UpdateItemText(int item, const CStringArray& texts);
    virtual void DeleteItemEx(int item);
    virtual void DeleteAllSelectedItems();
    virtual void DeleteItemByString(CString text);
    // Called for the Insert key; the list ignores the answer.
    virtual int OnInsertItems() { return 0; }
    virtual void OnEditSelectedItem();
    // Called for the Delete key without asking QueryDeleteSelected first, so an override has to
    // cope with an empty selection.
    virtual int OnDeleteItems() { return 0; }
    virtual bool QueryInsertItem() { return true; }
    virtual bool QueryDeleteSelected() { return GetSelectedCount() > 0; }
    // Asked by OnEditSelectedItem and again when the label edit begins, which also covers edits
    // started by a mouse click. An override should therefore have no side effects.
    virtual bool QueryRenameSelected() { return true; }
    virtual CString GetItemTextFromItemData(long data, int column);
    virtual long GetItemNumberFromItemData(long data);
    virtual DWORD GetViewType();
    virtual bool SetViewType(DWORD type);
    virtual int CompareItems(long data1, long data2, long sortRecord);
    virtual bool SortItemsByControlStyle();
    virtual void SortItemsBySpecifiedStyle(DWORD sortStyle, int column);
    virtual void ModifyVNStyle(DWORD remove, DWORD add);
    // With 0, the right mouse button and the menu key show no menu.
    virtual UINT GetContextMenuID() { return 0; }
    virtual void CopyData() {}
    virtual void CutData() {}
    virtual void PasteData() {}
    virtual void PasteSpecialData() {}
    virtual bool QueryCut();
    virtual bool QueryCopy() { return GetSelectedCount() > 0; }
    virtual bool QueryPaste();
    virtual bool QueryProperties() { return GetSelectedCount() == 1; }
    virtual bool RenameItem(int item, CPathEx oldName, CPathEx newName);
    // Runs before RenameItem; false keeps the user in the edit.
    virtual bool ValidateNewItemName(int item, CPathEx oldName, CPathEx newName);

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // 0 outside report view, even when columns exist, which turns methods looping over the columns
    // into no-ops there.
    int GetNumColumns();
    bool IsColumnEmpty(int column);
    void SelectItemByIndex(int item, bool clearSelection, bool focus, bool ensureVisible);
    int SelectItemByName(CString name, bool partial, bool clearSelection, bool focus, bool ensureVisible);
    void SelectAllItems();
    void GetItemTextArray(int item, CStringArray& texts);
    // Answers -1 when nothing is selected.
    int GetFirstSelectedItemIndex() const { return GetNextItem(-1, LVNI_SELECTED); }
    int GetFocusedItemIndex() const { return GetNextItem(-1, LVNI_FOCUSED); }
    int GetClickedItemIndex();
    int FindItemIndexByString(CString text, int column, bool noCase);
    int FindItemByName(CString name, bool partial, int start);
    int GetSelectedItemList(CStringList& list, int column);
    bool IsItemSelected(int item) const { return (GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED) != 0; }
    bool IsReportView() { return GetViewType() == LVS_REPORT; }
    bool IsSingleSel() const { return (GetStyle() & LVS_SINGLESEL) != 0; }
    // Has the form the control's sort expects and only forwards to the CompareItems of the
    // record's list.
    static int CompareItemsStatic(LPARAM data1, LPARAM data2, LPARAM sortRecord);
    void ShowHeader(int showCommand);
    // Changes the point in place.
    void UpdatePoint(CPoint& point);
    // False lets the key go on to the base class, even after a shortcut has run.
    bool HandleKeydown(NMHDR* header, LRESULT* result);
    bool HandleSelChange(NMHDR* header, LRESULT* result);
    DWORD GetVNStyle() const { return m_dwVNStyle; }

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    void OnContextMenu(CWnd* window, CPoint point);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu);
    void OnBeginlabeledit(NMHDR* header, LRESULT* result);
    void OnEndlabeledit(NMHDR* header, LRESULT* result);
    // InsertListItemTextCallback with data of pointer size.
    int AppendTextCallbackItem(int image, LPARAM data, bool select);
    // Sorts with a record of this list.
    void SortByRecord(int column, int reverse, int kind);

    // The image lists from the last Setup; they may be null while the control still shows earlier
    // ones.
    CImageList* m_pSmallImageList = nullptr;
    CImageList* m_pNormalImageList = nullptr;
    bool m_bCreate;
    DWORD m_dwVNStyle;
    // True once AutoSizeLastColumn has run in report view; DeleteAllColumns resets it, so new
    // columns are sized again on the next switch to report view.
    bool m_bColumnsSized = false;
};
