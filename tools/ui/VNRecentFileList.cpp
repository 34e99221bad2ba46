#include "tools/ui/VNRecentFileList.h"

#include "tools/System.h"

CVNRecentFileList::CVNRecentFileList(int size, int maxDisplayLength, LPCTSTR section, LPCTSTR entryFormat,
                                     UINT start)
    : CRecentFileList(start, section, entryFormat, size, maxDisplayLength)
{
    ReadList();
}

void CVNRecentFileList::OnInsertMenu(CMenu* menu, UINT position, UINT commandId, LPCTSTR text)
{
    CRecentFileList::InsertEntry(menu, position, commandId, text);
}

CString CVNRecentFileList::MenuNumber(int index) const
{
    CString number;
    number.Format("&%d ", static_cast<int>(m_nStart) + index + 1);
    return number;
}

CString CVNRecentFileList::CurrentFolder() const
{
    CString folder = CSystem::GetSystemFolder(4);
    folder.TrimRight('\\');
    return folder + '\\';
}

void CVNRecentFileList::InsertEntry(CMenu* menu, UINT position, UINT id, LPCTSTR text)
{
    OnInsertMenu(menu, position, id, text);
}
