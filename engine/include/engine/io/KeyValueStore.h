#pragma once

#include "engine/base/Value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct sqlite3;

namespace engine {

/// A persistent store of typed values by string key, in an SQLite file with synchronous FULL.
///
/// Writes since the last `flush()` form one open transaction: `flush()` commits it, so after it returns
/// every earlier write is on disk. Inside a `Batch`, flushes wait for the batch to end, which makes the
/// batch's writes one atomic commit. Keys and values are always bound parameters, never SQL text.
/// Use from one thread.
class KeyValueStore {
public:
    /// Name of the database file inside the store's folder.
    static constexpr const char* kFileName = "keyvalue.sqlite";

    /// Opens (or creates) the store in `directory`, creating missing folders. A file that is not a
    /// readable database is moved aside with one log line and a fresh store is started. Null, with one
    /// log line, only when the folder cannot be created or written.
    static std::unique_ptr<KeyValueStore> open(const std::string& directory);
    /// Opens the process-wide store used through `getInstance()` (the host calls this at start-up).
    [[nodiscard]] static bool openInstance(const std::string& directory);
    /// Flushes and closes the process-wide store.
    static void closeInstance();
    /// True when the process-wide store is open.
    static bool hasInstance();
    /// The process-wide store; `openInstance` must have succeeded.
    static KeyValueStore& getInstance();

    /// Flushes (commits pending writes) and closes.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The stored bool, or `defaultValue` when the key is absent.
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    /// The stored int, or `defaultValue` when the key is absent.
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    /// The stored float, or `defaultValue` when the key is absent.
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
    /// The stored string, or `defaultValue` when the key is absent.
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    /// True when a value is stored under `key`.
    bool hasKey(const std::string& key) const;

    /// Stores a bool (durable at the next `flush()`).
    void setBoolForKey(const std::string& key, bool value);
    /// Stores an int (durable at the next `flush()`).
    void setIntegerForKey(const std::string& key, int value);
    /// Stores a float (durable at the next `flush()`).
    void setFloatForKey(const std::string& key, float value);
    /// Stores a string (durable at the next `flush()`).
    void setStringForKey(const std::string& key, const std::string& value);
    /// Every stored key with its value as stored (integers, reals or text), e.g. for a run report. A text
    /// of more than `maxValueBytes` is not read: it reads as "<N bytes, not read>".
    ValueMap getAllValues(std::size_t maxValueBytes = SIZE_MAX) const;
    /// Removes the value of `key` (durable at the next `flush()`).
    void deleteValueForKey(const std::string& key);

    /// Commits every write so far to disk; inside a batch, waits for the batch to end. False with one
    /// log line when the commit fails.
    bool flush();
    /// Full path of the database file.
    const std::string& getFilePath() const { return m_filePath; }

    /// A scope whose writes reach the disk together or not at all: flushes inside it are deferred and
    /// the whole batch is committed when the outermost batch ends.
    class Batch {
    public:
        /// Starts a batch on `store` (batches nest).
        explicit Batch(KeyValueStore& store);
        /// Ends the batch; the outermost one commits.
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        KeyValueStore& m_store;
    };

private:
    struct Statements;

    KeyValueStore(sqlite3* db, std::string filePath);
    void put(const std::string& key, const Value& value);
    bool commit();
    /// The text stored in row `rowid`, or its placeholder when it holds more than `maxValueBytes`.
    std::string readText(std::int64_t rowid, std::size_t maxValueBytes) const;

    sqlite3* m_db = nullptr;
    std::string m_filePath;
    std::unique_ptr<Statements> m_statements;
    bool m_inTransaction = false;
    int m_batchDepth = 0;
};

}  // namespace engine
