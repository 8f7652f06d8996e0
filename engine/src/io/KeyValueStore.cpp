#include "engine/io/KeyValueStore.h"

#include "engine/base/Log.h"

#include <sqlite3.h>
#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

namespace engine {

namespace {
constexpr const char* kTag = "KeyValueStore";
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, value)";
// Another process's lock is waited for this long at most, so that a save never holds up a frame.
constexpr int kBusyTimeoutMs = 5;
// At launch a file that cannot be opened is tried this many times before the store runs in memory.
constexpr int kOpenAttempts = 4;
constexpr auto kOpenRetryDelay = std::chrono::milliseconds(25);
// Text and blob values longer than this stay in the file unread, and are refused at write: the game's own
// are a few bytes.
constexpr int kMaxValueBytes = 1 << 20;
// Values over this size share one budget in the memory copy; shorter ones are always kept.
constexpr int kShortValueBytes = 4096;
constexpr int kMaxLongValuesBytes = 4 << 20;

// SQLite's own retry loops (a read of the log whose lock keeps failing retries 100 times, sleeping up
// to 10 s in all, outside the busy timeout) sleep through the file layer: the store's connections use a
// layer over the default one whose sleeps draw on a budget while a store operation runs, so that one
// failing lock cannot hold a save for minutes. Past the budget, sleeps return at once and the loop ends.
constexpr int kSleepBudgetMicros = kBusyTimeoutMs * 1000;

struct SleepBudget {
    bool isActive = false;
    int leftMicros = 0;
};
thread_local SleepBudget t_sleepBudget;

// The budget of one store operation (an open attempt, a save).
class BudgetScope {
public:
    BudgetScope() : m_outer(t_sleepBudget) { t_sleepBudget = {true, kSleepBudgetMicros}; }
    ~BudgetScope() { t_sleepBudget = m_outer; }
    BudgetScope(const BudgetScope&) = delete;
    BudgetScope& operator=(const BudgetScope&) = delete;

private:
    SleepBudget m_outer;
};

struct BoundedVfs {
    sqlite3_vfs vfs;  // first: SQLite hands this back as the layer
    sqlite3_vfs* base;
    std::string name;
};

int boundedSleep(sqlite3_vfs* vfs, int micros) {
    sqlite3_vfs* base = reinterpret_cast<BoundedVfs*>(vfs)->base;
    SleepBudget& budget = t_sleepBudget;
    if (!budget.isActive) {
        return base->xSleep(base, micros);
    }
    const int slept = std::min(micros, budget.leftMicros);
    budget.leftMicros -= slept;
    if (slept > 0) {
        base->xSleep(base, slept);
    }
    return micros;
}

// The bounded layer over the default one of the moment (tests put fault layers in its place).
const char* boundedVfsName() {
    static std::vector<std::unique_ptr<BoundedVfs>> layers;
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    if (!base) {
        return nullptr;
    }
    for (const auto& layer : layers) {
        if (layer->base == base) {
            return layer->name.c_str();
        }
    }
    auto layer = std::make_unique<BoundedVfs>();
    layer->vfs = *base;
    layer->base = base;
    layer->name = "zentrova-bounded-" + std::to_string(layers.size());
    layer->vfs.zName = layer->name.c_str();
    layer->vfs.pNext = nullptr;
    layer->vfs.xSleep = boundedSleep;
    if (sqlite3_vfs_register(&layer->vfs, 0) != SQLITE_OK) {
        return nullptr;
    }
    layers.push_back(std::move(layer));
    return layers.back()->name.c_str();
}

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

struct StatementCloser {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

bool execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Only these prove that the file is not a sound database; anything else (a lock, a full disk, a read-only
// file, no file handles left) may pass, and the file must be kept as it is.
bool isCorruption(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

enum class FileState { Ready, Corrupt, Unavailable };

// Why `db`'s last call failed, and whether that proves corruption.
FileState failure(sqlite3* db, std::string& reason) {
    reason = db ? sqlite3_errmsg(db) : "out of memory";
    return db && isCorruption(sqlite3_extended_errcode(db)) ? FileState::Corrupt : FileState::Unavailable;
}

// True when the integrity check's report names a page it could not read for a reason other than damage
// ("unable to get the page. error code=266", a read error): it proves nothing about the file.
bool isReadFailure(const std::string& report) {
    const std::string marker = "error code=";
    for (std::size_t at = report.find(marker); at != std::string::npos; at = report.find(marker, at + 1)) {
        const int code = std::atoi(report.c_str() + at + marker.size());
        if (!isCorruption(code)) {
            return true;
        }
    }
    return false;
}

// The integrity check, which reads every page: "ok", proof of damage, or a read that failed.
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

// The size of a text or blob value, read from the record without reading the value; 0 for numbers.
int valueBytes(sqlite3* file, sqlite3_stmt* select, sqlite3_int64 row) {
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
    if (!type || (std::string(type) != "text" && std::string(type) != "blob")) {
        return 0;
    }
    sqlite3_blob* blob = nullptr;
    int bytes = 0;
    if (sqlite3_blob_open(file, "main", "entries", "value", row, 0, &blob) == SQLITE_OK) {
        bytes = sqlite3_blob_bytes(blob);
    }
    sqlite3_blob_close(blob);
    return bytes;
}

// What the memory copy leaves in the file: each value over the size limit (one line each), and the long
// values beyond the budget of the copy as a whole (one line for them all).
class MemoryBudget {
public:
    // True when the value of `bytes` under `key` is kept in memory.
    bool take(const char* key, int bytes) {
        if (bytes > kMaxValueBytes) {
            logPrint(LogPriority::Error, kTag,
                     "'%s': a value of %d bytes, beyond the %d kept in memory; left in the file", key, bytes,
                     kMaxValueBytes);
            return false;
        }
        if (bytes > kShortValueBytes && m_keptBytes + bytes > kMaxLongValuesBytes) {
            ++m_leftValues;
            m_leftBytes += bytes;
            return false;
        }
        m_keptBytes += bytes > kShortValueBytes ? bytes : 0;
        return true;
    }
    void logLeft() const {
        if (m_leftValues > 0) {
            logPrint(
                LogPriority::Error, kTag,
                "%d long values of %lld bytes in all left in the file: the copy in memory keeps at most %d "
                "bytes of values over %d bytes",
                m_leftValues, m_leftBytes, kMaxLongValuesBytes, kShortValueBytes);
        }
    }

private:
    long long m_keptBytes = 0;
    long long m_leftBytes = 0;
    int m_leftValues = 0;
};

// Copies every entry of the file into the memory copy, which is emptied first; values beyond the size
// limit stay in the file only.
FileState loadEntries(sqlite3* file, sqlite3* memory, std::string& reason) {
    execute(memory, "DELETE FROM entries");
    Statement table(prepare(file, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'entries'"));
    if (!table) {
        return failure(file, reason);
    }
    const int found = sqlite3_step(table.get());
    if (found == SQLITE_DONE) {
        return FileState::Ready;  // a new file: the table comes with the first save
    }
    // typeof() leaves the value unread, so that a huge one costs nothing before its size is known.
    Statement select(prepare(file, "SELECT rowid, key, typeof(value) FROM entries"));
    Statement value(prepare(file, "SELECT value FROM entries WHERE rowid = ?1"));
    Statement insert(prepare(memory, "INSERT OR REPLACE INTO entries(key, value) VALUES(?1, ?2)"));
    if (found != SQLITE_ROW || !select || !value || !insert) {
        return failure(file, reason);
    }
    MemoryBudget budget;
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(select.get())) == SQLITE_ROW) {
        const sqlite3_int64 row = sqlite3_column_int64(select.get(), 0);
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1));
        if (!budget.take(key ? key : "", valueBytes(file, select.get(), row))) {
            continue;
        }
        // A row that cannot be read or kept fails the open: skipped, it would read as its default and
        // the next save would write that over it.
        sqlite3_bind_int64(value.get(), 1, row);
        if (sqlite3_step(value.get()) != SQLITE_ROW) {
            return failure(file, reason);
        }
        sqlite3_bind_value(insert.get(), 1, sqlite3_column_value(select.get(), 1));
        sqlite3_bind_value(insert.get(), 2, sqlite3_column_value(value.get(), 0));
        const bool isKept = sqlite3_step(insert.get()) == SQLITE_DONE;
        sqlite3_reset(insert.get());
        sqlite3_reset(value.get());
        if (!isKept) {
            return failure(memory, reason);
        }
    }
    if (result != SQLITE_DONE) {
        return failure(file, reason);
    }
    budget.logLeft();
    return FileState::Ready;
}

// Opens the file and reads it into `memory`. WAL is asked for but not required: a file another
// process reads in rollback mode is still read, and saved to once the reader is gone.
FileState openFile(const std::string& path, sqlite3* memory, Database& out, std::string& reason) {
    // One look at the file: a look that fails (EIO, EACCES) proves nothing about it.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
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

// Opens the file read only and reads it into `memory`, as a full or read-only file system still allows:
// through the log when its index can be had, else, with no log left to read and no lock held by anyone,
// as the unchanging file it then is.
FileState openReadOnly(const std::string& path, sqlite3* memory, Database& out) {
    std::string reason;
    const auto attempt = [&](const std::string& name, int flags) {
        sqlite3* raw = nullptr;
        const int opened =
            sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READONLY | flags, boundedVfsName());
        Database db(raw);
        if (opened != SQLITE_OK) {
            return std::make_pair(FileState::Unavailable, SQLITE_CANTOPEN);
        }
        sqlite3_extended_result_codes(db.get(), 1);
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
        FileState state = quickCheck(db.get(), reason);
        if (state == FileState::Ready) {
            state = loadEntries(db.get(), memory, reason);
        }
        const int code = sqlite3_extended_errcode(db.get()) & 0xff;
        if (state == FileState::Ready) {
            out = std::move(db);
        }
        return std::make_pair(state, code);
    };
    const auto [state, code] = attempt(path, 0);
    std::error_code error;
    const bool hasLog = std::filesystem::file_size(path + "-wal", error) > 0 && !error;
    if (state == FileState::Ready || code == SQLITE_BUSY || code == SQLITE_LOCKED || hasLog) {
        return state;
    }
    std::string uri = "file:";
    for (const char c : path) {
        uri += c == '?'   ? std::string("%3f")
               : c == '#' ? std::string("%23")
               : c == '%' ? std::string("%25")
                          : std::string(1, c);
    }
    return attempt(uri + "?immutable=1", SQLITE_OPEN_URI).first;
}

Database openMemory() {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database db(raw);
    if (opened != SQLITE_OK || !execute(db.get(), kCreateTable)) {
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
            sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            sqlite3_bind_null(statement, index);
            break;
    }
}

void bindKey(sqlite3_stmt* statement, const std::string& key) {
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}
}  // namespace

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

std::string KeyValueStore::folderProblem(const std::string& directory) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(directory, error);
    // SQLite names the journal and the log after the file; a path it cannot take would never be saved to.
    const std::size_t longest = (absolute / kFileName).string().size() + std::strlen("-journal");
    const sqlite3_vfs* files = sqlite3_vfs_find(nullptr);
    const auto limit = static_cast<std::size_t>(files ? files->mxPathname : 512);
    if (longest > limit) {
        return "its path of " + std::to_string(absolute.string().size()) +
               " bytes is too long for the store's files (at most " +
               std::to_string(limit - (longest - absolute.string().size())) + ")";
    }
    return {};
}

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
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(memory.release(), path));
    if (!store->m_statements->complete()) {
        logPrint(LogPriority::Error, kTag, "%s: cannot prepare statements (%s)", path.c_str(),
                 sqlite3_errmsg(store->m_memory));
        return nullptr;
    }
    store->attachFile();
    return store;
}

