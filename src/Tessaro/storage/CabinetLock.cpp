/*
 * Hands out holds on a cabinet's lock file, counted per file so that several CCabinetLock objects
 * in the process can share one CLockFile. Acquire looks the file's key up in a map guarded by one
 * mutex: it joins an entry found there, or takes the file's lock and enters it with a count of 1.
 * The object itself keeps just the key, with which HoldsAlone and Release find the entry again.
 */
#include "storage/CabinetLock.h"

#include "ErrorRecord.h"

#include "platform/Files.h"
#include "tools/LockFile.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

struct Hold {
    std::unique_ptr<CLockFile> file;
    bool exclusive = false;
    int count = 0;
};

std::mutex& HoldsLock() {
    static std::mutex mutex;
    return mutex;
}

// By the lock file's full path, upper-cased: the spellings of one folder.
std::map<std::string, Hold>& Holds() {
    static std::map<std::string, Hold> holds;
    return holds;
}

std::string KeyOf(const CString& path) {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path, MAX_PATH, full, nullptr);
    // A result of 0 is a failure, and one of MAX_PATH or more means the buffer was too small; the
    // path then serves as given.
    CString key = length > 0 && length < MAX_PATH ? CString(full) : path;
    key.MakeUpper();
    return static_cast<LPCSTR>(key);
}

}  // namespace

bool CCabinetLock::Acquire(const CString& folder, const CString& baseName, Mode mode, LONG errorNumber,
                           LPCSTR name) {
    const bool exclusive = mode != Mode::shared;
    // Release locks the same non-recursive mutex, so it has to run before the guard below is
    // taken.
    Release();
    CPath header = folder;
    header ^= baseName + "1.hdr";
    const CString path = CLockFile::ForCabinet(header);
    const std::string key = KeyOf(path);
    const std::lock_guard<std::mutex> guard(HoldsLock());
    const auto held = Holds().find(key);
    if (held != Holds().end()) {
        if (exclusive && !held->second.exclusive) {
            SetLastError(ERROR_SHARING_VIOLATION);
            throw _Error("", errorNumber, name);
        }
        ++held->second.count;
        m_key = key;
        return false;
    }
    auto file = std::make_unique<CLockFile>();
    const bool acquired = mode == Mode::aloneOrShared
                              ? file->AcquireAloneOrShared(path, CLockFile::kEngineSlot, CLockFile::DefaultWait())
                              : file->Acquire(path, CLockFile::kEngineSlot, exclusive, CLockFile::DefaultWait());
    if (!acquired)
        throw _Error("", errorNumber, name);
    // Without a lock file there is no exclusivity to ask about, so the hold counts as what was
    // requested.
    const bool alone = file->IsHeld() ? file->IsExclusive() : exclusive;
    Holds()[key] = Hold{std::move(file), alone, 1};
    m_key = key;
    return true;
}

bool CCabinetLock::HoldsAlone() const {
    const std::lock_guard<std::mutex> guard(HoldsLock());
    const auto held = Holds().find(m_key);
    return held != Holds().end() && held->second.file->IsExclusive();
}

void CCabinetLock::Release() {
    if (m_key.empty())
        return;
    const std::lock_guard<std::mutex> guard(HoldsLock());
    const auto held = Holds().find(m_key);
    // With two holds, the first release leaves 1; the second reaches 0 and destroys the CLockFile
    // with its entry.
    if (held != Holds().end() && --held->second.count == 0)
        Holds().erase(held);
    m_key.clear();
}
