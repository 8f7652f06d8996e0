#pragma once

#include "io/StoreSqlite.h"

#include <string>

// Whether the store's file is sound: what proves it damaged, what proves nothing, and moving a damaged
// file out of the way.
namespace engine::kvstore {

/// What an open of the file found: read, proven damaged, or not to be had for now (proving nothing).
enum class FileState { Ready, Corrupt, Unavailable };

/// True for the result codes that prove the file is not a sound database (corrupt, not a database);
/// anything else (a lock, a full disk, a read-only file, no file handles left) may pass, and the file
/// must be kept as it is.
bool isCorruption(int code);

/// Why `db`'s last call failed (into `reason`), and whether that proves corruption.
FileState failure(sqlite3* db, std::string& reason);

/// One look at the file at `path` before SQLite opens it: Corrupt when something other than a file is
/// there, Unavailable when the look itself fails (EIO, EACCES: that proves nothing), Ready otherwise
/// (a file, or nothing yet).
FileState lookAtFile(const std::string& path, std::string& reason);

/// The integrity check, which reads every page: Ready for "ok", Corrupt on proof of damage,
/// Unavailable when a read failed.
FileState quickCheck(sqlite3* db, std::string& reason);

/// Moves the broken file at `path` and its journal files out of the way to `movedTo` (the path with
/// ".corrupt-" and the time in milliseconds), keeping them for inspection. False when the file stays.
bool moveAside(const std::string& path, std::string& movedTo);

}  // namespace engine::kvstore
