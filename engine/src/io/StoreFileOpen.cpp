#include "io/StoreFileOpen.h"

#include "io/SqliteSleepBudget.h"
#include "io/StoreMemoryCopy.h"

namespace engine::kvstore {

FileState openFile(const std::string& path, sqlite3* memory, Database& out, std::string& reason) {
    if (const FileState look = lookAtFile(path, reason); look != FileState::Ready) {
        return look;
    }
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, boundedVfsName());
    Database db(raw);
    if (opened != SQLITE_OK) {
        return failure(db.get(), reason);
    }
    sqlite3_extended_result_codes(db.get(), 1);
    // Until the file has proved sound, closing it must neither fold its log into it nor delete the log:
    // a damaged file goes aside with the log that holds its newest saves.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    if (!execute(db.get(), "PRAGMA journal_mode=WAL") && isCorruption(sqlite3_extended_errcode(db.get()))) {
        return failure(db.get(), reason);
    }
    execute(db.get(), "PRAGMA synchronous=FULL");
    FileState state = quickCheck(db.get(), reason);
    if (state == FileState::Ready) {
        state = loadEntries(db.get(), memory, reason);
    }
    if (state == FileState::Ready) {
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        out = std::move(db);
    }
    return state;
}

}  // namespace engine::kvstore
