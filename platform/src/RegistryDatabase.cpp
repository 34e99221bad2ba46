/*
 * Keeps the registry tree in two SQLite tables, one row per key and one per value. A key's row
 * holds its parent's id, so a path is followed by looking up one name after another from a
 * starting id. The public operations wrap their work in InTransaction, while the private helpers
 * they share expect a transaction to be open already, since SQLite does not nest BEGIN. Changes to
 * subkeys or values also stamp the owning key's write time in the same transaction, so both are
 * stored or neither is.
 */
#include "RegistryDatabase.h"

#include "platform/Errors.h"
#include "platform/Time.h"

#include "Calendar.h"

#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <type_traits>

namespace {

// The roots hold the ids 1 to 4 in the keys table.
constexpr int kRootCount = 4;
// How long a statement waits for another connection's lock before SQLite gives up with a busy
// error: 60 seconds.
constexpr int kBusyTimeoutMs = 60000;

// Key names compare without the case of ASCII letters; upper case, as the
// platform sorts its subkeys.
std::string Folded(std::string_view name) {
    // The result is stored in the folded columns and compared there, so a change of this rule
    // would leave existing rows out of reach. Bytes outside a to z, such as those of UTF-8
    // letters, stay as they are.
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return folded;
}

ULONGLONG NowAsFileTime() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return TicksOf(now);
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    // Without HOME the user database is asked, and failing that the current folder is used.
    const passwd* user = getpwuid(getuid());
    return user && user->pw_dir ? user->pw_dir : ".";
}

DWORD Length(int64_t value) { return static_cast<DWORD>(value); }

// Relies on the column order name, type, data, which the queries in Value and ValueAt must keep.
RegistryValue ValueFrom(const SqliteStatement& row) {
    return RegistryValue{row.Text(0), static_cast<DWORD>(row.Integer(1)), row.Blob(2)};
}

}  // namespace

std::string RegistryDatabase::StorePath() {
    if (const char* file = std::getenv("VN_REGISTRY"); file && *file)
        return file;
    // A relative XDG_CONFIG_HOME is passed over, as the store would otherwise depend on the
    // current folder.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return std::string(config) + "/vntools/registry.db";
    return HomeFolder() + "/.config/vntools/registry.db";
}

// Index 0 gives id 1 and index 3 gives id 4. CreateTables inserts the roots under these ids, so
// SQLite does not choose them.
RegistryKeyId RegistryDatabase::Root(int index) { return index + 1; }

RegistryDatabase::RegistryDatabase(const std::string& path) : m_path(path), m_process(getpid()) {
    std::error_code ignored;
    // A failure to create the folders is ignored here, because opening the file then fails and
    // reports it.
    const auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    const int opened = sqlite3_open_v2(path.c_str(), &m_database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) {
        // SQLite can hand out a connection even when opening fails, and it must be closed. The
        // destructor does not run for a constructor that throws, so this is done by hand, here and
        // below.
        sqlite3_close(m_database);
        throw RegistryError{RegistryErrorFromSqlite(opened)};
    }
    try {
        // Set before CreateTables, which takes the write lock and may have to wait for another
        // process.
        sqlite3_busy_timeout(m_database, kBusyTimeoutMs);
        CreateTables();
    } catch (...) {
        sqlite3_close(m_database);
        throw;
    }
    // Taken after the tables exist, so the file is there even when it was just created. Serves
    // compares against these numbers.
    struct stat facts {};
    if (stat(path.c_str(), &facts) == 0) {
        m_device = facts.st_dev;
        m_inode = facts.st_ino;
    }
}

RegistryDatabase::~RegistryDatabase() {
    // A connection inherited through fork belongs to the parent; leave it alone.
    if (getpid() == m_process)
        sqlite3_close(m_database);
}

// The path alone is not enough: a file deleted and created anew under the same name has another
// inode, while this connection would still write to the old one.
bool RegistryDatabase::Serves(const std::string& path) const {
    struct stat facts {};
    return path == m_path && getpid() == m_process && stat(path.c_str(), &facts) == 0 &&
           facts.st_dev == m_device && facts.st_ino == m_inode;
}

