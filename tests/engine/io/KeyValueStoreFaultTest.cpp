// The store under faults that pass: another process holding the database, a full disk, a read-only
// file, too few file handles. Progress is saved the way the game saves it (a cleared mark, the open
// count and the score in one batch); after every fault the file must hold every stage cleared before
// it and no stage opened without its mark, and nothing may be moved aside.
#include "engine/io/KeyValueStore.h"

#include "StoreFaults.h"
#include "TempDirectory.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHarness.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {
namespace {

using storefaults::FaultVfs;
using storefaults::LockHolder;
using testsupport::TempDirectory;

// Keys the game screen writes; readFile and endStage must use the same ones or the checks would
// read defaults.
constexpr const char* kUnlocked = "Zentrova_UnlockedStage";
constexpr const char* kBestScore = "Zentrova_BestScore_1";
constexpr const char* kInGame = "Zentrova_IsInGame";
// The open count when its key is absent. Clearing a new stage adds one, so stages 1 to 3 bring it
// to 7 and stage 4 to 8.
constexpr int kFirstOpen = 4;

// The prefix is 25 characters long; readFile cuts exactly that many to get the stage number back.
std::string markKey(int stage) {
    return "Zentrova_IsUnlockedStage_" + std::to_string(stage);
}

// What the file holds, read by a connection of its own that bypasses the fault layer.
struct Progress {
    // Same default as endStage uses, so a file without the row reads as untouched progress.
    int unlocked = kFirstOpen;
    std::set<int> cleared;
    int bestScore = 0;
};

// Gives nullopt when the file cannot be opened, has no readable entries table or fails partway; an
// empty table gives the defaults.
std::optional<Progress> readFile(const std::string& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, "unix") != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, so it is closed here too; closing
        // null does nothing.
        sqlite3_close(db);
        return std::nullopt;
    }
    sqlite3_stmt* select = nullptr;
    std::optional<Progress> progress;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM entries", -1, &select, nullptr) == SQLITE_OK) {
        progress.emplace();
        int result = SQLITE_ROW;
        while ((result = sqlite3_step(select)) == SQLITE_ROW) {
            // Copied into a string at once, because the column's text is valid only until the next
            // step.
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            const int value = sqlite3_column_int(select, 1);
            if (key == kUnlocked) {
                progress->unlocked = value;
            } else if (key == kBestScore) {
                progress->bestScore = value;
            } else if (key.rfind("Zentrova_IsUnlockedStage_", 0) == 0 && value != 0) {
                // A mark stored as 0 is not counted as cleared. For "Zentrova_IsUnlockedStage_12"
                // the rest after 25 characters is "12".
                progress->cleared.insert(std::stoi(key.substr(25)));
            }
        }
        // Any end other than SQLITE_DONE means rows may be missing, and a partial set must not
        // pass for the whole file.
        if (result != SQLITE_DONE) {
            progress.reset();
        }
    }
    // Finalized before the close, since sqlite3_close refuses a connection that still has a
    // statement; a null statement is accepted.
    sqlite3_finalize(select);
    sqlite3_close(db);
    return progress;
}

// The end of a stage as the game screen saves it: one batch, each write flushed on its own.
void endStage(KeyValueStore& store, int stage, const std::function<void()>& between = {}) {
    // Lives to the end of the function, so the flushes below stay inside it and the mark, count
    // and score are committed together.
    KeyValueStore::Batch batch(store);
    if (!store.getBoolForKey(markKey(stage))) {
        store.setBoolForKey(markKey(stage), true);
        store.flush();
        if (between) {
            between();
        }
        store.setIntegerForKey(kUnlocked, store.getIntegerForKey(kUnlocked, kFirstOpen) + 1);
        store.flush();
    }
    // The score is the number of stages opened beyond the first four, and it is only ever raised.
    const int progress = store.getIntegerForKey(kUnlocked, kFirstOpen) - kFirstOpen;
    if (progress > store.getIntegerForKey(kBestScore, 0)) {
        store.setIntegerForKey(kBestScore, progress);
        store.flush();
    }
}

// Counts error records under the store's own tag; warnings and other tags are left out. The tests
// expect one line per fault, however many saves failed during it.
int errorLines(const LogCapture& capture) {
    int count = 0;
    for (const LogRecord& record : capture.records()) {
        count += record.priority == LogPriority::Error && record.tag == "KeyValueStore" ? 1 : 0;
    }
    return count;
}

