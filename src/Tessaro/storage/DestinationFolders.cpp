#include "storage/DestinationFolders.h"

#include "platform/FolderHandles.h"
#include "tools/VNPath.h"

namespace {

CString WholePath(const CString& clientFolder, const std::vector<CString>& storedFolders) {
    CVNPath path(clientFolder);
    for (const CString& name : storedFolders)
        path = path ^ name;
    return path;
}

}  // namespace

std::shared_ptr<CDestinationFolder> CDestinationFolders::Open(const CString& clientFolder,
                                                              const std::vector<CString>& storedFolders,
                                                              LPCSTR shownFile) {
    const CString path = WholePath(clientFolder, storedFolders);
    for (auto held = m_held.begin(); held != m_held.end(); ++held) {
        if (held->storedFolders != storedFolders.size() || held->path != path)
            continue;
        // Renamed, removed or replaced since: walked again, so that the
        // file lands where the path now leads, by the same rules.
        if (!IsFolderAt(held->folder->GetHandle(), path)) {
            m_held.erase(held);
            break;
        }
        m_held.splice(m_held.begin(), m_held, held);
        return held->folder;
    }
    auto folder = std::make_shared<CDestinationFolder>(clientFolder, storedFolders, shownFile);
    m_held.push_front({path, storedFolders.size(), folder});
    if (m_held.size() > kHeld)
        m_held.pop_back();
    return folder;
}