// Runs work between begin and COMMIT and passes on its result. COMMIT stands inside the try, so a
// failed commit is rolled back like a failed work; a failed begin has nothing to undo. The
// statements local to work are gone before COMMIT runs.
template <class Work>
auto RegistryDatabase::InTransaction(const char* begin, Work work) -> decltype(work()) {
    Execute(begin);
    try {
        // A void result cannot be held in a variable across COMMIT, hence the two branches.
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            Execute("COMMIT");
        } else {
            auto result = work();
            Execute("COMMIT");
            return result;
        }
    } catch (...) {
        // Called directly and its result ignored, so that a failing rollback, for instance when
        // SQLite has already rolled back, does not replace the error being passed on.
        sqlite3_exec(m_database, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void RegistryDatabase::Execute(const char* sql) { SqliteStatement(m_database, sql).Run(); }

void RegistryDatabase::CreateTables() {
    // Taking the write lock first makes processes that start together go through this one by one.
    // Later runs find the tables and roots and change nothing.
    InTransaction("BEGIN IMMEDIATE", [this] {
        // AUTOINCREMENT keeps the id of a deleted key from being used again, so an old handle
        // meets ERROR_KEY_DELETED and not some newer key. UNIQUE(parent, folded) allows one subkey
        // per name regardless of case.
        Execute("CREATE TABLE IF NOT EXISTS keys(id INTEGER PRIMARY KEY AUTOINCREMENT, parent INTEGER,"
                " name TEXT NOT NULL, folded TEXT NOT NULL, class TEXT NOT NULL, written INTEGER NOT NULL,"
                " UNIQUE(parent, folded))");
        // The ids rise with each new value, which gives ValueAt its creation order.
        Execute("CREATE TABLE IF NOT EXISTS key_values(id INTEGER PRIMARY KEY AUTOINCREMENT,"
                " key INTEGER NOT NULL, name TEXT NOT NULL, folded TEXT NOT NULL, type INTEGER NOT NULL,"
                " data BLOB NOT NULL, UNIQUE(key, folded))");
        // The roots share an empty name and a NULL parent. The UNIQUE rule lets them coexist
        // because SQLite treats NULLs as distinct.
        for (int index = 0; index < kRootCount; ++index)
            SqliteStatement(m_database, "INSERT OR IGNORE INTO keys VALUES(?, NULL, '', '', '', 0)")
                .Bind(1, Root(index))
                .Run();
    });
}

void RegistryDatabase::RequireKey(RegistryKeyId key) {
    SqliteStatement query(m_database, "SELECT 1 FROM keys WHERE id = ?");
    if (!query.Bind(1, key).Step())
        throw RegistryError{static_cast<LONG>(ERROR_KEY_DELETED)};
}

// An absent child is not an error here: FindFrom throws for it, and Create adds it.
std::optional<RegistryKeyId> RegistryDatabase::Child(RegistryKeyId parent, std::string_view name) {
    SqliteStatement query(m_database, "SELECT id FROM keys WHERE parent = ? AND folded = ?");
    if (!query.Bind(1, parent).Bind(2, Folded(name)).Step())
        return std::nullopt;
    return query.Integer(0);
}

RegistryKeyId RegistryDatabase::FindFrom(RegistryKeyId from, const std::vector<std::string>& units) {
    // Needed even when units is empty, since the id may belong to a key deleted in the meantime.
    RequireKey(from);
    RegistryKeyId key = from;
    for (const std::string& unit : units) {
        const auto child = Child(key, unit);
        if (!child)
            throw RegistryError{static_cast<LONG>(ERROR_FILE_NOT_FOUND)};
        key = *child;
    }
    return key;
}

RegistryKeyId RegistryDatabase::Find(RegistryKeyId from, const std::vector<std::string>& units) {
    // One transaction for the whole walk, so that it sees a single state of the tree even while
    // another process changes it.
    return InTransaction("BEGIN", [&] { return FindFrom(from, units); });
}

RegistryKeyId RegistryDatabase::AddChild(RegistryKeyId parent, std::string_view name, std::string_view keyClass) {
    const ULONGLONG now = NowAsFileTime();
    // The name is stored twice: as spelled, for listing, and folded, for lookup and order.
    SqliteStatement(m_database, "INSERT INTO keys(parent, name, folded, class, written) VALUES(?, ?, ?, ?, ?)")
        .Bind(1, parent)
        .Bind(2, name)
        .Bind(3, Folded(name))
        .Bind(4, keyClass)
        .Bind(5, static_cast<int64_t>(now))
        .Run();
    // The parent has gained a subkey. Touch runs an UPDATE, which leaves the last inserted row id
    // alone; an INSERT at this point would make the line below return the wrong id.
    Touch(parent);
    return sqlite3_last_insert_rowid(m_database);
}

RegistryKeyId RegistryDatabase::Create(RegistryKeyId from, const std::vector<std::string>& units,
                                       std::string_view keyClass, bool mayCreate, bool& created) {
    // The write lock is held from the first lookup, so no other process can add the same name
    // between Child and AddChild. A throw on the way undoes the keys already added.
    return InTransaction("BEGIN IMMEDIATE", [&] {
        RequireKey(from);
        created = false;
        RegistryKeyId key = from;
        // For A\B\C with only A present, A is followed, B is added without a class and C with
        // keyClass. created becomes true as soon as one key was added.
        for (size_t index = 0; index < units.size(); ++index) {
            if (const auto child = Child(key, units[index])) {
                key = *child;
                continue;
            }
            if (!mayCreate)
                throw RegistryError{static_cast<LONG>(ERROR_ACCESS_DENIED)};
            // Only the key asked for gets the class; the keys on the way get none.
            key = AddChild(key, units[index], index + 1 == units.size() ? keyClass : std::string_view());
            created = true;
        }
        return key;
    });
}

void RegistryDatabase::DeleteKey(RegistryKeyId from, const std::vector<std::string>& units) {
    InTransaction("BEGIN IMMEDIATE", [&] {
        const RegistryKeyId key = FindFrom(from, units);
        // A root has a NULL parent and therefore yields no row, which refuses its deletion. For
        // other keys this also fetches the id that Touch needs at the end.
        SqliteStatement parent(m_database, "SELECT parent FROM keys WHERE id = ? AND parent IS NOT NULL");
        if (!parent.Bind(1, key).Step())
            throw RegistryError{static_cast<LONG>(ERROR_ACCESS_DENIED)};
        SqliteStatement children(m_database, "SELECT 1 FROM keys WHERE parent = ? LIMIT 1");
        if (children.Bind(1, key).Step())
            throw RegistryError{static_cast<LONG>(ERROR_ACCESS_DENIED)};
        // The tables declare no foreign keys, so the values must be deleted explicitly or they
        // would stay behind without a key.
        SqliteStatement(m_database, "DELETE FROM key_values WHERE key = ?").Bind(1, key).Run();
        SqliteStatement(m_database, "DELETE FROM keys WHERE id = ?").Bind(1, key).Run();
        Touch(parent.Integer(0));
    });
}

// An id without a row changes nothing and raises no error; callers check the key beforehand.
void RegistryDatabase::Touch(RegistryKeyId key) {
    SqliteStatement(m_database, "UPDATE keys SET written = ? WHERE id = ?")
        .Bind(1, static_cast<int64_t>(NowAsFileTime()))
        .Bind(2, key)
        .Run();
}

RegistryKeyInfo RegistryDatabase::Info(RegistryKeyId key) {
    return InTransaction("BEGIN", [&] {
        RegistryKeyInfo info;
        SqliteStatement self(m_database, "SELECT class, written FROM keys WHERE id = ?");
        if (!self.Bind(1, key).Step())
            throw RegistryError{static_cast<LONG>(ERROR_KEY_DELETED)};
        info.keyClass = self.Text(0);
        info.written = static_cast<ULONGLONG>(self.Integer(1));
        // length() counts characters for text but bytes for a blob, hence the CAST: a name of one
        // é is 1 character and 2 bytes in UTF-8. max() over no rows is NULL, which ifnull turns
        // into 0.
        SqliteStatement subKeys(m_database,
                                "SELECT count(*), ifnull(max(length(CAST(name AS BLOB))), 0),"
                                " ifnull(max(length(CAST(class AS BLOB))), 0) FROM keys WHERE parent = ?");
        // A count without GROUP BY gives exactly one row, even for a key without subkeys, so there
        // is no missing row to handle.
        subKeys.Bind(1, key).Step();
        info.subKeys = Length(subKeys.Integer(0));
        info.maxSubKeyLength = Length(subKeys.Integer(1));
        info.maxClassLength = Length(subKeys.Integer(2));
        SqliteStatement values(m_database,
                               "SELECT count(*), ifnull(max(length(CAST(name AS BLOB))), 0),"
                               " ifnull(max(length(data)), 0) FROM key_values WHERE key = ?");
        values.Bind(1, key).Step();
        info.values = Length(values.Integer(0));
        info.maxValueNameLength = Length(values.Integer(1));
        info.maxValueLength = Length(values.Integer(2));
        return info;
    });
}

std::optional<RegistrySubKey> RegistryDatabase::SubKeyAt(RegistryKeyId key, DWORD index) {
    return InTransaction("BEGIN", [&]() -> std::optional<RegistrySubKey> {
        RequireKey(key);
        // index is a position at the time of the call, not a lasting number: a subkey added
        // earlier in the order shifts those behind it. Past the end the result is empty, while a
        // deleted key throws.
        SqliteStatement query(m_database, "SELECT name, class, written FROM keys WHERE parent = ?"
                                          " ORDER BY folded LIMIT 1 OFFSET ?");
        if (!query.Bind(1, key).Bind(2, index).Step())
            return std::nullopt;
        return RegistrySubKey{query.Text(0), query.Text(1), static_cast<ULONGLONG>(query.Integer(2))};
    });
}

void RegistryDatabase::SetValue(RegistryKeyId key, std::string_view name, DWORD type, const BYTE* data, DWORD size) {
    InTransaction("BEGIN IMMEDIATE", [&] {
        RequireKey(key);
        // An update keeps the value's place in the creation order and its first spelling.
        SqliteStatement(m_database,
                        "INSERT INTO key_values(key, name, folded, type, data) VALUES(?, ?, ?, ?, ?)"
                        " ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data")
            .Bind(1, key)
            .Bind(2, name)
            .Bind(3, Folded(name))
            .Bind(4, type)
            .BindBlob(5, data, size)
            .Run();
        // Setting Path and then PATH leaves one value, still spelled Path, with the second type
        // and data; the write time moves both times.
        Touch(key);
    });
}

RegistryValue RegistryDatabase::Value(RegistryKeyId key, std::string_view name) {
    return InTransaction("BEGIN", [&] {
        // Keeps two failures apart: a deleted key gives ERROR_KEY_DELETED, a missing value
        // ERROR_FILE_NOT_FOUND.
        RequireKey(key);
        SqliteStatement query(m_database, "SELECT name, type, data FROM key_values WHERE key = ? AND folded = ?");
        if (!query.Bind(1, key).Bind(2, Folded(name)).Step())
            throw RegistryError{static_cast<LONG>(ERROR_FILE_NOT_FOUND)};
        return ValueFrom(query);
    });
}

std::optional<RegistryValue> RegistryDatabase::ValueAt(RegistryKeyId key, DWORD index) {
    return InTransaction("BEGIN", [&]() -> std::optional<RegistryValue> {
        RequireKey(key);
        // Ids may have gaps after deletions, so the position is counted with OFFSET: with ids 5
        // and 7 left, index 1 is the value with id 7.
        SqliteStatement query(m_database, "SELECT name, type, data FROM key_values WHERE key = ?"
                                          " ORDER BY id LIMIT 1 OFFSET ?");
        if (!query.Bind(1, key).Bind(2, index).Step())
            return std::nullopt;
        return ValueFrom(query);
    });
}

void RegistryDatabase::DeleteValue(RegistryKeyId key, std::string_view name) {
    InTransaction("BEGIN IMMEDIATE", [&] {
        RequireKey(key);
        SqliteStatement(m_database, "DELETE FROM key_values WHERE key = ? AND folded = ?")
            .Bind(1, key)
            .Bind(2, Folded(name))
            .Run();
        // Must be read before Touch, whose own UPDATE would replace the count. Deleting a name
        // that is not there thus fails and leaves the write time unchanged.
        if (sqlite3_changes(m_database) == 0)
            throw RegistryError{static_cast<LONG>(ERROR_FILE_NOT_FOUND)};
        Touch(key);
    });
}
