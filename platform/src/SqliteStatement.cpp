#include "SqliteStatement.h"

#include "platform/Errors.h"

#include <sqlite3.h>

LONG RegistryErrorFromSqlite(int result) {
    switch (result & 0xFF) {
    case SQLITE_NOMEM:
        return ERROR_OUTOFMEMORY;
    case SQLITE_FULL:
        return ERROR_DISK_FULL;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return ERROR_REGISTRY_CORRUPT;
    case SQLITE_PERM:
    case SQLITE_READONLY:
        return ERROR_ACCESS_DENIED;
    default:
        return ERROR_REGISTRY_IO_FAILED;
    }
}

SqliteStatement::SqliteStatement(sqlite3* database, std::string_view sql) {
    Check(sqlite3_prepare_v2(database, sql.data(), static_cast<int>(sql.size()), &m_statement, nullptr));
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_statement); }

SqliteStatement& SqliteStatement::Bind(int index, int64_t value) {
    Check(sqlite3_bind_int64(m_statement, index, value));
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    // A null pointer would bind SQL NULL; an empty view may carry one.
    Check(sqlite3_bind_text64(m_statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
    return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, const BYTE* data, size_t size) {
    // A null pointer would bind SQL NULL; an empty value is an empty blob.
    Check(size == 0 ? sqlite3_bind_zeroblob(m_statement, index, 0)
                    : sqlite3_bind_blob64(m_statement, index, data, size, SQLITE_TRANSIENT));
    return *this;
}

bool SqliteStatement::Step() {
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result != SQLITE_DONE)
        Check(result);
    return false;
}

void SqliteStatement::Run() {
    while (Step()) {
    }
}

int64_t SqliteStatement::Integer(int column) const { return sqlite3_column_int64(m_statement, column); }

std::string SqliteStatement::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_statement, column))) : std::string();
}

std::vector<BYTE> SqliteStatement::Blob(int column) const {
    const auto* data = static_cast<const BYTE*>(sqlite3_column_blob(m_statement, column));
    return data ? std::vector<BYTE>(data, data + sqlite3_column_bytes(m_statement, column)) : std::vector<BYTE>();
}

void SqliteStatement::Check(int result) const {
    if (result != SQLITE_OK)
        throw RegistryError{RegistryErrorFromSqlite(result)};
}