// Starts each test from a file with stages 1 to 3 cleared, open count 7 and best score 3, written
// before any fault is switched on.
class KeyValueStoreFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogToStderr(false);
        m_file = m_folder.path() + "/" + KeyValueStore::kFileName;
        auto store = KeyValueStore::open(m_folder.path());
        ASSERT_NE(store, nullptr);
        for (int stage = 1; stage <= 3; ++stage) {
            endStage(*store, stage);
        }
        ASSERT_FALSE(store->hasUnsavedChanges());
    }

    // The setting outlives the test object, so it is put back for whatever runs next in the
    // process.
    void TearDown() override { setLogToStderr(true); }

    // The file keeps its rules and holds at least the stages in `cleared`; nothing was moved aside.
    void expectSound(const std::set<int>& cleared) const {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        const std::optional<Progress> progress = readFile(m_file);
        ASSERT_TRUE(progress.has_value()) << "the file cannot be read";
        // A lower bound: extra stages are accepted, because some faults let a later batch through.
        // Tests that need the exact state also compare the open count.
        for (int stage : cleared) {
            EXPECT_TRUE(progress->cleared.count(stage)) << "stage " << stage << " was lost";
        }
        // Catches a half-saved batch in either direction: with three marks the count must be 7,
        // with four it must be 8.
        EXPECT_EQ(progress->unlocked, kFirstOpen + static_cast<int>(progress->cleared.size()))
            << "the open count does not match the cleared marks";
        EXPECT_EQ(progress->bestScore, static_cast<int>(progress->cleared.size()));
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.path())) {
            EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
                << entry.path() << " was moved aside";
        }
    }

    // Declared before the folder, so it is built first and destroyed last.
    FaultVfs m_vfs;
    TempDirectory m_folder;
    std::string m_file;
};

// An exclusive lock keeps even reads out, so the store cannot load the progress and runs on
// defaults for the whole session, without ever writing them.
TEST_F(KeyValueStoreFaultTest, ALockHeldByAnotherProcessAtLaunchLeavesTheFileAlone) {
    LockHolder lock(m_file, LockHolder::Kind::Exclusive);
    ASSERT_TRUE(lock.isHolding());
    LogCapture capture;
    {
        auto store = KeyValueStore::open(m_folder.path());
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->isInMemoryOnly());
        EXPECT_EQ(store->getIntegerForKey(kUnlocked, kFirstOpen), kFirstOpen) << "defaults in memory";
        // In memory this makes the open count 5 and the score 1, against 7 and 3 in the file.
        endStage(*store, 1);
        store->setBoolForKey(kInGame, false);
        EXPECT_FALSE(store->flush());
        EXPECT_TRUE(store->hasUnsavedChanges());
        lock.release();
        // Saving the session's defaults now would wipe the file's progress.
        store->setBoolForKey(kInGame, true);
        EXPECT_FALSE(store->flush());
    }
    // Counted after the store has closed, so two refused flushes and the close together may log
    // one line.
    EXPECT_EQ(errorLines(capture), 1);
    expectSound({1, 2, 3});
    auto store = KeyValueStore::open(m_folder.path());
    EXPECT_EQ(store->getIntegerForKey(kUnlocked, 0), 7) << "the next launch finds the progress";
    // The key was set twice in the locked session; its absence shows that none of that session was
    // written.
    EXPECT_FALSE(store->hasKey(kInGame));
}

