#pragma once

#include "io/StoreFileCheck.h"
#include "io/StoreSqlite.h"

#include <string>

// The store's copy in memory: making it, and filling it from the file within its budget.
namespace engine::kvstore {

/// Text and blob values longer than this, in bytes, stay in the file unread, and are refused at write:
/// the game's own are a few bytes.
constexpr int kMaxValueBytes = 1 << 20;
/// Values over this size, in bytes, share one budget in the memory copy; shorter ones are always kept.
constexpr int kShortValueBytes = 4096;
/// The budget, in bytes, of the values over `kShortValueBytes` in the memory copy.
constexpr int kMaxLongValuesBytes = 4 << 20;

/// A new, empty copy in memory with the store's table; null when SQLite cannot make one.
Database openMemory();

/// Copies every entry of `file` into `memory`, which is emptied first; values over `kMaxValueBytes`
/// and the long values beyond the budget stay in the file only (logged). Any row that cannot be read
/// or kept fails the load, with `reason`.
FileState loadEntries(sqlite3* file, sqlite3* memory, std::string& reason);

}  // namespace engine::kvstore
