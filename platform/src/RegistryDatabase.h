// One connection to the registry's SQLite file and the key and value operations
// on it. Every operation runs in a transaction of its own; writes take the write
// lock at once (BEGIN IMMEDIATE) and wait for other writers, so concurrent
// processes lose nothing. Failures throw RegistryError.
#pragma once

#include "SqliteStatement.h"

#include "platform/Base.h"

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

struct sqlite3;

using RegistryKeyId = int64_t;

struct RegistryValue {
    std::string name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

struct RegistrySubKey {
    std::string name;
    std::string keyClass;
    ULONGLONG written = 0;
};

// Lengths count bytes without a terminating zero.
struct RegistryKeyInfo {
    std::string keyClass;
    ULONGLONG written = 0;
    DWORD subKeys = 0;
    DWORD maxSubKeyLength = 0;
    DWORD maxClassLength = 0;
    DWORD values = 0;
    DWORD maxValueNameLength = 0;
    DWORD maxValueLength = 0;
};

class RegistryDatabase {
public:
    // $VN_REGISTRY, else $XDG_CONFIG_HOME/vntools/registry.db, else ~/.config/vntools/registry.db.
    static std::string StorePath();
    // The key of a predefined root, counted from 0.
    static RegistryKeyId Root(int index);

    // Opens the store at path, creating its folders and tables when missing.
    explicit RegistryDatabase(const std::string& path);
    ~RegistryDatabase();
    RegistryDatabase(const RegistryDatabase&) = delete;
    RegistryDatabase& operator=(const RegistryDatabase&) = delete;

    const std::string& Path() const { return m_path; }
    // True while this connection is the right one for path in this process: a
    // connection must not cross a fork, nor outlive the file it was opened on.
    bool Serves(const std::string& path) const;

    // Follows units (key names) down from a key; ERROR_FILE_NOT_FOUND when one is missing.
    RegistryKeyId Find(RegistryKeyId from, const std::vector<std::string>& units);
    // As Find, creating what is missing, the last key with keyClass; ERROR_ACCESS_DENIED
    // when something is missing and mayCreate is false.
    RegistryKeyId Create(RegistryKeyId from, const std::vector<std::string>& units, std::string_view keyClass,
                         bool mayCreate, bool& created);
    // Deletes the key that units name below from, with its values. A root or a key
    // with subkeys is refused with ERROR_ACCESS_DENIED.
    void DeleteKey(RegistryKeyId from, const std::vector<std::string>& units);

    RegistryKeyInfo Info(RegistryKeyId key);
    // Subkeys in case-blind name order.
    std::optional<RegistrySubKey> SubKeyAt(RegistryKeyId key, DWORD index);

    void SetValue(RegistryKeyId key, std::string_view name, DWORD type, const BYTE* data, DWORD size);
    // ERROR_FILE_NOT_FOUND when the key has no such value.
    RegistryValue Value(RegistryKeyId key, std::string_view name);
    // Values in creation order.
    std::optional<RegistryValue> ValueAt(RegistryKeyId key, DWORD index);
    void DeleteValue(RegistryKeyId key, std::string_view name);

private:
    template <class Work>
    auto InTransaction(const char* begin, Work work) -> decltype(work());
    void Execute(const char* sql);
    void CreateTables();
    // ERROR_KEY_DELETED when the key is gone (deleted through another handle).
    void RequireKey(RegistryKeyId key);
    std::optional<RegistryKeyId> Child(RegistryKeyId parent, std::string_view name);
    RegistryKeyId FindFrom(RegistryKeyId from, const std::vector<std::string>& units);
    RegistryKeyId AddChild(RegistryKeyId parent, std::string_view name, std::string_view keyClass);
    // Records a change of the key's values or subkeys as its last write time.
    void Touch(RegistryKeyId key);

    sqlite3* m_database = nullptr;
    std::string m_path;
    pid_t m_process = 0;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

#pragma GCC visibility pop
