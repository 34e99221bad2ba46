#include "storage/DestinationFolder.h"

#include "ErrorRecord.h"

#include "platform/FolderHandles.h"
#include "tools/PathEx.h"
#include "tools/System.h"
#include "tools/VNPath.h"

namespace {

// The client's folder, made first when it is missing.
HANDLE OpenClientFolder(const CString& folder, LPCSTR shownFile) {
    HANDLE opened = OpenFolder(folder);
    if (opened == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PATH_NOT_FOUND) {
        if (!CSystem::VNMakeSureDirectoryPathExists(CPathEx(folder + "\\"))) {
            SetLastError(CSystem::m_dwLastError);
            throw _Error::CannotWrite(shownFile);
        }
        opened = OpenFolder(folder);
    }
    if (opened == INVALID_HANDLE_VALUE)
        throw _Error::CannotWrite(shownFile);
    return opened;
}

}  // namespace

CDestinationFolder::CDestinationFolder(const CString& clientFolder, const std::vector<CString>& storedFolders,
                                       LPCSTR shownFile)
    : m_folder(OpenClientFolder(clientFolder, shownFile)), m_path(clientFolder) {
    try {
        for (const CString& name : storedFolders)
            Enter(name, true, shownFile);
        if (!GetFileInformationByHandle(m_folder, &m_facts))
            throw _Error::CannotWrite(shownFile);
    } catch (...) {
        CloseHandle(m_folder);
        throw;
    }
}

CDestinationFolder::CDestinationFolder(const CString& folder) : m_folder(OpenFolder(folder)), m_path(folder) {}

CDestinationFolder::~CDestinationFolder() {
    if (m_folder != INVALID_HANDLE_VALUE)
        CloseHandle(m_folder);
}

void CDestinationFolder::RefuseLinksBelow(const CString& folder, const CString& relativeFolder, LPCSTR shownFile) {
    CDestinationFolder walk(folder);
    if (walk.m_folder == INVALID_HANDLE_VALUE)
        return;
    CStringArray units;
    CVNPath(relativeFolder).GetUnits(units);
    for (int i = 0; i < units.GetSize(); ++i) {
        if (!walk.Enter(units[i], false, shownFile))
            return;
    }
}

bool CDestinationFolder::Enter(const CString& name, bool create, LPCSTR shownFile) {
    m_path = CVNPath(m_path) ^ name;
    const HANDLE below = OpenFolderIn(m_folder, name, create);
    if (below == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_DIRECTORY || GetLastError() == ERROR_INVALID_NAME)
            throw _Error::Worded(IDS_NOT_A_FOLDER, "", errInvalidArgument, shownFile, m_path);
        if (!create && GetLastError() == ERROR_PATH_NOT_FOUND)
            return false;
        throw _Error::CannotWrite(shownFile);
    }
    CloseHandle(m_folder);
    m_folder = below;
    return true;
}
