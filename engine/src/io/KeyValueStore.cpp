// The store: opening it on its folder, the process-wide instance, and the reads and writes of the copy in
// memory. Saving is in KeyValueStoreSave.cpp, the read-only fallback in KeyValueStoreReadOnly.cpp.
#include "engine/io/KeyValueStore.h"

#include "engine/base/Log.h"
#include "io/KeyValueStoreReadOnly.h"
#include "io/KeyValueStoreStatements.h"
#include "io/SqliteSleepBudget.h"
#include "io/StoreFileCheck.h"
#include "io/StoreFileOpen.h"
#include "io/StoreMemoryCopy.h"
#include "io/StoreSqlite.h"

#include <sqlite3.h>
#include <cassert>
#include <chrono>
#include <filesystem>
#include <thread>

namespace engine {

using namespace kvstore;

namespace {
// At launch a file that cannot be opened is tried this many times before the store runs in memory.
constexpr int kOpenAttempts = 4;
// Four tries have three pauses between them, 75 ms in all. A file moved aside at the fourth try
// starts a new round, which makes it 150 ms at most.
constexpr auto kOpenRetryDelay = std::chrono::milliseconds(25);

std::unique_ptr<KeyValueStore>& instanceSlot() {
    static std::unique_ptr<KeyValueStore> instance;
    return instance;
}

// Binds `value` as the store keeps it: booleans and ints as integers.
void bindValue(sqlite3_stmt* statement, int index, const Value& value) {
    switch (value.getType()) {
        case Value::Type::Bool:
        case Value::Type::Int:
            sqlite3_bind_int64(statement, index, value.asInt());
            break;
        case Value::Type::Double:
            sqlite3_bind_double(statement, index, value.asDouble());
            break;
        case Value::Type::String: {
            const std::string text = value.asString();
            // SQLite has to make its own copy, since text is gone at the end of this block, before
            // the statement is stepped.
            sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            sqlite3_bind_null(statement, index);
            break;
    }
}
}  // namespace

// Null means that the folder, the copy in memory or its statements could not be had. Trouble with
// the store file itself does not fail the call: attachFile then falls back to reading only, or to
// memory alone.
std::unique_ptr<KeyValueStore> KeyValueStore::open(const std::string& directory) {
    if (const std::string problem = folderProblem(directory); !problem.empty()) {
        logPrint(LogPriority::Error, kTag, "%s: %s", directory.c_str(), problem.c_str());
        return nullptr;
    }
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error || !std::filesystem::is_directory(directory)) {
        logPrint(LogPriority::Error, kTag, "%s: cannot create the folder (%s)", directory.c_str(),
                 error ? error.message().c_str() : "not a folder");
        return nullptr;
    }
    const std::string path = (std::filesystem::path(directory) / kFileName).string();
    Database memory = openMemory();
    if (!memory) {
        logPrint(LogPriority::Error, kTag, "%s: cannot make the copy in memory", path.c_str());
        return nullptr;
    }
    // The store owns the connection from here on and closes it in its destructor.
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(memory.release(), path));
    // The constructor cannot report a statement that failed to prepare, so it is checked here,
    // before any read or write uses one.
    if (!store->m_statements->complete()) {
        logPrint(LogPriority::Error, kTag, "%s: cannot prepare statements (%s)", path.c_str(),
                 sqlite3_errmsg(store->m_memory));
        return nullptr;
    }
    store->attachFile();
    return store;
}

// Tries to open the file for writing, then for reading only, and at last goes on without it. A
// corrupt file is moved aside once, and a fresh store takes its place.
void KeyValueStore::attachFile() {
    std::string reason;
    bool isMovedAside = false;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        if (attempt > 0) {
            std::this_thread::sleep_for(kOpenRetryDelay);
        }
        const SleepBudgetScope budget;
        Database file;
        const FileState state = openFile(m_filePath, m_memory, file, reason);
        if (state == FileState::Ready) {
            m_file = file.release();
            // SQLite may open a write-protected file without an error, so the connection is asked
            // whether it can write.
            if (sqlite3_db_readonly(m_file, "main") == 1) {
                startReadOnly("the file or its folder is read only");
            }
            return;
        }
        // Only the first corrupt file is moved. If its replacement is found corrupt too, that
        // counts as an ordinary failed try, so the loop comes to an end.
        if (state == FileState::Corrupt && !isMovedAside) {
            std::string movedTo;
            if (!moveAside(m_filePath, movedTo)) {
                reason += ", and it cannot be moved aside";
                // The file is still in its place, so the read-only attempt below gets its turn.
                break;
            }
            logPrint(LogPriority::Error, kTag, "%s: unreadable (%s); moved to %s, starting a fresh store",
                     m_filePath.c_str(), reason.c_str(), movedTo.c_str());
            isMovedAside = true;
            // The loop's increment turns this into 0: the fresh store gets all four tries, the
            // first without a pause.
            attempt = -1;
        }
    }
    Database readOnly;
    const SleepBudgetScope budget;
    // After a move the player's old file is no longer at this path, so there is nothing to fall
    // back on.
    if (!isMovedAside && openReadOnly(m_filePath, m_memory, readOnly) == FileState::Ready) {
        m_file = readOnly.release();
        startReadOnly(reason);
        return;
    }
    // The attempts above were handed the copy in memory. It is emptied so that no rows from a
    // failed one remain and reads give the caller's defaults.
    execute(m_memory, "DELETE FROM entries");
    logPrint(LogPriority::Error, kTag,
             "%s: cannot be opened (%s); the file is left as it is and this session runs on the defaults "
             "in memory, saving nothing",
             m_filePath.c_str(), reason.c_str());
}