// With a rollback journal a reader's shared lock blocks a commit but not other readers, so the
// store loads normally and only its saves fail. In WAL mode the reader would not block the writer,
// hence the switch first.
TEST_F(KeyValueStoreFaultTest, AReaderHoldingANonWalDatabaseAtLaunchDelaysTheSaveOnly) {
    ASSERT_TRUE(storefaults::useRollbackJournal(m_file));
    LockHolder reader(m_file, LockHolder::Kind::Reader);
    ASSERT_TRUE(reader.isHolding());
    LogCapture capture;
    {
        auto store = KeyValueStore::open(m_folder.path());
        ASSERT_NE(store, nullptr);
        EXPECT_FALSE(store->isInMemoryOnly());
        EXPECT_EQ(store->getIntegerForKey(kUnlocked, 0), 7) << "the file is read";
        endStage(*store, 4);
        EXPECT_TRUE(store->hasUnsavedChanges());
        store->setBoolForKey(kInGame, false);
        EXPECT_FALSE(store->flush());
        expectSound({1, 2, 3});
        // expectSound would accept a fourth stage, so the exact count shows that nothing was
        // committed yet.
        EXPECT_EQ(readFile(m_file)->unlocked, 7);
        reader.release();
        // Only this key is set after the release, yet the flush must also carry the mark, count
        // and score left over from stage 4.
        store->setBoolForKey(kInGame, true);
        EXPECT_TRUE(store->flush()) << "the next write saves the whole end of stage";
        EXPECT_FALSE(store->hasUnsavedChanges());
    }
    EXPECT_EQ(errorLines(capture), 1);
    expectSound({1, 2, 3, 4});
    EXPECT_EQ(readFile(m_file)->unlocked, 8);
}

TEST_F(KeyValueStoreFaultTest, AFullDiskAtLaunchKeepsTheProgressReadable) {
    m_vfs.failWrites(SQLITE_FULL);
    LogCapture capture;
    {
        auto store = KeyValueStore::open(m_folder.path());
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->getIntegerForKey(kUnlocked, 0), 7);
        // Three batches pile up unsaved; the count in memory reaches 10 while the file stays at 7.
        for (int stage = 4; stage <= 6; ++stage) {
            endStage(*store, stage);
            store->setBoolForKey(kInGame, false);
            EXPECT_FALSE(store->flush());
        }
        expectSound({1, 2, 3});
        EXPECT_EQ(readFile(m_file)->unlocked, 7);
        // No flush follows, so closing the store at the end of the scope has to save stages 4 to
        // 6.
        m_vfs.allowWrites();
    }
    // Shows that the fault was really met and the test did not pass on a working disk.
    EXPECT_GT(m_vfs.failedWrites(), 0);
    EXPECT_EQ(errorLines(capture), 1) << "one line for the whole episode";
    expectSound({1, 2, 3, 4, 5, 6});
}

TEST_F(KeyValueStoreFaultTest, AReadOnlyFileIsReadAndNeverWritten) {
    m_vfs.openReadOnly(true);
    LogCapture capture;
    {
        auto store = KeyValueStore::open(m_folder.path());
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->getIntegerForKey(kUnlocked, 0), 7);
        endStage(*store, 4);
        EXPECT_EQ(store->getIntegerForKey(kUnlocked, 0), 8) << "the session goes on with its progress";
        for (int write = 0; write < 5; ++write) {
            // The value alternates, so each round differs from the one before and has something to
            // save.
            store->setBoolForKey(kInGame, write % 2 == 0);
            EXPECT_FALSE(store->flush());
        }
        EXPECT_TRUE(store->hasUnsavedChanges());
    }
    EXPECT_EQ(errorLines(capture), 1);
    m_vfs.openReadOnly(false);
    expectSound({1, 2, 3});
    EXPECT_EQ(readFile(m_file)->unlocked, 7);
}

// A real file system that cannot take writes at launch, in a child with a mount namespace of its own:
// a read-only remount of the folder, or a 256 KB tmpfs filled to its last block. The progress is read,
// the stage end waits in memory, and it is saved once writing works again.
enum class Unwritable { ReadOnlyRemount, FullFileSystem };

