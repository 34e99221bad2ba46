#include "CabinetFiles.h"

#include "EngineCalls.h"
#include "LayoutMembers.h"
#include "ModifyCabinet.h"

#include "platform/Files.h"
#include "platform/Handles.h"

CCabinetFiles::CCabinetFiles(const CString& cabinetPath, const CString& layoutPath)
    : m_baseName(CabinetBaseName(cabinetPath)) {
    Add(cabinetPath);
    Add(layoutPath);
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

void CCabinetFiles::AddLayoutDisks(IDispatch* layout) {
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
void CCabinetFiles::AddLayoutDisks(IDispatch* layoutManager, const CString& layoutPath) {
    try {
        const IDispatchPtr layout = CallForObject(layoutManager, kOpenLayout, _bstr_t(static_cast<LPCSTR>(layoutPath)));
        if (layout)
            AddLayoutDisks(layout);
    } catch (const _com_error&) {
    }
}

CString CCabinetFiles::Find(LPCSTR path) const {
    Identity identity;
    if (!IdentityOf(path, identity))
        return CString();
    const auto found = m_files.find(identity);
    return found == m_files.end() ? CString() : found->second;
}

bool CCabinetFiles::IdentityOf(LPCSTR path, Identity& identity) {
    const HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION facts{};
    const bool known = GetFileInformationByHandle(file, &facts) != FALSE;
    CloseHandle(file);
    identity = {facts.dwVolumeSerialNumber, facts.nFileIndexHigh, facts.nFileIndexLow};
    return known;
}

void CCabinetFiles::Add(const CString& path) {
    Identity identity;
    if (IdentityOf(path, identity))
        m_files.emplace(identity, path);
}

void CCabinetFiles::AddOwnFile(const CString& folder, const CString& name) {
    if (IsOwnFile(name, m_baseName))
        Add(folder + name);
}
