#pragma once

#include "engine/io/KeyValueStore.h"

#include <sqlite3.h>

namespace engine {

/// The statements on the memory copy that every read and write of the store runs, prepared once.
struct KeyValueStore::Statements {
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;

    ~Statements() {
        for (sqlite3_stmt* statement : {select, upsert, remove}) {
            sqlite3_finalize(statement);
        }
    }
    bool complete() const { return select && upsert && remove; }
};

}  // namespace engine
