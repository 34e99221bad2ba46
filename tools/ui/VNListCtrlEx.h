// CVNListCtrlEx: a CVNListCtrl whose items each carry a record (path, image,
// GUID, the caller's key, text, kind) that the control asks for their texts
// and images; the record lives exactly as long as its item.
#pragma once

#include "tools/ui/VNListCtrl.h"

#include "tools/VNPath.h"

struct TAG_VNLISTCTRLEX_ITEM_DATA {
    virtual ~TAG_VNLISTCTRLEX_ITEM_DATA() = default;
    CVNPath path;
    int image = 0;
    CString guid;
    DWORD data = 0;
    CString text;
    DWORD type = 0;
    DWORD extra = 0;
};

class VNTOOLS_API CVNListCtrlEx : public CVNListCtrl {
public:
    CVNListCtrlEx() : CVNListCtrlEx(false) {}
    explicit CVNListCtrlEx(bool create) : CVNListCtrl(create, 0) {}
    ~CVNListCtrlEx() override;

    using CListCtrl::InsertItem;
    virtual void UpdateListData();
    virtual int InsertItem(UINT mask, int item, LPCTSTR text, UINT state, UINT stateMask, int image, LPARAM lParam,
                           CString guid, DWORD data, CString recordText, DWORD type, DWORD extra);
    virtual int InsertItem(int item, LPCTSTR text, int image, CString guid, DWORD data, CString recordText, DWORD type,
                           DWORD extra);
    virtual int InsertItem(int item, LPCTSTR text, CString guid, DWORD data, CString recordText, DWORD type, DWORD extra);
    virtual int InsertItem(LVITEM* item, CString guid, DWORD data, CString recordText, DWORD type, DWORD extra);
    virtual TAG_VNLISTCTRLEX_ITEM_DATA* CreateItemData(CVNPath path, int image, CString guid, DWORD data, CString text,
                                                       DWORD type, DWORD extra);
    virtual int InsertVNListCtrlExItem(int image, bool select, DWORD data, CString text, DWORD type, CString guid);
    virtual int OnGetItemImage(LVDISPINFO* info);
    virtual CString OnGetItemText(LVDISPINFO* info, int column);

    bool QueryRenameSelected() override { return GetSelectedCount() == 1; }
    CString GetItemTextFromItemData(long data, int column) override;

    int FindItemIndexByData(DWORD data);
    TAG_VNLISTCTRLEX_ITEM_DATA* GetVNListCtrlExItemData(int item) const;
    void SetVNListCtrlExItemData(int item, DWORD data, CString text, DWORD type, CString guid);
    void BuildVNListCtrlExItemData(TAG_VNLISTCTRLEX_ITEM_DATA*& record, DWORD data, CString text, DWORD type,
                                   CString guid);

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    void OnDeleteitem(NMHDR* header, LRESULT* result);
    void OnGetdispinfo(NMHDR* header, LRESULT* result);
    // Inserts an item whose text and image the control asks for, with record.
    int InsertWithRecord(UINT mask, int item, UINT state, UINT stateMask, TAG_VNLISTCTRLEX_ITEM_DATA* record);
};
