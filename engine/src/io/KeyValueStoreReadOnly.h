#pragma once

#include "io/StoreFileCheck.h"
#include "io/StoreSqlite.h"

#include <string>

namespace engine::kvstore {

/// Opens the store's file at `path` read only and reads it into `memory`, as a full or read-only file
/// system still allows: through the log when its index can be had, else, with no log left to read and
/// no lock held by anyone, as the unchanging file it then is. On Ready the connection goes to `out`.
FileState openReadOnly(const std::string& path, sqlite3* memory, Database& out);

}  // namespace engine::kvstore
