// CVNTreeCtrl: the tree view from which the library's trees derive: a
// library style word, drag and drop of items inside the tree with a drag
// image and cursors that tell whether a drop is possible, keyboard shortcuts,
// a context menu updated through the tree's own command-UI handlers, hooks
// for inserting, deleting, renaming and validating items, branches built from
// backslash-separated paths, search among children, whole-branch expansion
// and sorting of children through OnCompareItems.
#pragma once

#include "tools/PathEx.h"
#include "tools/VNTools.h"

#include "platform/ui/TreeCtrl.h"

constexpr DWORD VNTS_DRAGDROP = 0x0001;
// Either bit: the parent window edits the labels.
constexpr DWORD VNTS_PARENTEDIT = 0x0006;

class VNTOOLS_API CVNTreeCtrl : public CTreeCtrl {
public:
    CVNTreeCtrl() : CVNTreeCtrl(false) {}
    explicit CVNTreeCtrl(bool create);
    ~CVNTreeCtrl() override;
    CVNTreeCtrl(const CVNTreeCtrl&) = delete;
    CVNTreeCtrl& operator=(const CVNTreeCtrl&) = delete;

    // Every search and compare of the tree reads item texts through this.
    virtual CString GetItemText(HTREEITEM item);
    virtual HTREEITEM OnInsertItem() { return nullptr; }
    virtual void OnEditSelectedItem();
    virtual bool OnDeleteSelectedItem() { return false; }
    virtual bool QueryInsertItem() { return GetSelectedItem() != nullptr; }
    virtual bool QueryDeleteSelected() { return GetSelectedItem() != nullptr; }
    virtual bool QueryRenameSelected() { return true; }
    virtual bool QueryEditCut() { return QueryDeleteSelected(); }
    virtual bool QueryEditCopy() { return QueryDeleteSelected(); }
    virtual bool QueryEditPaste() { return false; }
    // Expands the item, its descendants and its later siblings with theirs.
    virtual void ExpandSubTree(HTREEITEM item);
    // Repaints the item's rectangle (its text only when textOnly) at once, or
    // the whole window for a null item; nothing while the window is hidden.
    virtual void RedrawItem(HTREEITEM item, bool textOnly);
    virtual HCURSOR OnQueryDragCursor();
    virtual bool QueryDragItem();
    virtual bool QueryDropItem();
    virtual void OnDropItem(HTREEITEM, HTREEITEM) {}
    virtual bool RenameItem(HTREEITEM item, CPathEx oldName, CPathEx newName);
    virtual bool ValidateNewItemName(HTREEITEM, CPathEx, CPathEx) { return true; }
    virtual int OnCompareItems(long, long, long) { return 0; }
    virtual CString GetItemTextFromItemData(long) { return CString(); }
    // 0: no context menu.
    virtual UINT GetContextMenuID() { return 0; }

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // Adds add, then clears remove: a bit named in both ends cleared.
    void SetVNStyle(DWORD add, DWORD remove) { m_dwVNStyle = (m_dwVNStyle | add) & ~remove; }
    DWORD GetVNStyle() const { return m_dwVNStyle; }
    UINT GetItemStateEx(HTREEITEM item, UINT mask);
    // Writes the item's whole state word: its bits outside mask, plus state.
    // 0 when reading or writing fails.
    int SetItemStateEx(HTREEITEM item, UINT state, UINT mask);
    bool IsRootItemSelected();
    bool IsPointOverCurrentlySelectedItem(CPoint point);
    void DeleteAllChildren(HTREEITEM parent);
    HTREEITEM GetItemAtPoint(CPoint& point, bool screen);
    // (-1, -1), the keyboard's request, becomes the centre of the selected
    // item's text in screen coordinates (the window's top-left corner without
    // a selection); (0, 0) becomes the cursor position.
    void UpdatePoint(CPoint& point);
    HTREEITEM SelectItemAtPoint(CPoint& point);
    bool SelectFirstChildItemOfRoot();
    HTREEITEM FindChildItemByString(HTREEITEM parent, CString text);
    // Builds the branch of a backslash-separated path under parent, reusing
    // the children whose texts match; the last item of the branch.
    HTREEITEM InsertSubTreeItem(CString path, int image, int selectedImage, HTREEITEM parent, HTREEITEM insertAfter,
                                DWORD_PTR data);
    void SortChildItems(HTREEITEM parent);
    static int CompareItemsStatic(LPARAM data1, LPARAM data2, LPARAM context);
    bool HandleRclick(NMHDR* header, LRESULT* result);
    bool HandleKeydown(NMHDR* header, LRESULT* result);

    bool IsDragging() const { return m_bDragging; }
    HTREEITEM GetDragItem() const { return m_hDragItem; }

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    void OnContextMenu(CWnd* window, CPoint point);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu);
    void OnBeginDrag(NMHDR* header, LRESULT* result);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    // A drag whose capture is taken away ends without a drop.
    void OnCaptureChanged();

    bool m_bCreate;
    DWORD m_dwVNStyle = 0;
    CImageList* m_pDragImage = nullptr;
    bool m_bDragging = false;
    HTREEITEM m_hDragItem = nullptr;
    HCURSOR m_hCursorArrow;
    HCURSOR m_hCursorUpArrow;
    HCURSOR m_hCursorNo;

private:
    void EndDrag();
    // The item under the dragged one is highlighted as the drop target (none for null).
    void ShowDropTarget(HTREEITEM item);
};
