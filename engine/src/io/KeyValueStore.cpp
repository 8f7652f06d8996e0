#include "engine/io/KeyValueStore.h"

#include "engine/base/Log.h"

#include <sqlite3.h>
#include <cassert>
#include <chrono>
#include <filesystem>

namespace engine {

namespace {
constexpr const char* kTag = "KeyValueStore";

std::unique_ptr<KeyValueStore>& instanceSlot() {
    static std::unique_ptr<KeyValueStore> instance;
    return instance;
}

// Prepared once per store; every key and value goes through bound parameters.
sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        return nullptr;
    }
    return statement;
}

// Opens the database and proves it is one: settings applied, table present, integrity check passed.
// On failure returns null and leaves the reason in `reason`.
sqlite3* openChecked(const std::string& path, std::string& reason) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        reason = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, value);";
    char* message = nullptr;
    if (sqlite3_exec(db, setup, nullptr, nullptr, &message) != SQLITE_OK) {
        reason = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_stmt* check = prepare(db, "PRAGMA quick_check");
    const bool healthy = check && sqlite3_step(check) == SQLITE_ROW &&
                         std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    if (!healthy) {
        reason = check ? "integrity check failed" : sqlite3_errmsg(db);
    }
    sqlite3_finalize(check);
    if (!healthy) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// Moves the broken file and its journal files out of the way, keeping them for inspection.
bool moveAside(const std::string& path, std::string& movedTo) {
    const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    movedTo = path + ".corrupt-" + std::to_string(stamp);
    std::error_code error;
    std::filesystem::rename(path, movedTo, error);
    if (error && std::filesystem::exists(path)) {
        return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        if (std::filesystem::exists(path + suffix, ignored)) {
            std::filesystem::rename(path + suffix, movedTo + suffix, ignored);
        }
    }
    return true;
}
}  // namespace

struct KeyValueStore::Statements {
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;

    ~Statements() {
        for (sqlite3_stmt* statement : {select, upsert, remove, begin, commit, rollback}) {
            sqlite3_finalize(statement);
        }
    }
    bool complete() const { return select && upsert && remove && begin && commit && rollback; }
};

std::unique_ptr<KeyValueStore> KeyValueStore::open(const std::string& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error || !std::filesystem::is_directory(directory)) {
        logPrint(LogPriority::Error, kTag, "%s: cannot create the folder (%s)", directory.c_str(),
                 error ? error.message().c_str() : "not a folder");
        return nullptr;
    }
    const std::string path = (std::filesystem::path(directory) / kFileName).string();
    std::string reason;
    sqlite3* db = openChecked(path, reason);
    if (!db) {
        std::string movedTo;
        if (!moveAside(path, movedTo)) {
            logPrint(LogPriority::Error, kTag, "%s: unreadable (%s) and cannot be moved aside", path.c_str(),
                     reason.c_str());
            return nullptr;
        }
        logPrint(LogPriority::Error, kTag, "%s: unreadable (%s); moved to %s, starting a fresh store",
                 path.c_str(), reason.c_str(), movedTo.c_str());
        db = openChecked(path, reason);
        if (!db) {
            logPrint(LogPriority::Error, kTag, "%s: cannot start a fresh store (%s)", path.c_str(),
                     reason.c_str());
            return nullptr;
        }
    }
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(db, path));
    if (!store->m_statements->complete()) {
        logPrint(LogPriority::Error, kTag, "%s: cannot prepare statements (%s)", path.c_str(),
                 sqlite3_errmsg(db));
        return nullptr;
    }
    return store;
}

bool KeyValueStore::openInstance(const std::string& directory) {
    instanceSlot() = open(directory);
    return instanceSlot() != nullptr;
}

void KeyValueStore::closeInstance() {
    instanceSlot().reset();
}

bool KeyValueStore::hasInstance() {
    return instanceSlot() != nullptr;
}

KeyValueStore& KeyValueStore::getInstance() {
    assert(instanceSlot() && "KeyValueStore::openInstance must succeed before getInstance");
    return *instanceSlot();
}

KeyValueStore::KeyValueStore(sqlite3* db, std::string filePath)
    : m_db(db), m_filePath(std::move(filePath)), m_statements(std::make_unique<Statements>()) {
    m_statements->select = prepare(db, "SELECT value FROM entries WHERE key = ?1");
    m_statements->upsert = prepare(db, "INSERT OR REPLACE INTO entries(key, value) VALUES(?1, ?2)");
    m_statements->remove = prepare(db, "DELETE FROM entries WHERE key = ?1");
    m_statements->begin = prepare(db, "BEGIN IMMEDIATE");
    m_statements->commit = prepare(db, "COMMIT");
    m_statements->rollback = prepare(db, "ROLLBACK");
}