bool KeyValueStore::openInstance(const std::string& directory) {
    // An earlier instance is replaced even if opening fails, and hasInstance then returns false.
    instanceSlot() = open(directory);
    return instanceSlot() != nullptr;
}

void KeyValueStore::closeInstance() {
    // Runs the destructor, which saves once more. References from getInstance must not be used
    // afterwards.
    instanceSlot().reset();
}

void KeyValueStore::retryInstanceSave() {
    KeyValueStore* store = instanceSlot().get();
    // An open batch is left alone, so that a retry does not save half of it.
    if (store && store->m_batchDepth == 0 && store->hasUnsavedChanges()) {
        store->commit();
    }
}

bool KeyValueStore::hasInstance() {
    return instanceSlot() != nullptr;
}

KeyValueStore& KeyValueStore::getInstance() {
    assert(instanceSlot() && "KeyValueStore::openInstance must succeed before getInstance");
    return *instanceSlot();
}

// The three statements are prepared once and shared by the reads and writes of single keys, so
// each use has to reset them.
KeyValueStore::KeyValueStore(sqlite3* memory, std::string filePath)
    : m_memory(memory), m_filePath(std::move(filePath)), m_statements(std::make_unique<Statements>()) {
    m_statements->select = prepare(memory, "SELECT value FROM entries WHERE key = ?1");
    m_statements->upsert = prepare(memory, "INSERT OR REPLACE INTO entries(key, value) VALUES(?1, ?2)");
    m_statements->remove = prepare(memory, "DELETE FROM entries WHERE key = ?1");
}

KeyValueStore::~KeyValueStore() {
    // A batch still open ends here, so that its changes are part of the last save.
    m_batchDepth = 0;
    commit();
    // The statements must go before their connection: sqlite3_close refuses to close one that
    // still has a prepared statement.
    m_statements.reset();
    sqlite3_close(m_file);
    sqlite3_close(m_memory);
}

// Lists the entries with the type SQLite holds, so a stored bool comes back as the integer 0 or 1.
// If the query cannot be prepared, the map is empty.
ValueMap KeyValueStore::getAllValues(std::size_t maxValueBytes) const {
    ValueMap values;
    sqlite3_stmt* statement = nullptr;
    // typeof() and the rowid leave the bytes of a text unread: it is measured before it is read, so that
    // a huge foreign value costs nothing.
    if (sqlite3_prepare_v2(m_memory,
                           "SELECT rowid, key, typeof(value), CASE WHEN typeof(value) IN ('integer', 'real') "
                           "THEN value END FROM entries ORDER BY key",
                           -1, &statement, nullptr) != SQLITE_OK) {
        return values;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        const std::string type(reinterpret_cast<const char*>(sqlite3_column_text(statement, 2)));
        // Stays null for an entry that is neither a number nor a text.
        Value value;
        if (type == "integer") {
            value = Value(static_cast<int>(sqlite3_column_int64(statement, 3)));
        } else if (type == "real") {
            value = Value(sqlite3_column_double(statement, 3));
        } else if (type == "text") {
            // The query gives no value for a text, only its rowid, through which readText measures
            // it first.
            value = Value(readText(sqlite3_column_int64(statement, 0), maxValueBytes));
        }
        values[key ? key : ""] = value;
    }
    sqlite3_finalize(statement);
    return values;
}

