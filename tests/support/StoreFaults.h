#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

// Faults that pass, for tests of the saved store: another process holding its database, and an SQLite
// file layer that fails chosen writes or opens databases read only.
namespace storefaults {

/// Another process holding the database `file` until `release()` or the end of the object.
class LockHolder {
public:
    enum class Kind {
        Exclusive,  ///< `PRAGMA locking_mode=EXCLUSIVE` and a write transaction: no one else reads or
                    ///< writes (it can only be had while no one else has the database open)
        Writer,     ///< a write transaction left open: no one else writes
        Reader,     ///< a plain read transaction; on a database not in WAL mode it keeps writers out
    };
    /// Returns once the other process holds the database (check `isHolding()`).
    LockHolder(const std::string& file, Kind kind);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool isHolding() const { return m_isHolding; }
    /// Ends the other process's hold and waits for it to end.
    void release();

private:
    pid_t m_child = -1;
    int m_releaseFd = -1;
    bool m_isHolding = false;
};

/// An SQLite file layer over the default one, the default itself while the object lives. It lets
/// writes through until told to fail them, and can open databases read only, as a file without write
/// permission opens. One at a time.
class FaultVfs {
public:
    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    /// From now on every write after the next `writesLeft` fails with `code` (SQLITE_FULL: the disk is
    /// full), until `allowWrites()`.
    void failWrites(int code, int writesLeft = 0);
    void allowWrites();
    /// Every write fails with `code` while `isFailing()` says so (asked at each write; empty: never).
    void failWritesWhile(int code, std::function<bool()> isFailing);
    /// Databases opened from now on open read only.
    void openReadOnly(bool isReadOnly);
    /// Writes failed so far.
    int failedWrites() const;
    /// The next `count` locks of the log's index fail as a failing fcntl does (negative: every one,
    /// until told otherwise; 0: none).
    void failShmLocks(int count);
    /// From now on a page of a main database file (past its first two) read a second time fails with
    /// SQLITE_IOERR_READ, as a disk failing under the reader would (false: reads pass again).
    void failRereads(bool isFailing);
    /// Microseconds slept through this layer so far.
    long long sleptMicros() const;
};

/// Switches the closed database `file` from WAL to the rollback journal, as another tool may leave it.
bool useRollbackJournal(const std::string& file);

}  // namespace storefaults
