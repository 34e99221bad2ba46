/*
 * Turns registry handles into open keys. A predefined root is recognised by value and resolved
 * against the store path in force at that call; other handles are looked up in the table that Add
 * fills and Close empties. Both routes check that the connection still serves its path and replace
 * it if not, so an OpenRegistryKey returned earlier may hold an older connection than the next
 * Resolve gives.
 */
#include "RegistryHandles.h"

namespace {

// The index of a predefined root, or -1.
int RootIndex(HKEY handle) {
    const HKEY roots[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS};
    for (int index = 0; index < static_cast<int>(std::size(roots)); ++index)
        if (handle == roots[index])
            return index;
    return -1;
}

}  // namespace

OpenRegistryKey RegistryHandles::Resolve(HKEY handle) {
    if (const int root = RootIndex(handle); root >= 0)
        return {CurrentDatabase(), RegistryDatabase::Root(root), KEY_ALL_ACCESS};
    const auto found = m_open.find(reinterpret_cast<uintptr_t>(handle));
    if (found == m_open.end())
        throw RegistryError{static_cast<LONG>(ERROR_INVALID_HANDLE)};
    // Stored back so that later calls with this handle start from the connection chosen here.
    found->second.database = Usable(found->second.database);
    return found->second;
}

HKEY RegistryHandles::Add(OpenRegistryKey key) {
    // The count starts at 1 and only goes up, so a closed handle's number is not handed to the
    // next key.
    const uintptr_t handle = m_next++;
    m_open.emplace(handle, std::move(key));
    return reinterpret_cast<HKEY>(handle);
}

bool RegistryHandles::Close(HKEY handle) {
    // Closing a predefined root succeeds and changes nothing, so the root stays usable.
    return RootIndex(handle) >= 0 || m_open.erase(reinterpret_cast<uintptr_t>(handle)) > 0;
}

std::shared_ptr<RegistryDatabase> RegistryHandles::CurrentDatabase() {
    const std::string path = RegistryDatabase::StorePath();
    if (!m_current || !m_current->Serves(path))
        m_current = std::make_shared<RegistryDatabase>(path);
    return m_current;
}

std::shared_ptr<RegistryDatabase> RegistryHandles::Usable(const std::shared_ptr<RegistryDatabase>& database) {
    const std::string& path = database->Path();
    if (database->Serves(path))
        return database;
    // Sharing the current connection when it serves the same path avoids opening another one for
    // this handle.
    if (m_current && m_current->Serves(path))
        return m_current;
    return std::make_shared<RegistryDatabase>(path);
}
