#include "platform/ui/RecentFileList.h"

#include "platform/Files.h"
#include "platform/ui/WinThread.h"

#include <algorithm>
#include <strings.h>

namespace {

int LastSeparator(const CString& path)
{
    return std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
}

// The path cut to maxLength: its root, "...", and as many of its last units
// as fit; the file name alone when not even one unit fits with the root.
CString Abbreviate(const CString& path, int maxLength, BOOL atLeastName)
{
    if (path.GetLength() <= maxLength)
        return path;
    CString name = path.Mid(LastSeparator(path) + 1);
    int rootEnd = path.FindOneOf("\\/");
    if (rootEnd >= 0 && rootEnd < path.GetLength() - name.GetLength() - 1) {
        CString root = path.Left(rootEnd + 1) + "...";
        CString tail;
        for (int cut = path.GetLength() - name.GetLength() - 1; cut > rootEnd;) {
            CString longer = path.Mid(cut);
            if (root.GetLength() + longer.GetLength() > maxLength)
                break;
            tail = longer;
            cut = std::max(path.Left(cut).ReverseFind('\\'), path.Left(cut).ReverseFind('/'));
        }
        if (!tail.IsEmpty())
            return root + tail;
    }
    return atLeastName || name.GetLength() <= maxLength ? name : CString();
}

}  // namespace

CRecentFileList::CRecentFileList(UINT start, LPCTSTR section, LPCTSTR entryFormat, int size, int maxDisplayLength)
    : m_arrNames(static_cast<size_t>(std::max(size, 1))),
      m_nSize(std::max(size, 1)),
      m_strSectionName(section),
      m_strEntryFormat(entryFormat),
      m_nStart(start),
      m_nMaxDisplayLength(maxDisplayLength)
{
}

void CRecentFileList::Add(LPCTSTR path)
{
    if (path == nullptr || *path == '\0')
        return;
    auto found = std::find_if(m_arrNames.begin(), m_arrNames.end(),
                              [path](const CString& name) { return name.CompareNoCase(path) == 0; });
    if (found == m_arrNames.end())
        found = m_arrNames.end() - 1;
    std::rotate(m_arrNames.begin(), found, found + 1);
    m_arrNames.front() = path;
}

void CRecentFileList::Remove(int index)
{
    if (index < 0 || index >= m_nSize)
        return;
    m_arrNames.erase(m_arrNames.begin() + index);
    m_arrNames.emplace_back();
}

BOOL CRecentFileList::GetDisplayName(CString& name, int index, LPCTSTR currentFolder, int currentFolderLength,
                                     BOOL atLeastName) const
{
    name.Empty();
    if (index < 0 || index >= m_nSize || m_arrNames[static_cast<size_t>(index)].IsEmpty())
        return FALSE;
    // A person reads the native form, whichever form the entry was added in.
    CString path = NativeFormOf(m_arrNames[static_cast<size_t>(index)]).c_str();
    if (currentFolder != nullptr && currentFolderLength > 0) {
        const CString folder = NativeFormOf(CString(currentFolder, currentFolderLength)).c_str();
        if (path.GetLength() > folder.GetLength() &&
            ::strncasecmp(path, folder, static_cast<size_t>(folder.GetLength())) == 0)
            path = path.Mid(folder.GetLength());
    }
    name = Abbreviate(path, m_nMaxDisplayLength, atLeastName);
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* ui)
{
    CMenu* menu = MenuOf(ui);
    if (menu == nullptr || !KeepPlaceholder(menu, ui))
        return;
    CString folder = CurrentFolder();
    RemoveItems(menu, ui);
    CString name;
    for (int index = 0; index < m_nSize && GetDisplayName(name, index, folder, folder.GetLength()); ++index) {
        InsertEntry(menu, ui->m_nIndex, ui->m_nID, MenuNumber(index) + DoubleAmpersands(name));
        ++ui->m_nIndex;
        ++ui->m_nID;
    }
    FinishUpdate(menu, ui);
}

void CRecentFileList::ReadList()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    for (int index = 0; index < m_nSize; ++index) {
        CString entry;
        entry.Format(m_strEntryFormat, index + 1);
        m_arrNames[static_cast<size_t>(index)] = app->GetProfileString(m_strSectionName, entry);
    }
}

void CRecentFileList::WriteList()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    app->WriteProfileString(m_strSectionName, nullptr, nullptr);
    for (int index = 0; index < m_nSize; ++index) {
        if (m_arrNames[static_cast<size_t>(index)].IsEmpty())
            continue;
        CString entry;
        entry.Format(m_strEntryFormat, index + 1);
        app->WriteProfileString(m_strSectionName, entry, m_arrNames[static_cast<size_t>(index)]);
    }
}

CString CRecentFileList::MenuNumber(int index) const
{
    CString number;
    number.Format("&%d ", (static_cast<int>(m_nStart) + index + 1) % 10);
    return number;
}

CString CRecentFileList::CurrentFolder() const
{
    char buffer[MAX_PATH + 1] = {};
    DWORD length = ::GetCurrentDirectoryA(MAX_PATH, buffer);
    CString folder(length > 0 && length < MAX_PATH ? buffer : "");
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '\\')
        folder += '\\';
    return folder;
}

void CRecentFileList::InsertEntry(CMenu* menu, UINT position, UINT id, LPCTSTR text)
{
    menu->InsertMenu(position, MF_STRING | MF_BYPOSITION, id, text);
}

CMenu* CRecentFileList::MenuOf(const CCmdUI* ui)
{
    return ui->m_pSubMenu != nullptr ? ui->m_pSubMenu : ui->m_pMenu;
}

BOOL CRecentFileList::KeepPlaceholder(CMenu* menu, CCmdUI* ui)
{
    if (m_strOriginal.IsEmpty())
        menu->GetMenuString(ui->m_nID, m_strOriginal, MF_BYCOMMAND);
    if (!m_arrNames.front().IsEmpty())
        return TRUE;
    if (!m_strOriginal.IsEmpty())
        ui->SetText(m_strOriginal);
    ui->Enable(FALSE);
    return FALSE;
}

void CRecentFileList::RemoveItems(CMenu* menu, const CCmdUI* ui) const
{
    for (int index = 0; index < m_nSize; ++index)
        menu->DeleteMenu(ui->m_nID + static_cast<UINT>(index), MF_BYCOMMAND);
}

CString CRecentFileList::DoubleAmpersands(const CString& text)
{
    // '&' never occurs inside a multi-byte character, so doubling it byte by
    // byte keeps every character whole.
    CString doubled;
    for (int index = 0; index < text.GetLength(); ++index) {
        doubled += text[index];
        if (text[index] == '&')
            doubled += '&';
    }
    return doubled;
}

void CRecentFileList::FinishUpdate(CMenu* menu, CCmdUI* ui)
{
    --ui->m_nIndex;
    ui->m_nIndexMax = menu->GetMenuItemCount();
    ui->m_bEnableChanged = TRUE;
}
