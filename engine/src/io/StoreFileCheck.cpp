/*
 * Separates damage to a database file from failures that may pass. The openFile function calls
 * lookAtFile before SQLite touches the path, then quickCheck on the open connection; both SQLite
 * errors and codes quoted in the check's report are judged by isCorruption. moveAside needs no
 * connection and works on paths alone.
 */
#include "io/StoreFileCheck.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace engine::kvstore {

// Extended codes keep the primary code in their low byte, so both kinds are accepted: 267 & 0xff
// is 11, SQLITE_CORRUPT, while 266 & 0xff is 10, an I/O error.
bool isCorruption(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

FileState failure(sqlite3* db, std::string& reason) {
    reason = db ? sqlite3_errmsg(db) : "out of memory";
    return db && isCorruption(sqlite3_extended_errcode(db)) ? FileState::Corrupt : FileState::Unavailable;
}

FileState lookAtFile(const std::string& path, std::string& reason) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // A missing file can set `error` as well, so the type is tested first; otherwise a store not
    // yet created would come back as Unavailable.
    if (status.type() != std::filesystem::file_type::not_found) {
        if (error) {
            reason = error.message();
            return FileState::Unavailable;
        }
        if (!std::filesystem::is_regular_file(status)) {
            reason = "not a file";
            return FileState::Corrupt;
        }
    }
    return FileState::Ready;
}

namespace {
// True when the integrity check's report names a page it could not read for a reason other than damage
// ("unable to get the page. error code=266", a read error): it proves nothing about the file.
bool isReadFailure(const std::string& report) {
    const std::string marker = "error code=";
    for (std::size_t at = report.find(marker); at != std::string::npos; at = report.find(marker, at + 1)) {
        const int code = std::atoi(report.c_str() + at + marker.size());
        // One code other than corruption settles it, even beside codes that prove damage. A marker
        // without digits after it reads as 0 and counts as a read failure too.
        if (!isCorruption(code)) {
            return true;
        }
    }
    return false;
}
}  // namespace

FileState quickCheck(sqlite3* db, std::string& reason) {
    Statement check(prepare(db, "PRAGMA quick_check"));
    if (!check) {
        return failure(db, reason);
    }
    const int result = sqlite3_step(check.get());
    if (result != SQLITE_ROW) {
        return failure(db, reason);
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    if (!text || std::string(text) != "ok") {
        const std::string report = text ? text : "";
        reason = "integrity check failed";
        return isReadFailure(report) ? (reason += " on a page it could not read", FileState::Unavailable)
                                     : FileState::Corrupt;
    }
    return FileState::Ready;
}

bool moveAside(const std::string& path, std::string& movedTo) {
    const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    movedTo = path + ".corrupt-" + std::to_string(stamp);
    std::error_code error;
    std::filesystem::rename(path, movedTo, error);
    // A failed rename with nothing left at `path` still goes on, so that stray journal files are
    // moved as well.
    if (error && std::filesystem::exists(path)) {
        return false;
    }
    // SQLite finds these files by the database's name plus the suffix, so they take the new name
    // in the same pattern; left behind, they would sit beside the next database made at `path`.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        if (std::filesystem::exists(path + suffix, ignored)) {
            std::filesystem::rename(path + suffix, movedTo + suffix, ignored);
        }
    }
    return true;
}

}  // namespace engine::kvstore
