// The open key handles: counters handed out as HKEY values, never pointers, so a
// closed or made-up handle is refused instead of followed.
#pragma once

#include "RegistryDatabase.h"

#include "platform/Registry.h"

#include <cstdint>
#include <map>
#include <memory>

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

struct OpenRegistryKey {
    std::shared_ptr<RegistryDatabase> database;
    RegistryKeyId key = 0;
    REGSAM access = 0;
};

class RegistryHandles {
public:
    // The key a handle names. A predefined root names its tree in the store that
    // VN_REGISTRY names now; ERROR_INVALID_HANDLE for anything not open.
    OpenRegistryKey Resolve(HKEY handle);
    HKEY Add(OpenRegistryKey key);
    // False when the handle was not open.
    bool Close(HKEY handle);

private:
    std::shared_ptr<RegistryDatabase> CurrentDatabase();
    // The connection to use for a handle's file in this process (see RegistryDatabase::Serves).
    std::shared_ptr<RegistryDatabase> Usable(const std::shared_ptr<RegistryDatabase>& database);

    std::map<uintptr_t, OpenRegistryKey> m_open;
    uintptr_t m_next = 1;
    std::shared_ptr<RegistryDatabase> m_current;
};

#pragma GCC visibility pop
