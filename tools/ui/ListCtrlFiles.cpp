/*
 * Fills a list with the files of one folder. The name column is set up while the window is being
 * subclassed; the version column exists only if InsertVersionColumn ran, and DisplayFiles looks at
 * its stored index to decide whether to read versions. Call InsertVersionColumn before
 * DisplayFiles, since rows already listed are not filled in afterwards.
 */
#include "tools/ui/ListCtrlFiles.h"

#include "tools/System.h"

namespace {

constexpr UINT IDS_NAME = 28003;
constexpr UINT IDS_VERSION = 28004;

}  // namespace

void CListCtrlFiles::PreSubclassWindow()
{
    CDWordArray headerIds;
    headerIds.Add(IDS_NAME);
    Setup(headerIds, nullptr, nullptr);
    CVNListCtrl::PreSubclassWindow();
}

int CListCtrlFiles::InsertVersionColumn()
{
    CString header;
    LoadResourceString(IDS_VERSION, header);
    CHeaderCtrl* titles = GetHeaderCtrl();
    m_nVersionColumn = InsertColumn(titles != nullptr ? titles->GetItemCount() : 0, header, LVCFMT_LEFT);
    return m_nVersionColumn;
}

bool CListCtrlFiles::DisplayFiles(CPathEx folder, const CStringList& patterns)
{
    DeleteAllItems();
    CStringList names;
    if (!CSystem::GetFileList(folder, names, patterns, 0, 0, false))
        return false;
    for (POSITION position = names.GetHeadPosition(); position != nullptr;) {
        const CString name = names.GetNext(position);
        CStringArray texts;
        texts.Add(name);
        if (m_nVersionColumn != -1) {
            // With the version column at index 2, the array grows to three texts and texts[1]
            // stays empty.
            texts.SetSize(m_nVersionColumn + 1);
            texts[m_nVersionColumn] = CSystem::GetFileVersion(folder ^ name, ".");
        }
        InsertListItem(texts, -1, 0, true);
    }
    AutoSizeAllColumns();
    return true;
}
