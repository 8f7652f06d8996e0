#pragma once

#include "io/StoreFileCheck.h"
#include "io/StoreSqlite.h"

#include <string>

namespace engine::kvstore {

/// Opens the store's file at `path` for reading and writing (creating it when missing) through the
/// bounded file layer and reads it into `memory`; on Ready the connection goes to `out`, otherwise
/// `reason` says why. WAL is asked for but not required: a file another process reads in rollback mode
/// is still read, and saved to once the reader is gone.
FileState openFile(const std::string& path, sqlite3* memory, Database& out, std::string& reason);

}  // namespace engine::kvstore
