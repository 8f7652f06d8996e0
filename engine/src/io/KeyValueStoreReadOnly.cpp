// The read-only fallback: a file that can be read but not written is read at launch, and each save tries
// to write it again.
#include "io/KeyValueStoreReadOnly.h"

#include "engine/base/Log.h"
#include "engine/io/KeyValueStore.h"
#include "io/SqliteSleepBudget.h"
#include "io/StoreMemoryCopy.h"

#include <filesystem>
#include <utility>

namespace engine {

namespace kvstore {

namespace {
// `path` as an SQLite URI of a file that nothing changes while it is open.
std::string immutableUri(const std::string& path) {
    std::string uri = "file:";
    for (const char c : path) {
        uri += c == '?'   ? std::string("%3f")
               : c == '#' ? std::string("%23")
               : c == '%' ? std::string("%25")
                          : std::string(1, c);
    }
    return uri + "?immutable=1";
}
}  // namespace

FileState openReadOnly(const std::string& path, sqlite3* memory, Database& out) {
    std::string reason;
    const auto attempt = [&](const std::string& name, int flags) {
        sqlite3* raw = nullptr;
        const int opened =
            sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READONLY | flags, boundedVfsName());
        Database db(raw);
        if (opened != SQLITE_OK) {
            return std::make_pair(FileState::Unavailable, SQLITE_CANTOPEN);
        }
        sqlite3_extended_result_codes(db.get(), 1);
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
        FileState state = quickCheck(db.get(), reason);
        if (state == FileState::Ready) {
            state = loadEntries(db.get(), memory, reason);
        }
        const int code = sqlite3_extended_errcode(db.get()) & 0xff;
        if (state == FileState::Ready) {
            out = std::move(db);
        }
        return std::make_pair(state, code);
    };
    const auto [state, code] = attempt(path, 0);
    std::error_code error;
    const bool hasLog = std::filesystem::file_size(path + "-wal", error) > 0 && !error;
    if (state == FileState::Ready || code == SQLITE_BUSY || code == SQLITE_LOCKED || hasLog) {
        return state;
    }
    return attempt(immutableUri(path), SQLITE_OPEN_URI).first;
}

}  // namespace kvstore

using namespace kvstore;

// The file has been read; its read-only connection goes, since SQLite would share its read-only view of
// the log's index with the writable connection each save tries.
void KeyValueStore::startReadOnly(const std::string& reason) {
    sqlite3_close(m_file);
    m_file = nullptr;
    m_isFileReadOnly = true;
    m_isSaveFailing = true;  // this line stands for the failures until a save goes through
    logPrint(
        LogPriority::Error, kTag,
        "%s: cannot be opened for writing (%s); its progress is read, and saved once writing works again",
        m_filePath.c_str(), reason.c_str());
}

// Read only since launch: each save tries a writable connection, kept once a save goes through.
bool KeyValueStore::writeUnsavedWritable(std::string& reason) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(m_filePath.c_str(), &raw, SQLITE_OPEN_READWRITE, boundedVfsName());
    Database writable(raw);
    if (opened != SQLITE_OK) {
        reason = raw ? sqlite3_errmsg(raw) : "out of memory";
        return false;
    }
    sqlite3_extended_result_codes(writable.get(), 1);
    sqlite3_busy_timeout(writable.get(), kBusyTimeoutMs);
    execute(writable.get(), "PRAGMA journal_mode=WAL");
    execute(writable.get(), "PRAGMA synchronous=FULL");
    m_file = writable.get();
    if (!writeUnsaved(reason)) {
        m_file = nullptr;
        return false;
    }
    m_file = writable.release();
    m_isFileReadOnly = false;
    return true;
}

}  // namespace engine
