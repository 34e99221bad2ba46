// CVNListCtrlFileLinks: a report list of links to files, each shown with the
// file's icon and the facts its owner chose as columns. Files come in by the
// Insert key's open dialog, paste, drop or a folder's listing; a name linked
// from another folder is replaced only when the user says so. Links leave by
// Delete, cut and copy; headers sort the list.
#pragma once

#include "tools/ui/FileLinkColumns.h"
#include "tools/ui/FileLinkMerge.h"
#include "tools/ui/ImageListSystem.h"
#include "tools/ui/VNDataTransferMgr.h"
#include "tools/ui/VNListCtrlEx.h"

#include "tools/StringEx.h"

#include <map>
#include <unordered_map>

class CCmdUI;

// The shell's Properties command of the context menu.
constexpr UINT ID_VN_EDIT_PROPERTIES = 32778;

class VNTOOLS_API CVNListCtrlFileLinks : public CVNListCtrlEx {
public:
    CVNListCtrlFileLinks() : CVNListCtrlFileLinks(false, 0x01, nullptr) {}
    CVNListCtrlFileLinks(bool create, DWORD columns, CVNDataTransferMgr* transfer);

    virtual int InsertVNListCtrlFileLinksItem(CPathEx path, bool select);
    virtual void SetupVNListCtrlFileLinks(DWORD columns);
    virtual void DisplayFilesFromFolder(CPathEx folder, CStringEx patterns);
    virtual void SetupFileLinkControl(CVNDataTransferMgr* transfer) { m_pTransfer = transfer; }
    // Answers the number of links replaced.
    virtual int AddFiles(CStringList& paths, bool answered, bool replace);
    // Appends the folder's files matching the ";"-separated patterns as they
    // are listed: no duplicate check, no sorting.
    virtual void AddFilesFromFolder(CPathEx folder, CStringEx patterns);
    // Answers the number of links removed; ask: confirm first.
    virtual int DeleteSelectedFiles(bool ask);
    virtual void ResizeAndSortColumns();
    // -1: the column sorted last; that column again reverses the order.
    virtual void SortItemsByColumn(int column);
    virtual void SetupImageList();
    virtual int CompareItemsFileSizes(long data1, long data2, long sortRecord);
    virtual int CompareItemsModified(long data1, long data2, long sortRecord);
    // Derived lists add their items here.
    virtual int InsertFiles() { return 0; }
    virtual int GetFileIconIndex(TAG_VNLISTCTRLEX_ITEM_DATA* record);
    virtual void BuildSelectedItemFileList(CStringList& paths);

    void PreSubclassWindow() override;
    void InsertListColumns() override;
    void InsertListData() override;
    void AutoSizeAllColumns() override;
    int OnInsertItems() override;
    int OnDeleteItems() override { return DeleteSelectedFiles(true); }
    CString GetItemTextFromItemData(long data, int column) override;
    int CompareItems(long data1, long data2, long sortRecord) override;
    UINT GetContextMenuID() override { return 28032; }
    void CopyData() override;
    void CutData() override;
    void PasteData() override;
    bool QueryPaste() override;
    int OnGetItemImage(LVDISPINFO* info) override;

    void OnDropFiles(HDROP drop);

    int GetNextAvailableColumnIndex() { return m_nNextColumn++; }
    const CFileLinkColumns& GetColumns() const { return m_columns; }
    int GetSortedColumn() const { return m_nSortedColumn; }
    int GetReverse() const { return m_nReverse; }
    const CPathEx& GetLastFolder() const { return m_lastFolder; }

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    void OnColumnClick(NMHDR* header, LRESULT* result);
    void OnEditProperties();
    void OnUpdateEditProperties(CCmdUI* state);
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnUpdateEditCut(CCmdUI* state);
    void OnUpdateEditCopy(CCmdUI* state);
    void OnUpdateEditPaste(CCmdUI* state);

private:
    // Takes paths in through this list's items and its parent's confirmation.
    class Merge : public CFileLinkMerge {
    public:
        explicit Merge(CVNListCtrlFileLinks& list) : m_list(list) {}

    protected:
        int FindLinkByName(const CString& name) override;
        bool IsLinkedFrom(int index, const CString& folder) override;
        void RemoveLink(int index) override;
        void AppendLink(const CPathEx& path) override;
        Answer AskReplace(const CString& name) override { return AskReplaceLink(m_list.GetParent(), name); }
        void Finished() override { m_list.ResizeAndSortColumns(); }

    private:
        struct NameOrder {
            bool operator()(const CString& first, const CString& second) const {
                return first.CompareNoCase(second) < 0;
            }
        };
        // The items' names as their column shows them, found without case,
        // each with its item's data, in the items' order: read once at the
        // first search, so that a search looks up one name instead of reading
        // every item's text again.
        using Names = std::multimap<CString, DWORD_PTR, NameOrder>;

        void IndexName(int item);
        Names::iterator EntryOf(int item);

        CVNListCtrlFileLinks& m_list;
        Names m_names;
        bool m_indexed = false;
    };

    // Report view showing the selection, shared image lists, full-row selection.
    void ApplyListStyles();
    static CPathEx PathOf(long data);
    bool LinkedFileExists(long data, const CPathEx& path);
    // The open dialog of the Insert key, in the last folder; its paths.
    bool ChooseFiles(CStringList& paths);
    // Whether the selected paths reached the clipboard.
    bool PutSelectionOnClipboard();

    CFileLinkColumns m_columns;
    CImageListSystem m_smallImages{false};
    CImageListSystem m_largeImages{true};
    int m_nSortedColumn = -1;
    int m_nReverse = 1;
    int m_nNextColumn = 0;
    CPathEx m_lastFolder;
    CVNDataTransferMgr* m_pTransfer;
    // While a sort runs, whether each link's file exists, asked once per link
    // instead of at every comparison.
    std::unordered_map<long, bool> m_existsWhileSorting;
    bool m_sorting = false;
};
