#pragma once

#include "engine/base/Value.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct sqlite3;

namespace engine {

/// A persistent store of typed values by string key, in an SQLite file with synchronous FULL.
///
/// Every value is read from the file once, at open, into a copy in memory that serves every read and
/// takes every write at once, so that the game never reads a default because the file is busy. The copy
/// is bounded: a text or blob value over 1 MiB stays in the file, unread, with one log line, and is
/// refused at write; values over 4 KiB share 4 MiB, the rest of them staying in the file, unread, with
/// one log line for them all. The writes not yet saved are committed together by `flush()`, in one
/// transaction: all of them or none. Inside a `Batch`, flushes wait for the batch to end. A commit that
/// fails (another process holds the lock, the disk is full, the file is read only) keeps its writes for
/// the next `flush()` or `retryInstanceSave()` and logs one line per failure episode; the main thread
/// waits at most a few milliseconds for a lock, SQLite's own retry loops included (their sleeps draw on
/// a budget per save).
/// Keys and values are always bound parameters, never SQL text. Use from one thread.
class KeyValueStore {
public:
    /// Name of the database file inside the store's folder.
    static constexpr const char* kFileName = "keyvalue.sqlite";

    /// Opens (or creates) the store in `directory`, creating missing folders. A file proven not to be a
    /// sound database (SQLite reports it corrupt or not a database, its quick check fails, or it is not a
    /// file) is moved aside with its log and index, with one log line, and a fresh store is started. A
    /// file that cannot be opened or read for any other reason (a failed look at it, a page that cannot
    /// be read) is tried again for about a tenth of a second; one that can then be read but not written
    /// (a read-only or full file system) is read, with one log line, and each save tries to write it
    /// again; otherwise it is left untouched: the store runs on its defaults in memory for the session,
    /// with one log line, and saves nothing. Null,
    /// with one log line, only when the folder cannot be created or its path is too long (`folderProblem`).
    static std::unique_ptr<KeyValueStore> open(const std::string& directory);
    /// Why no store can live in `directory` (its path too long for the database's journal and log
    /// names); empty when one can. Looks at the path only.
    static std::string folderProblem(const std::string& directory);
    /// Opens the process-wide store used through `getInstance()` (the host calls this at start-up).
    [[nodiscard]] static bool openInstance(const std::string& directory);
    /// Flushes and closes the process-wide store.
    static void closeInstance();
    /// Saves what an earlier flush of the process-wide store could not, if anything waits and no batch
    /// is open; the director calls it at every screen change.
    static void retryInstanceSave();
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
    /// How many keys matching the SQLite GLOB `pattern` hold a nonzero integer (a true bool).
    int countTrueKeys(const std::string& pattern) const;

    /// Makes the integer values of the keys matching the SQLite GLOB `patterns` grow only, whichever copy
    /// of the file saves last (another process on the same folder): every save, inside its write
    /// transaction, reads those keys from the file again, and each value another copy has changed since
    /// this one last read or saved it is taken in where it is larger than this copy's (or missing here),
    /// so that a stale copy neither lowers nor deletes it; this copy's own changes to values the file
    /// still holds as it knew them are saved as made. When anything was taken in, `reconcile` may adjust
    /// the copy through the setters (it must not flush) before the writes go.
    void keepGrowing(std::vector<std::string> patterns, std::function<void(KeyValueStore&)> reconcile);
    /// True once `keepGrowing` has been called.
    bool isKeepingGrowing() const { return !m_growingPatterns.empty(); }

    /// Commits every write not yet saved to disk, in one transaction; inside a batch, waits for the batch
    /// to end. False when they could not be saved: they stay waiting for the next try.
    bool flush();
    /// True while writes wait in memory that the file does not have (a save failed, or the store runs
    /// in memory only).
    bool hasUnsavedChanges() const { return !m_unsaved.empty(); }
    /// True when the file could not be opened: the store runs on its defaults in memory and saves nothing.
    bool isInMemoryOnly() const { return m_file == nullptr && !m_isFileReadOnly; }
    /// Full path of the database file.
    const std::string& getFilePath() const { return m_filePath; }

    /// A scope whose writes reach the disk together or not at all: flushes inside it are deferred and
    /// the whole batch is committed when the outermost batch ends (or, when that fails, with a later
    /// flush).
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

    KeyValueStore(sqlite3* memory, std::string filePath);
    void attachFile();
    void startReadOnly(const std::string& reason);
    void put(const std::string& key, const Value& value);
    bool keepInMemory(const std::string& key, const Value& value);
    bool commit();
    bool writeUnsaved(std::string& reason);
    bool writeUnsavedWritable(std::string& reason);
    bool mergeGrowing();
    void noteGrowingSaved();
    /// The text stored in row `rowid`, or its placeholder when it holds more than `maxValueBytes`.
    std::string readText(std::int64_t rowid, std::size_t maxValueBytes) const;

    sqlite3* m_memory = nullptr;  // the values of the session, every read and write
    sqlite3* m_file = nullptr;    // the file they are saved to; null when it could not be opened for writing
    std::string m_filePath;
    std::unique_ptr<Statements> m_statements;
    std::set<std::string> m_unsaved;  // keys written in memory and not yet committed to the file
    std::vector<std::string> m_growingPatterns;
    std::function<void(KeyValueStore&)> m_reconcile;
    std::map<std::string, std::int64_t>
        m_growingSaved;             // the growing values the file held when last read or saved
    bool m_isFileReadOnly = false;  // opened read only at launch: each save tries a writable connection
    bool m_isSaveFailing = false;   // a failure episode is on: its one line has been logged
    int m_batchDepth = 0;
};

}  // namespace engine