void KeyValueStore::attachFile() {
    std::string reason;
    bool isMovedAside = false;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        if (attempt > 0) {
            std::this_thread::sleep_for(kOpenRetryDelay);
        }
        const BudgetScope budget;
        Database file;
        const FileState state = openFile(m_filePath, m_memory, file, reason);
        if (state == FileState::Ready) {
            m_file = file.release();
            if (sqlite3_db_readonly(m_file, "main") == 1) {
                startReadOnly("the file or its folder is read only");
            }
            return;
        }
        if (state == FileState::Corrupt && !isMovedAside) {
            std::string movedTo;
            if (!moveAside(m_filePath, movedTo)) {
                reason += ", and it cannot be moved aside";
                break;
            }
            logPrint(LogPriority::Error, kTag, "%s: unreadable (%s); moved to %s, starting a fresh store",
                     m_filePath.c_str(), reason.c_str(), movedTo.c_str());
            isMovedAside = true;
            attempt = -1;
        }
    }
    Database readOnly;
    const BudgetScope budget;
    if (!isMovedAside && openReadOnly(m_filePath, m_memory, readOnly) == FileState::Ready) {
        m_file = readOnly.release();
        startReadOnly(reason);
        return;
    }
    execute(m_memory, "DELETE FROM entries");
    logPrint(LogPriority::Error, kTag,
             "%s: cannot be opened (%s); the file is left as it is and this session runs on the defaults "
             "in memory, saving nothing",
             m_filePath.c_str(), reason.c_str());
}

