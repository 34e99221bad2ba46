#include "CabinetOwnFiles.h"

#include "EngineCalls.h"
#include "LayoutMembers.h"
#include "ModifyCabinet.h"

#include "platform/Files.h"
#include "platform/FolderHandles.h"

#include <algorithm>

CCabinetOwnFiles::CCabinetOwnFiles(const CString& cabinetPath, const CString& layoutPath)
    : m_baseName(CabinetBaseName(cabinetPath)), m_files(cabinetPath) {
    m_files.Add(layoutPath);
    const CString folder = cabinetPath.Left(cabinetPath.ReverseFind('\\') + 1);
    WIN32_FIND_DATAA entry;
    const HANDLE search = FindFirstFileA(folder + "*", &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do
        AddOwnFile(folder, entry.cFileName);
    while (FindNextFileA(search, &entry));
    FindClose(search);
}

void CCabinetOwnFiles::AddLayoutDisks(IDispatch* layout) {
    const IDispatchPtr disks = GetObjectOf(layout, kLayoutDisks);
    for (SHORT d = 1; d <= static_cast<SHORT>(ComGet(disks, kDisksCount)); ++d) {
        const IDispatchPtr disk = GetObjectOf(disks, kDisksItem, d);
        const CString folder = GetText(disk, kDiskPath) + "\\";
        const IDispatchPtr files = GetObjectOf(disk, kDiskFiles);
        for (LONG i = 1; i <= GetLong(files, kDiskFilesCount); ++i)
            AddOwnFile(folder, static_cast<LPCSTR>(static_cast<_bstr_t>(ComGet(files, kDiskFilesItem, i))));
    }
}

// A layout that cannot be read adds nothing: the operation meets it later.
void CCabinetOwnFiles::AddLayoutDisks(IDispatch* layoutManager, const CString& layoutPath) {
    try {
        const IDispatchPtr layout = CallForObject(layoutManager, kOpenLayout, _bstr_t(static_cast<LPCSTR>(layoutPath)));
        if (layout)
            AddLayoutDisks(layout);
    } catch (const _com_error&) {
    }
}

void CCabinetOwnFiles::AddOwnFile(const CString& folder, const CString& name) {
    if (IsOwnFile(name, m_baseName))
        m_files.Add(folder + name);
}

CString CCabinetOwnFiles::FindDestination(const CString& path) {
    const int last = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    // A root keeps its separator.
    const bool root = last == 0 || (last > 0 && path[last - 1] == ':');
    const CString folder = last < 0 ? CString(".") : path.Left(root ? last + 1 : last);
    BY_HANDLE_FILE_INFORMATION facts;
    if (!FolderFacts(folder, facts))
        return CString();
    return m_files.FindIn(facts, path.Mid(last + 1), nullptr);
}

bool CCabinetOwnFiles::FolderFacts(const CString& folder, BY_HANDLE_FILE_INFORMATION& facts) {
    auto [known, added] = m_folders.try_emplace(static_cast<LPCSTR>(folder));
    if (added) {
        const HANDLE opened = OpenFolder(folder);
        if (opened != INVALID_HANDLE_VALUE) {
            if (GetFileInformationByHandle(opened, &facts))
                known->second = facts;
            CloseHandle(opened);
        }
    }
    if (known->second)
        facts = *known->second;
    return known->second.has_value();
}
