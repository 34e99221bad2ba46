#include "storage/OpenCabinet.h"

#include "ErrorRecord.h"

#include "platform/Files.h"

#include <mutex>
#include <set>

namespace {

struct OpenList {
    std::mutex lock;
    std::set<COpenCabinet*> cabinets;
};

// Never destroyed: a cabinet may leave it at the process's exit.
OpenList& Open() {
    static OpenList* const list = new OpenList;
    return *list;
}

}  // namespace

COpenCabinet::COpenCabinet() {
    const std::lock_guard<std::mutex> hold(Open().lock);
    Open().cabinets.insert(this);
}

COpenCabinet::~COpenCabinet() {
    const std::lock_guard<std::mutex> hold(Open().lock);
    Open().cabinets.erase(this);
}

// Kept whole, so that a later change of the current folder changes nothing.
void COpenCabinet::Enter(LPCSTR cabinetPath) {
    char full[MAX_PATH];
    const DWORD length = cabinetPath && *cabinetPath ? GetFullPathNameA(cabinetPath, MAX_PATH, full, nullptr) : 0;
    const std::lock_guard<std::mutex> hold(Open().lock);
    m_path = length > 0 && length < MAX_PATH ? full : "";
    m_files.reset();
}

const CCabinetFiles& COpenCabinet::GetFiles() const {
    if (!m_files)
        m_files = std::make_unique<CCabinetFiles>(m_path);
    return *m_files;
}

// The cabinet itself, or the same cabinet open once more.
bool COpenCabinet::IsSameAs(const COpenCabinet* other) const {
    if (other == this)
        return true;
    return other && !other->m_path.IsEmpty() && !GetFiles().Find(other->m_path).IsEmpty();
}

// The first file of an open cabinet that find answers; empty when none.
CString COpenCabinet::FindInAny(const COpenCabinet* except, const std::function<CString(const CCabinetFiles&)>& find) {
    const std::lock_guard<std::mutex> hold(Open().lock);
    for (const COpenCabinet* cabinet : Open().cabinets) {
        if (cabinet->m_path.IsEmpty() || cabinet->IsSameAs(except))
            continue;
        const CString found = find(cabinet->GetFiles());
        if (!found.IsEmpty())
            return found;
    }
    return CString();
}

void COpenCabinet::Refuse(const BY_HANDLE_FILE_INFORMATION& folder, LPCSTR name,
                          const BY_HANDLE_FILE_INFORMATION* entry, LPCSTR shown, const COpenCabinet* except) {
    const CString found =
        FindInAny(except, [&](const CCabinetFiles& files) { return files.FindIn(folder, name, entry); });
    if (!found.IsEmpty())
        throw _Error::Worded(IDS_CABINET_FILE, "", errInvalidArgument, shown, found);
}

void COpenCabinet::Refuse(LPCSTR path, const COpenCabinet* except) {
    const CString found = FindInAny(except, [&](const CCabinetFiles& files) { return files.Find(path); });
    if (!found.IsEmpty())
        throw _Error::Worded(IDS_CABINET_FILE, "", errInvalidArgument, path, found);
}
