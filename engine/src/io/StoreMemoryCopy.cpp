#include "io/StoreMemoryCopy.h"

#include "engine/base/Log.h"

namespace engine::kvstore {

namespace {
// The size of a text or blob value, read from the record without reading the value; 0 for numbers.
int valueBytes(sqlite3* file, sqlite3_stmt* select, sqlite3_int64 row) {
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
    if (!type || (std::string(type) != "text" && std::string(type) != "blob")) {
        return 0;
    }
    sqlite3_blob* blob = nullptr;
    int bytes = 0;
    if (sqlite3_blob_open(file, "main", "entries", "value", row, 0, &blob) == SQLITE_OK) {
        bytes = sqlite3_blob_bytes(blob);
    }
    sqlite3_blob_close(blob);
    return bytes;
}

// What the memory copy leaves in the file: each value over the size limit (one line each), and the long
// values beyond the budget of the copy as a whole (one line for them all).
class MemoryBudget {
public:
    // True when the value of `bytes` under `key` is kept in memory.
    bool take(const char* key, int bytes) {
        if (bytes > kMaxValueBytes) {
            logPrint(LogPriority::Error, kTag,
                     "'%s': a value of %d bytes, beyond the %d kept in memory; left in the file", key, bytes,
                     kMaxValueBytes);
            return false;
        }
        if (bytes > kShortValueBytes && m_keptBytes + bytes > kMaxLongValuesBytes) {
            ++m_leftValues;
            m_leftBytes += bytes;
            return false;
        }
        m_keptBytes += bytes > kShortValueBytes ? bytes : 0;
        return true;
    }
    void logLeft() const {
        if (m_leftValues > 0) {
            logPrint(
                LogPriority::Error, kTag,
                "%d long values of %lld bytes in all left in the file: the copy in memory keeps at most %d "
                "bytes of values over %d bytes",
                m_leftValues, m_leftBytes, kMaxLongValuesBytes, kShortValueBytes);
        }
    }

private:
    long long m_keptBytes = 0;
    long long m_leftBytes = 0;
    int m_leftValues = 0;
};
}  // namespace

Database openMemory() {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database db(raw);
    if (opened != SQLITE_OK || !execute(db.get(), kCreateTable)) {
        return nullptr;
    }
    return db;
}

FileState loadEntries(sqlite3* file, sqlite3* memory, std::string& reason) {
    execute(memory, "DELETE FROM entries");
    Statement table(prepare(file, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'entries'"));
    if (!table) {
        return failure(file, reason);
    }
    const int found = sqlite3_step(table.get());
    if (found == SQLITE_DONE) {
        return FileState::Ready;  // a new file: the table comes with the first save
    }
    // typeof() leaves the value unread, so that a huge one costs nothing before its size is known.
    Statement select(prepare(file, "SELECT rowid, key, typeof(value) FROM entries"));
    Statement value(prepare(file, "SELECT value FROM entries WHERE rowid = ?1"));
    Statement insert(prepare(memory, "INSERT OR REPLACE INTO entries(key, value) VALUES(?1, ?2)"));
    if (found != SQLITE_ROW || !select || !value || !insert) {
        return failure(file, reason);
    }
    MemoryBudget budget;
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(select.get())) == SQLITE_ROW) {
        const sqlite3_int64 row = sqlite3_column_int64(select.get(), 0);
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1));
        if (!budget.take(key ? key : "", valueBytes(file, select.get(), row))) {
            continue;
        }
        // A row that cannot be read or kept fails the open: skipped, it would read as its default and
        // the next save would write that over it.
        sqlite3_bind_int64(value.get(), 1, row);
        if (sqlite3_step(value.get()) != SQLITE_ROW) {
            return failure(file, reason);
        }
        sqlite3_bind_value(insert.get(), 1, sqlite3_column_value(select.get(), 1));
        sqlite3_bind_value(insert.get(), 2, sqlite3_column_value(value.get(), 0));
        const bool isKept = sqlite3_step(insert.get()) == SQLITE_DONE;
        sqlite3_reset(insert.get());
        sqlite3_reset(value.get());
        if (!isKept) {
            return failure(memory, reason);
        }
    }
    if (result != SQLITE_DONE) {
        return failure(file, reason);
    }
    budget.logLeft();
    return FileState::Ready;
}

}  // namespace engine::kvstore
