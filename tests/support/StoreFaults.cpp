/*
 * Puts faults under SQLite on demand. FaultVfs registers a copy of the default file layer with its
 * own open and sleep; files opened through it get the method table below, whose entries either
 * fail as the settings in g_state say or hand the call to the base layer's file. Tests change
 * those settings through FaultVfs while databases are open, and must close the databases before it
 * goes, since its destructor frees the state that reads and writes consult. LockHolder is
 * separate: it runs a helper process that takes a real lock, with one pipe to report the lock and
 * another whose closing ends it.
 */
#include "StoreFaults.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cstring>
#include <mutex>
#include <set>

namespace storefaults {

namespace {

// The checks open their databases through the plain layer, whatever the default is.
constexpr const char* kPlainVfs = "unix";

struct FaultState {
    sqlite3_vfs* base = nullptr;
    // SQLite keeps a pointer to the registered layer, so this must stay in place until it is
    // unregistered.
    sqlite3_vfs vfs{};
    std::atomic<int> failCode{SQLITE_OK};
    // A plain field like isFailing below, so failWritesWhile() must not run at the same time as a
    // write.
    int whileCode = SQLITE_OK;
    std::atomic<int> writesLeft{0};
    std::atomic<int> failedWrites{0};
    std::atomic<bool> isReadOnly{false};
    std::function<bool()> isFailing;
    std::atomic<int> shmLockFailures{0};  // log index locks still to fail; negative: all of them
    std::atomic<long long> sleptMicros{0};
    std::atomic<bool> isFailingRereads{false};
    std::mutex readMutex;
    std::set<sqlite3_int64> readOffsets;
};
// A global because the file methods receive only the sqlite3_file, which has no room for a pointer
// to the settings.
FaultState* g_state = nullptr;

// A file of the fault layer: its own header, then the base layer's file.
struct FaultFile {
    // Must come first: SQLite sees the whole object as an sqlite3_file, and asFault() casts it
    // back.
    sqlite3_file header;
    bool isMainDatabase;
    char padding[7];  // the base layer's file stays aligned
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
FaultFile* asFault(sqlite3_file* file) {
    return reinterpret_cast<FaultFile*>(file);
}
sqlite3_file* real(sqlite3_file* file) {
    return asFault(file)->real();
}

// The code this write fails with, or SQLITE_OK to let it through.
int failureNow() {
    // The condition is asked before the countdown, so a write it fails does not use up writesLeft.
    if (g_state->isFailing && g_state->isFailing()) {
        ++g_state->failedWrites;
        return g_state->whileCode;
    }
    const int code = g_state->failCode.load();
    if (code == SQLITE_OK) {
        return SQLITE_OK;
    }
    // With failWrites(SQLITE_FULL, 2) the first two writes pass and bring the count to 0; the
    // third and later ones fail.
    if (g_state->writesLeft.load() > 0) {
        --g_state->writesLeft;
        return SQLITE_OK;
    }
    ++g_state->failedWrites;
    return code;
}

int faultClose(sqlite3_file* f) {
    return real(f)->pMethods->xClose(real(f));
}
int faultRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    // Past the first pages (the header and the schema), a page of the main file read once reads again
    // only while re-reads are let through.
    if (g_state->isFailingRereads.load() && asFault(f)->isMainDatabase && offset >= 8192) {
        std::lock_guard<std::mutex> lock(g_state->readMutex);
        // The first read of offset 12288 enters it and passes, the second finds it there and
        // fails. Only the offset is kept, so main databases open at the same time share the set.
        if (!g_state->readOffsets.insert(offset).second) {
            return SQLITE_IOERR_READ;
        }
    }
    return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
}
// Journal and log writes count here as well as those to the database itself. A failed write leaves
// the base file untouched.
int faultWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    if (const int failure = failureNow(); failure != SQLITE_OK) {
        return failure;
    }
    return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
}
int faultTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return real(f)->pMethods->xTruncate(real(f), size);
}
int faultSync(sqlite3_file* f, int flags) {
    return real(f)->pMethods->xSync(real(f), flags);
}
int faultFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int faultLock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
int faultUnlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int faultCheckReservedLock(sqlite3_file* f, int* isReserved) {
    return real(f)->pMethods->xCheckReservedLock(real(f), isReserved);
}
int faultFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int faultSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int faultDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int faultShmMap(sqlite3_file* f, int region, int size, int isExtending, void volatile** memory) {
    return real(f)->pMethods->xShmMap(real(f), region, size, isExtending, memory);
}
int faultShmLock(sqlite3_file* f, int offset, int count, int flags) {
    // A failing fcntl (ENOLCK, EIO) reads as SQLITE_BUSY in the default layer, as a held lock does.
    if ((flags & SQLITE_SHM_LOCK) != 0) {
        // Takes one failure from a positive count and leaves a negative one as it is; a failed
        // exchange reloads left and tries again. With 2, two locks report busy and the third goes
        // through; with -1 the value stays -1 and locks go on failing. Unlocks skip this block.
        int left = g_state->shmLockFailures.load();
        while (left != 0 &&
               !g_state->shmLockFailures.compare_exchange_weak(left, left > 0 ? left - 1 : left)) {
        }
        if (left != 0) {
            return SQLITE_BUSY;
        }
    }
    return real(f)->pMethods->xShmLock(real(f), offset, count, flags);
}
void faultShmBarrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int faultShmUnmap(sqlite3_file* f, int deleteFlag) {
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}

