#pragma once

#include <sqlite3.h>
#include <memory>
#include <string>

// What every part of the key-value store shares: its log tag, its table, its lock wait and the SQLite
// handles and calls it makes everywhere.
namespace engine::kvstore {

constexpr const char* kTag = "KeyValueStore";
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, value)";
// Another process's lock is waited for this long at most, so that a save never holds up a frame.
constexpr int kBusyTimeoutMs = 5;

struct StatementCloser {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

// Prepared once per store; every key and value goes through bound parameters.
inline sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        return nullptr;
    }
    return statement;
}

inline bool execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

inline void bindKey(sqlite3_stmt* statement, const std::string& key) {
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// Runs `statement` for `key` and hands its value column to `read`; false when the key is absent.
template <typename Read>
bool withValue(sqlite3_stmt* statement, const std::string& key, Read read) {
    sqlite3_reset(statement);
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(statement) == SQLITE_ROW;
    if (found) {
        read(statement);
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return found;
}

}  // namespace engine::kvstore
