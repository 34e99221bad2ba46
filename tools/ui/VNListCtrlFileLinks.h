// CVNListCtrlFileLinks: a report list of links to files, each shown with the
// file's icon and the facts its owner chose as columns. Files come in by
// paste and by drop; a name linked from another folder is replaced only when
// the user says so.
#pragma once

#include "tools/ui/FileLinkColumns.h"
#include "tools/ui/FileLinkMerge.h"
#include "tools/ui/ImageListSystem.h"
#include "tools/ui/VNDataTransferMgr.h"
#include "tools/ui/VNListCtrlEx.h"

class VNTOOLS_API CVNListCtrlFileLinks : public CVNListCtrlEx {
public:
    CVNListCtrlFileLinks() : CVNListCtrlFileLinks(false, 0x01, nullptr) {}
    CVNListCtrlFileLinks(bool create, DWORD columns, CVNDataTransferMgr* transfer);

    virtual int InsertVNListCtrlFileLinksItem(CPathEx path, bool select);
    virtual void SetupVNListCtrlFileLinks(DWORD columns);
    virtual void SetupFileLinkControl(CVNDataTransferMgr* transfer) { m_pTransfer = transfer; }
    // Answers the number of links replaced.
    virtual int AddFiles(CStringList& paths, bool answered, bool replace);
    virtual void SetupImageList();
    virtual void BuildSelectedItemFileList(CStringList& paths);

    void InsertListColumns() override;
    CString GetItemTextFromItemData(long data, int column) override;
    void PasteData() override;
    bool QueryPaste() override;
    void OnDropFiles(HDROP drop);

    int GetNextAvailableColumnIndex() { return m_nNextColumn++; }
    const CFileLinkColumns& GetColumns() const { return m_columns; }

private:
    // Takes paths in through this list's items and its parent's confirmation.
    class Merge : public CFileLinkMerge {
    public:
        explicit Merge(CVNListCtrlFileLinks& list) : m_list(list) {}

    protected:
        int FindLinkByName(const CString& name) override;
        bool IsLinkedFrom(int index, const CString& folder) override;
        void RemoveLink(int index) override { m_list.DeleteItem(index); }
        void AppendLink(const CPathEx& path) override { m_list.InsertVNListCtrlFileLinksItem(path, true); }
        Answer AskReplace(const CString& name) override { return AskReplaceLink(m_list.GetParent(), name); }
        void Finished() override { m_list.AutoSizeAllColumns(); }

    private:
        CVNListCtrlFileLinks& m_list;
    };

    CFileLinkColumns m_columns;
    CImageListSystem m_smallImages{false};
    CImageListSystem m_largeImages{true};
    int m_nNextColumn = 0;
    CVNDataTransferMgr* m_pTransfer;
};