// Version 2: no memory-mapped reads, so that every write goes through faultWrite.
const sqlite3_io_methods kFaultMethods = {
    2,
    faultClose,
    faultRead,
    faultWrite,
    faultTruncate,
    faultSync,
    faultFileSize,
    faultLock,
    faultUnlock,
    faultCheckReservedLock,
    faultFileControl,
    faultSectorSize,
    faultDeviceCharacteristics,
    faultShmMap,
    faultShmLock,
    faultShmBarrier,
    faultShmUnmap,
    nullptr,
    nullptr,
};

int faultOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    sqlite3_vfs* base = g_state->base;
    // Only the main database is turned read only; journals and logs keep the flags they came with.
    if (g_state->isReadOnly.load() && (flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE)) {
        // What the base layer does when the file may not be written.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    file->pMethods = nullptr;
    asFault(file)->isMainDatabase = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    int opened = base->xOpen(base, name, real(file), flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so the outer file
    // gets methods only if the inner one has them to forward to.
    if (real(file)->pMethods) {
        file->pMethods = &kFaultMethods;
    }
    return opened;
}

// Adds up the time asked for and then really sleeps, so a test can see how long a busy connection
// meant to wait.
int faultSleep(sqlite3_vfs*, int micros) {
    g_state->sleptMicros += micros;
    return g_state->base->xSleep(g_state->base, micros);
}

}  // namespace

LockHolder::LockHolder(const std::string& file, Kind kind) {
    int ready[2];
    int release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) {
        return;
    }
    // The helper compares these words and treats anything but the first two as a reader.
    const char* how = kind == Kind::Exclusive ? "exclusive" : kind == Kind::Writer ? "writer" : "reader";
    m_child = fork();
    if (m_child == 0) {
        if (dup2(release[0], STDIN_FILENO) < 0 || dup2(ready[1], STDOUT_FILENO) < 0) {
            _exit(126);
        }
        // If the child kept the writing end of its own stdin pipe, it would never see that pipe
        // close, and release() would wait forever.
        close(ready[0]);
        close(release[1]);
        execl(ZENTROVA_LOCK_HOLDER, "store_lock_holder", file.c_str(), how, static_cast<char*>(nullptr));
        // Reached only when the helper could not be started. _exit leaves out the exit handlers
        // and buffered output copied from the test program.
        _exit(127);
    }
    // With the parent's copy closed, a helper that dies before reporting ends the read below with
    // 0 bytes instead of blocking it.
    close(ready[1]);
    close(release[0]);
    m_releaseFd = release[1];
    char signal = 0;
    m_isHolding = m_child > 0 && read(ready[0], &signal, 1) == 1;
    close(ready[0]);
}

LockHolder::~LockHolder() {
    release();
}

// The pipe must close before the wait, as that is what makes the helper roll back and exit. Both
// handles are reset to -1, so the destructor may call this again after a test has.
void LockHolder::release() {
    if (m_releaseFd >= 0) {
        close(m_releaseFd);
        m_releaseFd = -1;
    }
    if (m_child > 0) {
        int status = 0;
        waitpid(m_child, &status, 0);
        m_child = -1;
    }
    m_isHolding = false;
}

FaultVfs::FaultVfs() {
    assert(!g_state && "one fault layer at a time");
    g_state = new FaultState;
    g_state->base = sqlite3_vfs_find(nullptr);
    // Operations not replaced below, such as deleting a file, stay the base layer's own functions.
    g_state->vfs = *g_state->base;
    g_state->vfs.zName = "zentrova-fault";
    // SQLite allocates this many bytes for a file, which must hold the header and the base layer's
    // file behind it.
    g_state->vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + g_state->base->szOsFile;
    g_state->vfs.xOpen = faultOpen;
    g_state->vfs.xSleep = faultSleep;
    // The 1 makes it the default, so databases opened without naming a layer come through here.
    sqlite3_vfs_register(&g_state->vfs, 1);
}

FaultVfs::~FaultVfs() {
    sqlite3_vfs_unregister(&g_state->vfs);
    // Unregistering the default leaves SQLite to pick any other layer, so the former one is named
    // again.
    sqlite3_vfs_register(g_state->base, 1);
    delete g_state;
    g_state = nullptr;
}

void FaultVfs::failWrites(int code, int writesLeft) {
    // The count goes in before the code that switches failing on, so a write in between cannot
    // meet an old count.
    g_state->writesLeft = writesLeft;
    g_state->failCode = code;
}

// Ends failWrites() only; a condition set by failWritesWhile() stays until an empty function
// replaces it.
void FaultVfs::allowWrites() {
    g_state->failCode = SQLITE_OK;
}

void FaultVfs::failWritesWhile(int code, std::function<bool()> isFailing) {
    g_state->failCode = SQLITE_OK;
    g_state->whileCode = code;
    g_state->isFailing = std::move(isFailing);
}

void FaultVfs::openReadOnly(bool isReadOnly) {
    g_state->isReadOnly = isReadOnly;
}

void FaultVfs::failRereads(bool isFailing) {
    std::lock_guard<std::mutex> lock(g_state->readMutex);
    // Forgets the pages seen so far, so after a call each page can be read once more before it
    // fails.
    g_state->readOffsets.clear();
    g_state->isFailingRereads = isFailing;
}

void FaultVfs::failShmLocks(int count) {
    g_state->shmLockFailures = count;
}

long long FaultVfs::sleptMicros() const {
    return g_state->sleptMicros.load();
}

int FaultVfs::failedWrites() const {
    return g_state->failedWrites.load();
}

bool useRollbackJournal(const std::string& file) {
    sqlite3* db = nullptr;
    const bool isSwitched =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, kPlainVfs) == SQLITE_OK &&
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
    // SQLite usually hands out a connection even when opening fails, so it is closed in both
    // cases; closing null does nothing.
    sqlite3_close(db);
    return isSwitched;
}

}  // namespace storefaults
