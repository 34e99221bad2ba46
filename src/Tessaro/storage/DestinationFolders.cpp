#include "storage/DestinationFolders.h"

#include "ErrorRecord.h"

#include "platform/Files.h"
#include "platform/FolderHandles.h"

#include <algorithm>
#include <vector>

std::pair<CString, CString> SplitAtLastSeparator(const CString& path) {
    const int last = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    if (last < 0)
        return {CString(), path};
    return {path.Left(last), path.Mid(last + 1)};
}

namespace {

// The folder a path of one unit lies in.
CString FolderOrHere(const CString& folder) { return folder.IsEmpty() ? CString(".") : folder; }

// The folders at the end of a full folder path that repeat the stored
// directory's (without case), the last of them last; the path keeps the rest.
std::vector<CString> TakeStoredFolders(CString& folder, CString stored) {
    std::vector<CString> taken;
    while (!stored.IsEmpty()) {
        const auto [above, unit] = SplitAtLastSeparator(folder);
        const auto [storedAbove, storedUnit] = SplitAtLastSeparator(stored);
        if (unit.IsEmpty() || unit.CompareNoCase(storedUnit) != 0)
            break;
        taken.insert(taken.begin(), unit);
        folder = above;
        stored = storedAbove;
    }
    // The root folder keeps its separator.
    if (folder.GetLength() == 2 && folder[1] == ':')
        folder += '\\';
    return taken;
}

}  // namespace

std::shared_ptr<CDestinationFolder> CDestinationFolders::Open(const CString& path, const CString& storedDirectory,
                                                              LPCSTR shownFile) {
    const CString folder = SplitAtLastSeparator(path).first;
    for (auto held = m_held.begin(); held != m_held.end(); ++held) {
        if (held->folder != folder || held->storedDirectory != storedDirectory)
            continue;
        // Renamed, removed or replaced since, or the working folder changed:
        // walked again, so that the file lands where the path now leads, by
        // the same rules.
        if (!IsFolderAt(held->opened->GetHandle(), FolderOrHere(folder))) {
            m_held.erase(held);
            break;
        }
        m_held.splice(m_held.begin(), m_held, held);
        return held->opened;
    }
    auto opened = Walk(path, storedDirectory, shownFile);
    m_held.push_front({folder, storedDirectory, opened});
    if (m_held.size() > kHeld)
        m_held.pop_back();
    return opened;
}

std::shared_ptr<CDestinationFolder> CDestinationFolders::Walk(const CString& path, const CString& storedDirectory,
                                                              LPCSTR shownFile) {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path, MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH)
        throw _Error::CannotWrite(shownFile);
    CString folder = SplitAtLastSeparator(full).first;
    const std::vector<CString> stored = TakeStoredFolders(folder, storedDirectory);
    return std::make_shared<CDestinationFolder>(folder, stored, shownFile);
}
