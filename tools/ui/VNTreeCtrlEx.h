// CVNTreeCtrlEx: a CVNTreeCtrl whose items each carry a record (name or path,
// images, GUID, parent GUID, the caller's values, kind) that the control asks
// for their texts and images; an index from GUID to item for the operations
// that address items by GUID; a recursive filling through GetSubItems and
// ShouldItemBeAdded; and fillers that mirror folders and files.
#pragma once

#include "tools/ui/VNTreeCtrl.h"

#include "tools/PathEx.h"
#include "tools/VNPath.h"

#include <map>

struct TAG_VNTREECTRLEX_ITEM_DATA {
    virtual ~TAG_VNTREECTRLEX_ITEM_DATA() = default;
    CVNPath path;  // shown when not empty, else text
    int image = 0;
    int selectedImage = 0;
    CString guid;
    CString parentGuid;
    DWORD data = 0;
    CVNPath text;
    DWORD type = 0;  // 0: a root item
    DWORD extra = 0;
};

// The GUIDs that stand for the insert markers wherever a GUID names an item.
constexpr const char* VNTREE_GUID_ROOT = "9D574B11-BCEB-11d4-806B-00104B1F989C";
constexpr const char* VNTREE_GUID_FIRST = "9D574B12-BCEB-11d4-806B-00104B1F989C";
constexpr const char* VNTREE_GUID_SORT = "9D574B13-BCEB-11d4-806B-00104B1F989C";
constexpr const char* VNTREE_GUID_LAST = "9D574B14-BCEB-11d4-806B-00104B1F989C";

class VNTOOLS_API CVNTreeCtrlEx : public CVNTreeCtrl {
public:
    CVNTreeCtrlEx() : CVNTreeCtrlEx(false) {}
    explicit CVNTreeCtrlEx(bool create) : CVNTreeCtrl(create) {}
    ~CVNTreeCtrlEx() override;

    using CTreeCtrl::InsertItem;
    virtual void SetupTree();
    virtual void UpdateTreeData();
    virtual HTREEITEM InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after,
                                 CString guid, DWORD data, CVNPath recordText, DWORD type, DWORD extra);
    virtual HTREEITEM InsertItem(LPCTSTR text, HTREEITEM parent, HTREEITEM after, CString guid, DWORD data,
                                 CVNPath recordText, DWORD type, DWORD extra);
    virtual HTREEITEM InsertItem(UINT mask, LPCTSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                                 LPARAM lParam, HTREEITEM parent, HTREEITEM after, CString guid, DWORD data,
                                 CVNPath recordText, DWORD type, DWORD extra);
    virtual HTREEITEM InsertItem(TVINSERTSTRUCT* insert, CString guid, DWORD data, CVNPath recordText, DWORD type,
                                 DWORD extra);
    virtual TAG_VNTREECTRLEX_ITEM_DATA* CreateItemData(CVNPath path, int image, int selectedImage, HTREEITEM parent,
                                                       CString guid, DWORD data, CVNPath text, DWORD type, DWORD extra);
    virtual HTREEITEM InsertTree(CPathEx path, CString parentGuid, CString afterGuid);
    virtual void RenameItemInTree(CString guid, CString name);
    virtual void RemoveItemFromTree(CString guid);
    virtual HTREEITEM MoveItemInTree(CString guid, CString newParentGuid, CString afterGuid);
    virtual void RedrawVNTreeCtrlExItem(CString guid);
    virtual void SetupControl(CImageList* images);
    virtual HTREEITEM AddRootItem() { return nullptr; }
    virtual HTREEITEM InsertRootItem(CString text, CString guid, int image, int selectedImage);
    virtual HTREEITEM InsertVNTreeCtrlExItemTree(CPathEx path, HTREEITEM parent, HTREEITEM after);
    virtual HTREEITEM InsertVNTreeCtrlExItem(CPathEx path, HTREEITEM parent, HTREEITEM after, int type, CString guid);
    virtual void GetSubItems(HTREEITEM item, CPathEx path, CStringList& names, bool& relative);
    virtual bool ShouldItemBeAdded(CPathEx) { return true; }
    virtual CPathEx GetItemPath(HTREEITEM item, bool withRoot);
    virtual void SetItemName(HTREEITEM item, CString name);
    virtual bool HandleDeleteItem(NMHDR* header, LRESULT* result);
    virtual int OnGetItemImage(TVDISPINFO* info, bool selected);
    virtual CString OnGetItemText(TVDISPINFO* info);

    CString GetItemText(HTREEITEM item) override;
    CString GetItemTextFromItemData(long data) override;
    bool RenameItem(HTREEITEM item, CPathEx oldName, CPathEx newName) override;
    void OnDropItem(HTREEITEM dragged, HTREEITEM target) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    bool SetRootItemText(CString text);
    bool IsRootItem(HTREEITEM item);
    int GetItemType(HTREEITEM item);
    CPathEx RemoveRootItem(CPathEx path);
    TAG_VNTREECTRLEX_ITEM_DATA* GetVNTreeCtrlExItemData(HTREEITEM item) const;
    void SetVNTreeCtrlExItemData(HTREEITEM item, HTREEITEM parent, DWORD data, CString text, DWORD type, DWORD extra,
                                 CString guid);
    void BuildVNTreeCtrlExItemData(TAG_VNTREECTRLEX_ITEM_DATA*& record, HTREEITEM parent, DWORD data, CString text,
                                   DWORD type, DWORD extra, CString guid);
    void AddItemToGUIDToItemMap(HTREEITEM item);
    void RemoveItemFromGUIDToItemMap(HTREEITEM item);
    CString GetItemGUIDFromItem(HTREEITEM item);
    HTREEITEM GetItemFromItemGUID(CString guid);
    HTREEITEM InsertSubFolderTree(CPathEx folder, CString patterns, int type, HTREEITEM parent, bool addFolder);
    HTREEITEM InsertFileItems(CPathEx folder, CString patterns, int type, HTREEITEM parent, bool addFolder,
                              bool withExtension);

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    BOOL OnBeginlabeledit(NMHDR* header, LRESULT* result);
    BOOL OnEndlabeledit(NMHDR* header, LRESULT* result);
    void OnDeleteitem(NMHDR* header, LRESULT* result);
    void OnGetdispinfo(NMHDR* header, LRESULT* result);

    HTREEITEM m_hRootItem = nullptr;

private:
    struct GuidLess {
        bool operator()(const CString& first, const CString& second) const
        {
            return first.CompareNoCase(second) < 0;
        }
    };

    // Inserts an item whose text and images the control asks for, carrying
    // record, and indexes it; the record is deleted when the control refuses.
    HTREEITEM InsertWithRecord(UINT mask, UINT state, UINT stateMask, HTREEITEM parent, HTREEITEM after,
                               TAG_VNTREECTRLEX_ITEM_DATA* record);
    // The branch of path built under the parent's GUID at the position after's names, not expanded.
    HTREEITEM InsertBranch(const CPathEx& path, const CString& parentGuid, const CString& afterGuid);
    // A rebuilt item shows the label it had before (and moves to its sorted place by it).
    void KeepLabel(HTREEITEM item, const CString& label, bool sorted);
    // The item the fillers put a folder's entries under.
    HTREEITEM InsertFolderItemFor(CPathEx folder, HTREEITEM parent, int type, bool addFolder);
    bool IsInBranch(HTREEITEM item, HTREEITEM branch);
    void RemoveIndexEntry(const TAG_VNTREECTRLEX_ITEM_DATA* record, HTREEITEM item);

    std::map<CString, HTREEITEM, GuidLess> m_mapGUIDToItem;
};
