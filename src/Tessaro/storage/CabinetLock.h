// CCabinetLock: the engine's hold on a cabinet, on slot 0 of the lock file
// beside its header (".<base name>.cab-lock"): opens share it while they read
// the header, a save holds it alone from start to end. A hold this process
// asks for again while it holds the cabinet (the reopen at the end of its own
// save) is granted at once: within one process the engine orders its own work.
#pragma once

#include "tools/Path.h"

#include <string>

class CCabinetLock {
public:
    // The slot of the lock file that the engine takes; others are its users'.
    static constexpr DWORD kEngineSlot = 0;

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

    static CString LockPath(const CString& folder, const CString& baseName);

private:
    std::string m_key;
};