// The child's steps, each with its own exit code so that a failure names the step.
int runOnUnwritable(Unwritable kind, const std::string& folder) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return 77;  // no mount namespace here (not root): skipped
    }
    const int before = readFile(folder + "/" + KeyValueStore::kFileName)->unlocked;
    // A clean store: no log and no index of it left by that read.
    std::error_code ignored;
    std::filesystem::remove(folder + "/" + KeyValueStore::kFileName + "-shm", ignored);
    std::filesystem::remove(folder + "/" + KeyValueStore::kFileName + "-wal", ignored);
    std::string place = folder;
    const std::string filler = folder + "/tmpfs/filler";
    if (kind == Unwritable::ReadOnlyRemount) {
        if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            return 10;
        }
    } else {
        place = folder + "/tmpfs";
        std::filesystem::create_directory(place);
        if (mount("tmpfs", place.c_str(), "tmpfs", 0, "size=256k") != 0) {
            return 10;
        }
        std::filesystem::copy_file(folder + "/" + KeyValueStore::kFileName,
                                   place + "/" + KeyValueStore::kFileName);
        FILE* out = std::fopen(filler.c_str(), "wb");
        const std::string block(4096, 'f');
        while (out && std::fwrite(block.data(), 1, block.size(), out) == block.size() &&
               std::fflush(out) == 0) {
        }
        if (out) {
            std::fclose(out);
        }
    }
    LogCapture capture;
    auto store = KeyValueStore::open(place);
    if (!store || store->getIntegerForKey(kUnlocked, 0) != before) {
        return 11;  // the progress was not read
    }
    endStage(*store, before - kFirstOpen + 1);
    if (!store->hasUnsavedChanges() || store->flush()) {
        return 12;
    }
    if (kind == Unwritable::ReadOnlyRemount) {
        if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND, nullptr) != 0) {
            return 13;
        }
    } else {
        std::filesystem::remove(filler);
    }
    store->setBoolForKey(kInGame, false);
    if (!store->flush() || store->hasUnsavedChanges()) {
        return 14;  // not saved once writing works again
    }
    store.reset();
    if (errorLines(capture) != 1) {
        return 15;
    }
    auto reopened = KeyValueStore::open(place);
    return reopened && reopened->getIntegerForKey(kUnlocked, 0) == before + 1 && !reopened->isInMemoryOnly()
               ? 0
               : 16;
}

TEST_F(KeyValueStoreFaultTest, AnUnwritableFileSystemAtLaunchKeepsTheProgressReadable) {
    for (const Unwritable kind : {Unwritable::ReadOnlyRemount, Unwritable::FullFileSystem}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            _exit(runOnUnwritable(kind, m_folder.path()));
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        if (WEXITSTATUS(status) == 77) {
            GTEST_SKIP() << "no mount namespace";
        }
        EXPECT_EQ(WEXITSTATUS(status), 0) << "case " << static_cast<int>(kind);
    }
    expectSound({1, 2, 3, 4});
}

// A lock of the log's index that keeps failing (an fcntl answering ENOLCK or EIO) holds a save no longer
// than the store's wait, inside SQLite's own retry loop too: the save fails, is kept and lands once the
// lock works again. A failure that clears inside the loop's window costs nothing.
TEST_F(KeyValueStoreFaultTest, AFailingLockHoldsASaveNoLongerThanItsWait) {
    constexpr long long kWaitMicros = 5000;
    LogCapture capture;
    {
        auto store = KeyValueStore::open(m_folder.path());
        ASSERT_NE(store, nullptr);
        m_vfs.failShmLocks(3);
        endStage(*store, 4);
        EXPECT_FALSE(store->hasUnsavedChanges()) << "three failures are within the retries";
        m_vfs.failShmLocks(-1);
        for (int save = 0; save < 3; ++save) {
            const long long before = m_vfs.sleptMicros();
            if (save == 0) {
                endStage(*store, 5);
            } else {
                store->setBoolForKey(kInGame, save % 2 == 0);
                EXPECT_FALSE(store->flush());
            }
            EXPECT_TRUE(store->hasUnsavedChanges());
            EXPECT_LE(m_vfs.sleptMicros() - before, kWaitMicros) << "save " << save;
        }
        m_vfs.failShmLocks(0);
        EXPECT_TRUE(store->flush());
    }
    EXPECT_EQ(errorLines(capture), 1);
    expectSound({1, 2, 3, 4, 5});
}

// Pages that cannot be read at open (the disk fails under the reader) fail the open: they prove no
// damage, so nothing is moved aside, and no value is skipped to read as its default and be saved over.
// Values larger than the page cache are read more than once, and every page's second reading fails.
TEST_F(KeyValueStoreFaultTest, AValueThatCannotBeReadAtOpenFailsTheOpen) {
    {
        auto store = KeyValueStore::open(m_folder.path());
        ASSERT_NE(store, nullptr);
        for (int i = 0; i < 4; ++i) {
            store->setStringForKey("long" + std::to_string(i), std::string(900000, 'l'));
        }
        ASSERT_TRUE(store->flush());
    }
    m_vfs.failRereads(true);
    LogCapture capture;
    {
        auto store = KeyValueStore::open(m_folder.path());
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->isInMemoryOnly()) << "an open that lost a value must not pass";
        endStage(*store, 4);
        EXPECT_FALSE(store->flush());
    }
    m_vfs.failRereads(false);
    EXPECT_EQ(errorLines(capture), 1);
    expectSound({1, 2, 3});
    auto store = KeyValueStore::open(m_folder.path());
    EXPECT_EQ(store->getStringForKey("long3").size(), 900000u);
}

