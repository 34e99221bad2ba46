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

    // folder: the header's folder. True when the hold is this process's first
    // on the cabinet, so that the caller may finish what a killed save left;
    // false when it joins a hold of this process. Waits as long as
    // CLockFile::DefaultWait says; when others hold the cabinet all that while,
    // throws errorNumber with name, the system error telling that the file is
    // in use.
    bool Acquire(const CString& folder, const CString& baseName, bool exclusive, LONG errorNumber, LPCSTR name);
    void Release();

private:
    std::string m_key;
};