// The file has been read; its read-only connection goes, since SQLite would share its read-only view of
// the log's index with the writable connection each save tries.
void KeyValueStore::startReadOnly(const std::string& reason) {
    sqlite3_close(m_file);
    m_file = nullptr;
    m_isFileReadOnly = true;
    m_isSaveFailing = true;  // this line stands for the failures until a save goes through
    logPrint(
        LogPriority::Error, kTag,
        "%s: cannot be opened for writing (%s); its progress is read, and saved once writing works again",
        m_filePath.c_str(), reason.c_str());
}

bool KeyValueStore::openInstance(const std::string& directory) {
    instanceSlot() = open(directory);
    return instanceSlot() != nullptr;
}

void KeyValueStore::closeInstance() {
    instanceSlot().reset();
}

void KeyValueStore::retryInstanceSave() {
    KeyValueStore* store = instanceSlot().get();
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

KeyValueStore::KeyValueStore(sqlite3* memory, std::string filePath)
    : m_memory(memory), m_filePath(std::move(filePath)), m_statements(std::make_unique<Statements>()) {
    m_statements->select = prepare(memory, "SELECT value FROM entries WHERE key = ?1");
    m_statements->upsert = prepare(memory, "INSERT OR REPLACE INTO entries(key, value) VALUES(?1, ?2)");
    m_statements->remove = prepare(memory, "DELETE FROM entries WHERE key = ?1");
}

KeyValueStore::~KeyValueStore() {
    m_batchDepth = 0;
    commit();
    m_statements.reset();
    sqlite3_close(m_file);
    sqlite3_close(m_memory);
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
    if (sqlite3_prepare_v2(m_memory,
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
    sqlite3_stmt* statement = value.isNull() ? m_statements->remove : m_statements->upsert;
    sqlite3_reset(statement);
    bindKey(statement, key);
    if (!value.isNull()) {
        bindValue(statement, 2, value);
    }
    const bool isKept = sqlite3_step(statement) == SQLITE_DONE;
    if (!isKept) {
        logPrint(LogPriority::Error, kTag, "%s: cannot keep '%s' in memory (%s)", m_filePath.c_str(),
                 key.c_str(), sqlite3_errmsg(m_memory));
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return isKept;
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
    if (m_unsaved.empty()) {
        return true;
    }
    if (!m_file && !m_isFileReadOnly) {
        return false;  // in memory only: said once at open
    }
    std::string reason;
    const BudgetScope budget;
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

// Read only since launch: each save tries a writable connection, kept once a save goes through.
bool KeyValueStore::writeUnsavedWritable(std::string& reason) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(m_filePath.c_str(), &raw, SQLITE_OPEN_READWRITE, boundedVfsName());
    Database writable(raw);
    if (opened != SQLITE_OK) {
        reason = raw ? sqlite3_errmsg(raw) : "out of memory";
        return false;
    }
    sqlite3_extended_result_codes(writable.get(), 1);
    sqlite3_busy_timeout(writable.get(), kBusyTimeoutMs);
    execute(writable.get(), "PRAGMA journal_mode=WAL");
    execute(writable.get(), "PRAGMA synchronous=FULL");
    m_file = writable.get();
    if (!writeUnsaved(reason)) {
        m_file = nullptr;
        return false;
    }
    m_file = writable.release();
    m_isFileReadOnly = false;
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