// In a child with `spare` file handles left: the store opens, saves a stage end and closes.
TEST_F(KeyValueStoreFaultTest, TooFewFileHandlesNeverCostTheProgress) {
    // From no spare handle to four, so opening or saving can run out at different points.
    for (int spare = 0; spare <= 4; ++spare) {
        // The limit is lowered in a child because an ordinary process cannot raise its hard limit
        // again.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Every handle below the limit taken, then `spare` of them given back.
            int highest = 2;
            for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
                highest = std::max(highest, std::stoi(entry.path().filename().string()));
            }
            // The limit is one above the highest descriptor allowed: if 9 is the highest open, it
            // becomes 10.
            const rlim_t limit = static_cast<rlim_t>(highest + 1);
            const rlimit handles{limit, limit};
            if (setrlimit(RLIMIT_NOFILE, &handles) != 0) {
                _exit(2);
            }
            std::vector<int> taken;
            // dup takes the lowest free number, so this fills every gap until the limit makes it
            // fail.
            for (int fd = dup(0); fd >= 0; fd = dup(0)) {
                taken.push_back(fd);
            }
            for (int i = 0; i < spare && !taken.empty(); ++i) {
                close(taken.back());
                taken.pop_back();
            }
            setLogToStderr(false);
            auto store = KeyValueStore::open(m_folder.path());
            if (!store) {
                // Even with no handle to spare, open must return a store; null fails the test
                // through the exit code.
                _exit(3);
            }
            // A different stage per round, 4 to 8, since endStage skips the mark and count of a
            // stage an earlier round managed to save.
            endStage(*store, 4 + spare);
            // _exit runs no destructors, so the store is closed by hand to include its last save.
            store.reset();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << spare << " spare handles: " << status;
        // Whether this round's stage landed depends on the handles left; if it did, its count and
        // score must be there too.
        expectSound({1, 2, 3});
    }
    // Once handles are back, the next launch finds the progress and can save.
    auto store = KeyValueStore::open(m_folder.path());
    ASSERT_FALSE(store->isInMemoryOnly());
    EXPECT_GE(store->getIntegerForKey(kUnlocked, 0), 7);
}

// A real full disk as the kernel gives it: in a child whose files may not grow past `limit` bytes, writes
// beyond it fail (EFBIG, SIGXFSZ ignored); the child opens the store, saves three stage ends and closes.
TEST_F(KeyValueStoreFaultTest, AFileSizeLimitNeverCostsTheProgress) {
    const auto fileSize = static_cast<rlim_t>(std::filesystem::file_size(m_file));
    // Nearly no room, no growth past the present size, and 4096 bytes of growth. The limit holds
    // for each file the child writes, journal files included.
    for (const rlim_t limit : {rlim_t{1}, fileSize, fileSize + 4096}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // By default the signal would kill the child and the parent's WIFEXITED check would
            // fail.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit size{limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &size) != 0) {
                _exit(2);
            }
            setLogToStderr(false);
            auto store = KeyValueStore::open(m_folder.path());
            if (!store) {
                _exit(3);
            }
            for (int stage = 4; stage <= 6; ++stage) {
                endStage(*store, stage);
            }
            store.reset();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "limit " << limit << ": " << status;
        expectSound({1, 2, 3});
    }
    auto store = KeyValueStore::open(m_folder.path());
    ASSERT_FALSE(store->isInMemoryOnly());
    EXPECT_GE(store->getIntegerForKey(kUnlocked, 0), 7);
}

// One fault and one way of retrying; the name becomes part of the test's name.
struct WriteFaultCase {
    const char* name;
    int failAfterWrites;  // for a full disk: writes let through before the first failure; -1: a lock
    bool isRetriedByScreenChange;
};

