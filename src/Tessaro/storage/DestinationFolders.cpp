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

// The folders a stored directory leads through, read as a full path reads
// its own: "." and empty units name the folder they stand in, and ".." takes
// back the unit before it; a ".." above the first unit stays.
std::vector<CString> ResolvedUnits(const CString& stored) {
    std::vector<CString> units;
    int start = 0;
    for (int at = 0; at <= stored.GetLength(); ++at) {
        if (at < stored.GetLength() && stored[at] != '\\' && stored[at] != '/')
            continue;
        const CString unit = stored.Mid(start, at - start);
        start = at + 1;
        if (unit.IsEmpty() || unit == ".")
            continue;
        if (unit == ".." && !units.empty() && units.back() != "..")
            units.pop_back();
        else
            units.push_back(unit);
    }
    return units;
}

// The folders at the end of a full folder path that repeat those the stored
// directory leads through (without case), the last of them last; the path
// keeps the rest. Compared as both resolve, a "." or empty unit of the stored
// name cannot hand its folders to the client's part, to be followed as named.
std::vector<CString> TakeStoredFolders(CString& folder, const CString& stored) {
    std::vector<CString> taken;
    for (std::vector<CString> units = ResolvedUnits(stored); !units.empty() && units.back() != ".."; units.pop_back()) {
        const auto [above, unit] = SplitAtLastSeparator(folder);
        if (unit.IsEmpty() || unit.CompareNoCase(units.back()) != 0)
            break;
        taken.insert(taken.begin(), unit);
        folder = above;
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
    if (length >= MAX_PATH)
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
    if (length == 0 || length >= MAX_PATH)
        throw _Error::CannotWrite(shownFile);
    CString folder = SplitAtLastSeparator(full).first;
    const std::vector<CString> stored = TakeStoredFolders(folder, storedDirectory);
    return std::make_shared<CDestinationFolder>(folder, stored, shownFile);
}
