// Saving the store: the unsaved writes of the copy in memory committed to the file in one transaction,
// with the growing values other processes saved taken in first.
#include "engine/io/KeyValueStore.h"

#include "engine/base/Log.h"
#include "io/KeyValueStoreStatements.h"
#include "io/SqliteSleepBudget.h"
#include "io/StoreSqlite.h"

#include <sqlite3.h>
#include <cassert>

namespace engine {

using namespace kvstore;

bool KeyValueStore::flush() {
    if (m_batchDepth > 0) {
        return true;
    }
    return commit();
}

bool KeyValueStore::commit() {
    if (m_unsaved.empty()) {
        return true;
    }
    if (!m_file && !m_isFileReadOnly) {
        return false;  // in memory only: said once at open
    }
    std::string reason;
    const SleepBudgetScope budget;
    if (!(m_isFileReadOnly ? writeUnsavedWritable(reason) : writeUnsaved(reason))) {
        if (!m_isSaveFailing) {
            logPrint(LogPriority::Error, kTag,
                     "%s: cannot save (%s); %zu changes are kept in memory and saved at the next write or "
                     "screen change",
                     m_filePath.c_str(), reason.c_str(), m_unsaved.size());
            m_isSaveFailing = true;
        }
        return false;
    }
    if (m_isSaveFailing) {
        logPrint(LogPriority::Info, kTag, "%s: saved again", m_filePath.c_str());
        m_isSaveFailing = false;
    }
    m_unsaved.clear();
    noteGrowingSaved();
    return true;
}

// Every unsaved key in one transaction, copied from memory as stored there; rolled back whole on failure.
bool KeyValueStore::writeUnsaved(std::string& reason) {
    const auto fail = [&] {
        reason = sqlite3_errmsg(m_file);
        if (!sqlite3_get_autocommit(m_file)) {
            execute(m_file, "ROLLBACK");
        }
        return false;
    };
    if (!execute(m_file, "BEGIN IMMEDIATE") || !execute(m_file, kCreateTable)) {
        return fail();
    }
    Statement upsert(prepare(m_file, "INSERT OR REPLACE INTO entries(key, value) VALUES(?1, ?2)"));
    Statement remove(prepare(m_file, "DELETE FROM entries WHERE key = ?1"));
    if (!upsert || !remove) {
        return fail();
    }
    if (!mergeGrowing()) {
        return fail();
    }
    sqlite3_stmt* select = m_statements->select;
    for (const std::string& key : m_unsaved) {
        sqlite3_reset(select);
        bindKey(select, key);
        // Only a read that finds no row is a deletion; any failure of the read fails the save.
        const int found = sqlite3_step(select);
        if (found != SQLITE_ROW && found != SQLITE_DONE) {
            reason = sqlite3_errmsg(m_memory);
            sqlite3_reset(select);
            execute(m_file, "ROLLBACK");
            return false;
        }
        sqlite3_stmt* write = remove.get();
        if (found == SQLITE_ROW) {
            write = upsert.get();
            sqlite3_bind_value(write, 2, sqlite3_column_value(select, 0));
        }
        bindKey(write, key);
        const bool written = sqlite3_step(write) == SQLITE_DONE;
        sqlite3_reset(write);
        sqlite3_reset(select);
        if (!written) {
            return fail();
        }
    }
    sqlite3_clear_bindings(select);
    return execute(m_file, "COMMIT") || fail();
}

// Inside the write transaction: each growing value another process has changed in the file since this
// copy last read or saved it is taken into the copy where it is larger; a value the file still holds as
// this copy knew it stays this copy's to change. When anything came in, the caller reconciles.
bool KeyValueStore::mergeGrowing() {
    if (m_growingPatterns.empty()) {
        return true;
    }
    Statement read(
        prepare(m_file, "SELECT key, value FROM entries WHERE key GLOB ?1 AND typeof(value) = 'integer'"));
    if (!read) {
        return false;
    }
    bool isTaken = false;
    for (const std::string& pattern : m_growingPatterns) {
        sqlite3_reset(read.get());
        bindKey(read.get(), pattern);
        int result = SQLITE_ROW;
        while ((result = sqlite3_step(read.get())) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(read.get(), 0));
            const std::string name(key ? key : "",
                                   static_cast<std::size_t>(sqlite3_column_bytes(read.get(), 0)));
            const std::int64_t saved = sqlite3_column_int64(read.get(), 1);
            const auto known = m_growingSaved.find(name);
            if (known != m_growingSaved.end() && known->second == saved) {
                continue;
            }
            bool isLower = true;
            withValue(m_statements->select, name, [&](sqlite3_stmt* s) {
                isLower = sqlite3_column_type(s, 0) == SQLITE_INTEGER && sqlite3_column_int64(s, 0) < saved;
            });
            if (isLower) {
                if (!keepInMemory(name, Value(static_cast<int>(saved)))) {
                    return false;
                }
                isTaken = true;
            }
        }
        if (result != SQLITE_DONE) {
            return false;
        }
    }
    if (isTaken && m_reconcile) {
        m_reconcile(*this);
    }
    return true;
}

// The growing values as the file now holds them: after a load or a save, the copy's.
void KeyValueStore::noteGrowingSaved() {
    m_growingSaved.clear();
    Statement read(
        prepare(m_memory, "SELECT key, value FROM entries WHERE key GLOB ?1 AND typeof(value) = 'integer'"));
    for (const std::string& pattern : m_growingPatterns) {
        sqlite3_reset(read.get());
        bindKey(read.get(), pattern);
        while (read && sqlite3_step(read.get()) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(read.get(), 0));
            m_growingSaved[key ? key : ""] = sqlite3_column_int64(read.get(), 1);
        }
    }
    // Keys waiting to be saved are not what the file holds.
    for (const std::string& key : m_unsaved) {
        m_growingSaved.erase(key);
    }
}

void KeyValueStore::keepGrowing(std::vector<std::string> patterns,
                                std::function<void(KeyValueStore&)> reconcile) {
    m_growingPatterns = std::move(patterns);
    m_reconcile = std::move(reconcile);
    noteGrowingSaved();
}

KeyValueStore::Batch::Batch(KeyValueStore& store) : m_store(store) {
    ++m_store.m_batchDepth;
}

KeyValueStore::Batch::~Batch() {
    assert(m_store.m_batchDepth > 0 && "batch ended twice");
    if (--m_store.m_batchDepth == 0) {
        m_store.commit();
    }
}

}  // namespace engine