class EndOfStageFaultTest : public KeyValueStoreFaultTest,
                            public ::testing::WithParamInterface<WriteFaultCase> {};

TEST_P(EndOfStageFaultTest, TheBatchLandsWholeAtTheRetry) {
    const WriteFaultCase& c = GetParam();
    // The process-wide store is used because retryInstanceSave works on that one.
    ASSERT_TRUE(KeyValueStore::openInstance(m_folder.path()));
    KeyValueStore& store = KeyValueStore::getInstance();
    LogCapture capture;
    std::optional<LockHolder> lock;
    if (c.failAfterWrites < 0) {
        // Taken after the store has opened, so the progress is loaded and only saving is blocked.
        lock.emplace(m_file, LockHolder::Kind::Writer);
        ASSERT_TRUE(lock->isHolding());
    } else {
        // Letting 0, 1 or 2 writes through makes the commit fail at different depths, and what was
        // already written must not count.
        m_vfs.failWrites(SQLITE_FULL, c.failAfterWrites);
    }
    endStage(store, 4);
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_EQ(store.getIntegerForKey(kUnlocked, 0), 8) << "the game reads its progress from memory";
    // A second batch joins the unsaved first, so the retry has to bring the count to 9 and the
    // score to 5.
    endStage(store, 5);
    // Resetting an empty optional does nothing, so these two lines end either kind of fault.
    lock.reset();
    m_vfs.allowWrites();
    expectSound({1, 2, 3});
    EXPECT_EQ(readFile(m_file)->unlocked, 7) << "nothing of the failed batches is on disk";
    if (c.isRetriedByScreenChange) {
        KeyValueStore::retryInstanceSave();
    } else {
        store.setBoolForKey(kInGame, false);
        store.flush();
    }
    // Checked before closing, so the save is the retry's work and not the close's.
    EXPECT_FALSE(store.hasUnsavedChanges());
    KeyValueStore::closeInstance();
    EXPECT_EQ(errorLines(capture), 1);
    expectSound({1, 2, 3, 4, 5});
}

INSTANTIATE_TEST_SUITE_P(Faults, EndOfStageFaultTest,
                         ::testing::Values(WriteFaultCase{"LockNextWrite", -1, false},
                                           WriteFaultCase{"LockScreenChange", -1, true},
                                           WriteFaultCase{"FullDiskFirstWrite", 0, false},
                                           WriteFaultCase{"FullDiskSecondWrite", 1, true},
                                           WriteFaultCase{"FullDiskThirdWrite", 2, false}),
                         [](const ::testing::TestParamInfo<WriteFaultCase>& info) {
                             return info.param.name;
                         });

TEST_F(KeyValueStoreFaultTest, ALockReleasedInsideTheBatchStillSavesItWhole) {
    auto store = KeyValueStore::open(m_folder.path());
    std::optional<LockHolder> lock;
    lock.emplace(m_file, LockHolder::Kind::Writer);
    ASSERT_TRUE(lock->isHolding());
    // The lock is still held at the mark's flush and gone before the count and score are set.
    endStage(*store, 4, [&] { lock.reset(); });
    // Already saved when the batch ended, before the store is closed.
    EXPECT_FALSE(store->hasUnsavedChanges());
    store.reset();
    expectSound({1, 2, 3, 4});
}

TEST_F(KeyValueStoreFaultTest, AFailedSaveIsTriedAgainAtTheNextScreenChange) {
    HeadlessHarness harness;
    Director* director = Director::getInstance();
    director->runWithScene(Scene::create());
    ASSERT_TRUE(KeyValueStore::openInstance(m_folder.path()));
    m_vfs.failWrites(SQLITE_FULL);
    endStage(KeyValueStore::getInstance(), 4);
    m_vfs.allowWrites();
    harness.step(3);
    EXPECT_TRUE(KeyValueStore::getInstance().hasUnsavedChanges()) << "frames alone do not touch the file";
    // The step that follows carries out the scene change, and with it the retry; the three frames
    // before it must leave the save pending.
    director->replaceScene(Scene::create());
    harness.step(1);
    EXPECT_FALSE(KeyValueStore::getInstance().hasUnsavedChanges());
    expectSound({1, 2, 3, 4});
    KeyValueStore::closeInstance();
}

}  // namespace
}  // namespace engine