// Opens the value as a blob to learn its size without loading it. With a limit of 100, a text of
// 5000 bytes comes back as "<5000 bytes, not read>", while one of exactly 100 is read. A failed
// open or read gives an empty text.
std::string KeyValueStore::readText(std::int64_t rowid, std::size_t maxValueBytes) const {
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(m_memory, "main", "entries", "value", rowid, 0, &blob) != SQLITE_OK) {
        sqlite3_blob_close(blob);
        return {};
    }
    const auto size = static_cast<std::size_t>(sqlite3_blob_bytes(blob));
    std::string text;
    if (size > maxValueBytes) {
        text = "<" + std::to_string(size) + " bytes, not read>";
    } else {
        text.resize(size);
        if (sqlite3_blob_read(blob, text.data(), static_cast<int>(size), 0) != SQLITE_OK) {
            text.clear();
        }
    }
    sqlite3_blob_close(blob);
    return text;
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) const {
    bool value = defaultValue;
    // The default stays in place unless withValue hands over a row. SQLite converts a value of
    // another type, so a stored 0.5 becomes the integer 0 and reads as false.
    withValue(m_statements->select, key, [&](sqlite3_stmt* s) { value = sqlite3_column_int64(s, 0) != 0; });
    return value;
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) const {
    int value = defaultValue;
    // The default is for a missing key, not for a value of another type: a stored 2.7 reads as 2,
    // and a text that is no number as 0.
    withValue(m_statements->select, key, [&](sqlite3_stmt* s) { value = sqlite3_column_int(s, 0); });
    return value;
}

float KeyValueStore::getFloatForKey(const std::string& key, float defaultValue) const {
    float value = defaultValue;
    withValue(m_statements->select, key,
              [&](sqlite3_stmt* s) { value = static_cast<float>(sqlite3_column_double(s, 0)); });
    return value;
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    std::string value = defaultValue;
    withValue(m_statements->select, key, [&](sqlite3_stmt* s) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        // The length comes from SQLite, not from the first zero byte, so a text with zeros inside
        // is read whole. It is asked for after sqlite3_column_text, which may convert the value
        // and change its size.
        value.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    });
    return value;
}

bool KeyValueStore::hasKey(const std::string& key) const {
    // The empty callback leaves the value unread; only whether a row was found matters.
    return withValue(m_statements->select, key, [](sqlite3_stmt*) {});
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    put(key, Value(value));
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    put(key, Value(value));
}

void KeyValueStore::setFloatForKey(const std::string& key, float value) {
    put(key, Value(value));
}

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    put(key, Value(value));
}

// The one way in for setters and deletion. Memory changes at once and the key is noted as unsaved;
// the file is written by a later save.
void KeyValueStore::put(const std::string& key, const Value& value) {
    // Only texts can be too long; numbers, bools and null count as 0 bytes and pass.
    const std::size_t bytes = value.getType() == Value::Type::String ? value.asString().size() : 0;
    if (bytes > std::size_t{kMaxValueBytes}) {
        // Saved, it would read as the default after a restart.
        logPrint(LogPriority::Error, kTag,
                 "'%s': a value of %zu bytes, beyond the %d the store keeps; not stored", key.c_str(), bytes,
                 kMaxValueBytes);
        return;
    }
    // A write memory did not take is not marked unsaved: the next save would take the missing row for a
    // deletion.
    if (keepInMemory(key, value)) {
        m_unsaved.insert(key);
    }
}

bool KeyValueStore::keepInMemory(const std::string& key, const Value& value) {
    // A null value stands for deletion, which lets deleteValueForKey share the error handling and
    // the unsaved mark with the setters.
    sqlite3_stmt* statement = value.isNull() ? m_statements->remove : m_statements->upsert;
    // SQLite rejects new bindings on a statement that has been stepped and not reset.
    sqlite3_reset(statement);
    bindKey(statement, key);
    if (!value.isNull()) {
        bindValue(statement, 2, value);
    }
    // Neither statement returns rows, so success is SQLITE_DONE and not SQLITE_ROW.
    const bool isKept = sqlite3_step(statement) == SQLITE_DONE;
    if (!isKept) {
        logPrint(LogPriority::Error, kTag, "%s: cannot keep '%s' in memory (%s)", m_filePath.c_str(),
                 key.c_str(), sqlite3_errmsg(m_memory));
    }
    sqlite3_reset(statement);
    // A reset keeps the bindings, so they are cleared to leave nothing of this key and value in
    // the shared statement.
    sqlite3_clear_bindings(statement);
    return isKept;
}

void KeyValueStore::deleteValueForKey(const std::string& key) {
    put(key, Value());
}

// Counts the keys matching a GLOB pattern, which is case-sensitive, whose value is a non-zero
// integer. Bools are stored as integers: with level_1 true, level_2 false and level_3 set to 5,
// the pattern level_* gives 2. Texts and floating-point values are not counted, and a query that
// fails gives 0.
int KeyValueStore::countTrueKeys(const std::string& pattern) const {
    Statement count(prepare(
        m_memory,
        "SELECT count(*) FROM entries WHERE key GLOB ?1 AND typeof(value) = 'integer' AND value != 0"));
    if (!count) {
        return 0;
    }
    bindKey(count.get(), pattern);
    return sqlite3_step(count.get()) == SQLITE_ROW ? sqlite3_column_int(count.get(), 0) : 0;
}

}  // namespace engine
