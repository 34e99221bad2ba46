// CCabinetLock: the engine's hold on a cabinet, on its slot of the lock file
// beside the header (CLockFile::ForCabinet): opens share it while they read
// the header, a save holds it alone from start to end. A hold this process
// asks for again while it holds the cabinet is granted at once: within one
// process the engine orders its own work.
#pragma once

#include "tools/Path.h"

#include <string>

class CCabinetLock {
public:
    CCabinetLock() = default;
    CCabinetLock(const CCabinetLock&) = delete;
    CCabinetLock& operator=(const CCabinetLock&) = delete;
    ~CCabinetLock() { Release(); }

    // How a hold shares the cabinet: with other shared holds, alone, or
    // alone when this process may write the lock file and shared otherwise
    // (CLockFile::AcquireAloneOrShared).
    enum class Mode { shared, alone, aloneOrShared };

    // folder: the header's folder. True when the hold is this process's first
    // on the cabinet, so that the caller may finish what a killed save left;
    // false when it joins a hold of this process. Waits as long as
    // CLockFile::DefaultWait says; when others hold the cabinet all that while,
    // throws errorNumber with name, the system error telling that the file is
    // in use.
    bool Acquire(const CString& folder, const CString& baseName, Mode mode, LONG errorNumber, LPCSTR name);
    // Whether the hold has the cabinet alone on a lock file: false where none
    // can be made (read-only media), where nothing can be saved or finished
    // either, and for a shared hold.
    bool HoldsAlone() const;
    void Release();

private:
    std::string m_key;
};
