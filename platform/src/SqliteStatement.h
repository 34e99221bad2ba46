// One prepared SQLite statement. Failures throw RegistryError with the platform
// code that the registry functions answer.
#pragma once

#include "platform/Base.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

struct sqlite3;
struct sqlite3_stmt;

// Carries a platform error code out of the registry store to the function that answers it.
struct RegistryError {
    LONG code;
};

// The platform code for an SQLite result code.
LONG RegistryErrorFromSqlite(int result);

class SqliteStatement {
public:
    SqliteStatement(sqlite3* database, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters count from 1, as in SQL. Each returns *this so binds chain.
    SqliteStatement& Bind(int index, int64_t value);
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& BindBlob(int index, const BYTE* data, size_t size);

    // True while a row is ready to be read.
    bool Step();
    // Runs a statement that yields no rows.
    void Run();

    int64_t Integer(int column) const;
    std::string Text(int column) const;
    std::vector<BYTE> Blob(int column) const;

private:
    void Check(int result) const;

    sqlite3_stmt* m_statement = nullptr;
};

#pragma GCC visibility pop