KeyValueStore::~KeyValueStore() {
    m_batchDepth = 0;
    commit();
    m_statements.reset();
    sqlite3_close(m_db);
}

namespace {
// Runs `statement` for `key` and hands its value column to `read`; false when the key is absent.
template <typename Read>
bool withValue(sqlite3_stmt* statement, const std::string& key, Read read) {
    sqlite3_reset(statement);
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(statement) == SQLITE_ROW;
    if (found) {
        read(statement);
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return found;
}
}  // namespace

ValueMap KeyValueStore::getAllValues(std::size_t maxValueBytes) const {
    ValueMap values;
    sqlite3_stmt* statement = nullptr;
    // typeof() and the rowid leave the bytes of a text unread: it is measured before it is read, so that
    // a huge foreign value costs nothing.
    if (sqlite3_prepare_v2(m_db,
                           "SELECT rowid, key, typeof(value), CASE WHEN typeof(value) IN ('integer', 'real') "
                           "THEN value END FROM entries ORDER BY key",
                           -1, &statement, nullptr) != SQLITE_OK) {
        return values;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        const std::string type(reinterpret_cast<const char*>(sqlite3_column_text(statement, 2)));
        Value value;
        if (type == "integer") {
            value = Value(static_cast<int>(sqlite3_column_int64(statement, 3)));
        } else if (type == "real") {
            value = Value(sqlite3_column_double(statement, 3));
        } else if (type == "text") {
            value = Value(readText(sqlite3_column_int64(statement, 0), maxValueBytes));
        }
        values[key ? key : ""] = value;
    }
    sqlite3_finalize(statement);
    return values;
}

std::string KeyValueStore::readText(std::int64_t rowid, std::size_t maxValueBytes) const {
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(m_db, "main", "entries", "value", rowid, 0, &blob) != SQLITE_OK) {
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
    withValue(m_statements->select, key, [&](sqlite3_stmt* s) { value = sqlite3_column_int64(s, 0) != 0; });
    return value;
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) const {
    int value = defaultValue;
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
        value.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    });
    return value;
}

bool KeyValueStore::hasKey(const std::string& key) const {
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

void KeyValueStore::put(const std::string& key, const Value& value) {
    if (!m_inTransaction) {
        sqlite3_reset(m_statements->begin);
        if (sqlite3_step(m_statements->begin) != SQLITE_DONE) {
            logPrint(LogPriority::Error, kTag, "%s: cannot start a write (%s)", m_filePath.c_str(),
                     sqlite3_errmsg(m_db));
            return;
        }
        m_inTransaction = true;
    }
    sqlite3_stmt* statement = value.isNull() ? m_statements->remove : m_statements->upsert;
    sqlite3_reset(statement);
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    switch (value.getType()) {
        case Value::Type::Bool:
        case Value::Type::Int:
            sqlite3_bind_int64(statement, 2, value.asInt());
            break;
        case Value::Type::Double:
            sqlite3_bind_double(statement, 2, value.asDouble());
            break;
        case Value::Type::String: {
            const std::string text = value.asString();
            sqlite3_bind_text(statement, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            break;
    }
    if (sqlite3_step(statement) != SQLITE_DONE) {
        logPrint(LogPriority::Error, kTag, "%s: cannot write '%s' (%s)", m_filePath.c_str(), key.c_str(),
                 sqlite3_errmsg(m_db));
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

void KeyValueStore::deleteValueForKey(const std::string& key) {
    put(key, Value());
}

bool KeyValueStore::flush() {
    if (m_batchDepth > 0) {
        return true;
    }
    return commit();
}

bool KeyValueStore::commit() {
    if (!m_inTransaction) {
        return true;
    }
    sqlite3_reset(m_statements->commit);
    const bool committed = sqlite3_step(m_statements->commit) == SQLITE_DONE;
    sqlite3_reset(m_statements->commit);
    if (!committed) {
        logPrint(LogPriority::Error, kTag, "%s: commit failed (%s); the writes since the last flush are lost",
                 m_filePath.c_str(), sqlite3_errmsg(m_db));
        sqlite3_reset(m_statements->rollback);
        sqlite3_step(m_statements->rollback);
        sqlite3_reset(m_statements->rollback);
    }
    m_inTransaction = false;
    return committed;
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
