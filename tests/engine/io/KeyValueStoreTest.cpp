/*
 * Drives the key-value store through its public calls and judges it by what a later open reads
 * back from the same temporary folder. A typical test writes inside an inner scope, lets the scope
 * end so the store closes, then opens the folder again. Where a crash matters, the writing runs in
 * a forked child that dies, and the parent does the reopening. Where the store must meet or leave
 * rows it did not write, a plain SQLite connection works on the `entries` table directly. Log
 * captures are created before the call they watch, so that its messages are counted.
 */
#include "engine/io/KeyValueStore.h"

#include "TempDirectory.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

using testsupport::TempDirectory;

// Runs `body` in a child process that ends with _exit(0) (or dies inside `body`); returns its wait status.
template <typename Body>
int runInChild(Body body) {
    // The child works on a copy of the parent's memory, so a failed expectation inside `body`
    // would not reach the parent's test result; the parent judges by the wait status and by what
    // is on disk.
    const pid_t child = fork();
    if (child == 0) {
        body();
        // `_exit` skips the destructors of objects the child inherited, such as the parent's
        // temporary folder, and the exit handlers. Locals of `body` itself are already destroyed
        // when it returns.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(KeyValueStoreTest, AbsentKeysGiveTheirDefaults) {
    TempDirectory folder;
    auto store = KeyValueStore::open(folder.path());
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->getBoolForKey("Zentrova_Sound", true));
    EXPECT_FALSE(store->getBoolForKey("Zentrova_IsInGame", false));
    EXPECT_EQ(store->getIntegerForKey("Zentrova_UnlockedStage", 4), 4);
    EXPECT_FLOAT_EQ(store->getFloatForKey("volume", 0.25f), 0.25f);
    EXPECT_EQ(store->getStringForKey("Zentrova_personaIdentifier", ""), "");
    // Asking for a key with a fallback must not store that fallback, so the key is still absent
    // after the reads above.
    EXPECT_FALSE(store->hasKey("Zentrova_Sound"));
}

TEST(KeyValueStoreTest, TypedValuesRoundTripThroughAReopen) {
    TempDirectory folder;
    {
        auto store = KeyValueStore::open(folder.path());
        ASSERT_NE(store, nullptr);
        store->setBoolForKey("Zentrova_Sound", false);
        store->setIntegerForKey("Zentrova_BestScore_1", 5);
        // The second write to a key replaces the first even though 3 is lower than 5: the store
        // keeps the last value, not the best one.
        store->setIntegerForKey("Zentrova_BestScore_1", 3);
        // This is the smallest int, -2147483648. It is written as a difference because 2147483648
        // does not fit in an int, so negating that literal would give a wider type.
        store->setIntegerForKey("negative", -2147483647 - 1);
        store->setFloatForKey("ratio", 0.1f);
        // The explicit length of 11 bytes carries the text past its zero byte: five bytes for the
        // accented word, a space, the zero, a space and three letters. Without it the string would
        // stop after 6 bytes.
        store->setStringForKey("text", std::string("caf\xC3\xA9 \0 end", 11));
        store->setStringForKey("empty", "");
        ASSERT_TRUE(store->flush());
    }
    auto store = KeyValueStore::open(folder.path());
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->getBoolForKey("Zentrova_Sound", true));
    EXPECT_EQ(store->getIntegerForKey("Zentrova_BestScore_1", 0), 3);
    EXPECT_EQ(store->getIntegerForKey("negative", 0), -2147483647 - 1);
    // Compared exactly, not approximately: 0.1f has no exact binary form, so a save that rounded
    // its digits too far would return a neighbouring float.
    EXPECT_EQ(store->getFloatForKey("ratio", 0.0f), 0.1f);
    EXPECT_EQ(store->getStringForKey("text", "x"), std::string("caf\xC3\xA9 \0 end", 11));
    // The fallback "x" tells the two cases apart: a saved empty string comes back as "", while an
    // absent key would give "x".
    EXPECT_EQ(store->getStringForKey("empty", "x"), "");
    EXPECT_TRUE(store->hasKey("empty"));
    store->deleteValueForKey("empty");
    EXPECT_FALSE(store->hasKey("empty"));
}

// A report reads every value; a foreign text of any size is measured, not read, past the limit.
TEST(KeyValueStoreTest, AllValuesLeaveATextPastTheLimitUnread) {
    TempDirectory folder;
    auto store = KeyValueStore::open(folder.path());
    ASSERT_NE(store, nullptr);
    store->setIntegerForKey("count", 7);
    store->setFloatForKey("ratio", 0.5f);
    store->setStringForKey("short", "kept");
    store->setStringForKey("empty", "");
    // 1 << 20 is 1048576 bytes, far past the limit of 1000 used below, while "kept" and the empty
    // text stay under it.
    store->setStringForKey("huge", std::string(1 << 20, 'x'));
    ASSERT_TRUE(store->flush());
    const ValueMap limited = store->getAllValues(1000);
    // The long text still counts as an entry, so the map has five keys; only its content is
    // replaced by a note of its size.
    ASSERT_EQ(limited.size(), 5u);
    EXPECT_EQ(limited.at("count").asInt(), 7);
    EXPECT_FLOAT_EQ(limited.at("ratio").asFloat(), 0.5f);
    EXPECT_EQ(limited.at("short").asString(), "kept");
    EXPECT_EQ(limited.at("empty").asString(), "");
    EXPECT_EQ(limited.at("huge").asString(), "<1048576 bytes, not read>");
    // Without an argument the same call returns the text in full, which shows that the limit
    // shortened the report and not the stored value.
    EXPECT_EQ(store->getAllValues().at("huge").asString().size(), 1u << 20);
}

TEST(KeyValueStoreTest, KeysAndValuesAreNeverSql) {
    TempDirectory folder;
    auto store = KeyValueStore::open(folder.path());
    ASSERT_NE(store, nullptr);
    // The quote after the first letter would end a string literal if the key were pasted into a
    // statement, and the rest would then run as SQL. Passed as data, it is an ordinary key.
    const std::string key = "a'); DROP TABLE entries; --";
    store->setStringForKey(key, "'; DELETE FROM entries; --");
    store->setIntegerForKey("other", 7);
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(store->getStringForKey(key), "'; DELETE FROM entries; --");
    // A second, plain key shows that the table and its other rows outlived the save.
    EXPECT_EQ(store->getIntegerForKey("other"), 7);
}

TEST(KeyValueStoreTest, FlushedValuesSurviveAProcessRestart) {
    TempDirectory folder;
    const int status = runInChild([&] {
        // The store is opened inside the child because an SQLite connection must not be carried
        // across a fork.
        auto store = KeyValueStore::open(folder.path());
        store->setIntegerForKey("Zentrova_UnlockedStage", 17);
        store->flush();
        store->setIntegerForKey("unflushed", 1);
        // Dies without closing: only the flushed write may survive.
        raise(SIGKILL);
    });
    // Had the child returned normally, it would have closed its store on the way out and the check
    // for the unflushed key would mean nothing; the signal shows that it died first.
    ASSERT_TRUE(WIFSIGNALED(status));
    auto store = KeyValueStore::open(folder.path());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getIntegerForKey("Zentrova_UnlockedStage", 4), 17);
    EXPECT_FALSE(store->hasKey("unflushed"));
}

TEST(KeyValueStoreTest, ABatchReachesTheDiskWholeOrNotAtAll) {
    TempDirectory folder;
    const int status = runInChild([&] {
        auto store = KeyValueStore::open(folder.path());
        store->setIntegerForKey("before", 1);
        store->flush();
        {
            KeyValueStore::Batch batch(*store);
            store->setIntegerForKey("Zentrova_UnlockedStage", 5);
            // A flush inside an open batch must not commit the part written so far. With both
            // flushes ignored, the kill leaves "before" on disk and neither batched key.
            store->flush();
            store->setBoolForKey("Zentrova_IsUnlockedStage_1", true);
            store->flush();
            raise(SIGKILL);
        }
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    {
        auto store = KeyValueStore::open(folder.path());
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->getIntegerForKey("before"), 1);
        EXPECT_FALSE(store->hasKey("Zentrova_UnlockedStage"));
        EXPECT_FALSE(store->hasKey("Zentrova_IsUnlockedStage_1"));
        // Declared after the store, the batch is destroyed before it, while the store it refers to
        // still exists. No flush follows, so leaving this scope has to save both values, and the
        // end of the inner batch must not disturb the outer one.
        KeyValueStore::Batch outer(*store);
        {
            KeyValueStore::Batch inner(*store);
            store->setIntegerForKey("Zentrova_UnlockedStage", 5);
        }
        store->setBoolForKey("Zentrova_IsUnlockedStage_1", true);
    }
    auto store = KeyValueStore::open(folder.path());
    EXPECT_EQ(store->getIntegerForKey("Zentrova_UnlockedStage"), 5);
    EXPECT_TRUE(store->getBoolForKey("Zentrova_IsUnlockedStage_1"));
}

TEST(KeyValueStoreTest, ACorruptFileIsMovedAsideAndAFreshStoreStarts) {
    TempDirectory folder;
    const std::string file = folder.path() + "/" + KeyValueStore::kFileName;
    {
        std::ofstream out(file, std::ios::binary);
        // An SQLite database starts with a fixed header text, so 4096 letters cannot be taken for
        // one.
        out << std::string(4096, 'x');
    }
    LogCapture capture;
    auto store = KeyValueStore::open(folder.path());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(capture.count("moved to"), 1);
    EXPECT_EQ(store->getIntegerForKey("Zentrova_UnlockedStage", 4), 4);
    // The replacement has to be a working store on disk, not just a non-null pointer, so a write
    // and its flush are tried too.
    store->setIntegerForKey("Zentrova_UnlockedStage", 6);
    EXPECT_TRUE(store->flush());
    int asideFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        // The search covers the whole folder, so both a missing aside copy and a second one would
        // fail the count of 1.
        asideFiles += entry.path().filename().string().find(".corrupt-") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(asideFiles, 1);
}

TEST(KeyValueStoreTest, ADamagedDatabaseIsRecoveredFrom) {
    TempDirectory folder;
    {
        auto store = KeyValueStore::open(folder.path());
        ASSERT_NE(store, nullptr);
        // 200 values of 100 bytes come to at least 20000 bytes, so the file reaches well beyond
        // the range overwritten below.
        for (int i = 0; i < 200; ++i) {
            store->setStringForKey("key" + std::to_string(i), std::string(100, 'v'));
        }
        ASSERT_TRUE(store->flush());
    }
    const std::string file = folder.path() + "/" + KeyValueStore::kFileName;
    {
        std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
        // Bytes 4112 to 6159 are overwritten. The first 4096 bytes, with the database header, stay
        // intact, so the file still looks like a database and the damage shows only further in.
        io.seekp(4096 + 16);
        io << std::string(2048, '\xff');
    }
    LogCapture capture;
    auto store = KeyValueStore::open(folder.path());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(capture.count("moved to"), 1);
    // The store that opens is a new one: even entries outside the damaged range are not carried
    // over from the old file.
    EXPECT_FALSE(store->hasKey("key0"));
}

// A damaged main file goes aside with its write-ahead log, which holds the newest saves: nothing is
// folded into the broken file or deleted on the way.
TEST(KeyValueStoreTest, ADamagedFileGoesAsideWithItsLog) {
    TempDirectory folder;
    const std::string file = folder.path() + "/" + KeyValueStore::kFileName;
    {
        auto store = KeyValueStore::open(folder.path());
        ASSERT_NE(store, nullptr);
        for (int i = 0; i < 200; ++i) {
            store->setStringForKey("key" + std::to_string(i), std::string(100, 'v'));
        }
        ASSERT_TRUE(store->flush());
    }
    // Another process saves the newest stage and dies before any checkpoint: it is in the log only.
    const int status = runInChild([&] {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        // SQLite normally copies the log into the main file once it has grown enough. Switching
        // that off keeps the insert in the log alone.
        sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "INSERT OR REPLACE INTO entries VALUES('key199', 'newest')", nullptr, nullptr,
                     nullptr);
        // Leaving without `sqlite3_close` is deliberate: closing the last connection would fold
        // the log into the main file and delete it, and there would be nothing to move aside.
        _exit(0);
    });
    ASSERT_TRUE(WIFEXITED(status));
    const std::string log = file + "-wal";
    // Measured before the store opens again, so that the moved log can be compared with it at the
    // end. This call throws if the log does not exist.
    const auto logBytes = std::filesystem::file_size(log);
    ASSERT_GT(logBytes, 0u);
    {
        std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
        io.seekp(4096 + 16);
        io << std::string(2048, '\xff');
    }
    LogCapture capture;
    auto store = KeyValueStore::open(folder.path());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(capture.count("moved to"), 1);
    std::string aside;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().string();
        // The size test guards the subtraction: for a name of 3 characters, size - 4 wraps around
        // to the same value `rfind` returns for "not found", and the name would match wrongly.
        // Otherwise the comparison holds just for names ending in "-wal", the suffix by which
        // SQLite pairs a log with its database.
        if (name.size() > 4 && name.find(".corrupt-") != std::string::npos &&
            name.rfind("-wal") == name.size() - 4) {
            aside = name;
        }
    }
    ASSERT_FALSE(aside.empty()) << "the log was not moved with the file";
    // An equal size shows that the log was neither emptied nor folded into another file before the
    // move.
    EXPECT_EQ(std::filesystem::file_size(aside), logBytes);
}

TEST(KeyValueStoreTest, AFolderInPlaceOfTheFileIsMovedAside) {
    TempDirectory folder;
    // The inner folder makes the obstacle non-empty, so a plain remove would fail on it; it has to
    // be renamed as a whole.
    std::filesystem::create_directories(folder.path() + "/" + KeyValueStore::kFileName + "/inner");
    LogCapture capture;
    auto store = KeyValueStore::open(folder.path());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(capture.count("moved to"), 1);
    store->setBoolForKey("ok", true);
    EXPECT_TRUE(store->flush());
}

// Another program's value, written straight into the file (the store refuses values this long).
void writeForeignText(const std::string& file, const std::string& key, const std::string& text) {
    sqlite3* db = nullptr;
    // A fatal assertion in a helper returns from the helper only. The test that called it goes on,
    // already marked as failed.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO entries VALUES(?1, ?2)", -1, &insert, nullptr),
              SQLITE_OK);
    // SQLITE_STATIC tells SQLite not to copy the bytes, so `key` and `text` must stay alive and
    // unchanged until the statement is finalized. Both are the caller's strings and outlast this
    // function.
    sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    // The statement goes before the connection: `sqlite3_close` refuses to close while a statement
    // is still open.
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

TEST(KeyValueStoreTest, AHugeValueStaysInTheFileUnread) {
    TempDirectory folder;
    const std::string huge(3 << 20, 'h');
    {
        auto store = KeyValueStore::open(folder.path());
        ASSERT_NE(store, nullptr);
        // A value of exactly 1 MiB is still within the limit and must load as usual beside the 3
        // MiB one.
        store->setStringForKey("small", std::string(1 << 20, 's'));
        store->setIntegerForKey("Zentrova_UnlockedStage", 9);
        ASSERT_TRUE(store->flush());
    }
    writeForeignText(folder.path() + "/" + KeyValueStore::kFileName, "foreign", huge);
    LogCapture capture;
    {
        auto store = KeyValueStore::open(folder.path());
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(capture.count("'foreign': a value of 3145728 bytes"), 1);
        // For callers the oversized row counts as absent, both here and in the full listing,
        // although it is still in the file.
        EXPECT_FALSE(store->hasKey("foreign"));
        EXPECT_EQ(store->getAllValues().count("foreign"), 0u);
        EXPECT_EQ(store->getStringForKey("small").size(), std::size_t{1} << 20);
        EXPECT_EQ(store->getIntegerForKey("Zentrova_UnlockedStage"), 9);
        // Saving another key is the risky moment: a row missing from memory must not be taken for
        // a deleted one and removed from the file.
        store->setIntegerForKey("Zentrova_UnlockedStage", 10);
        ASSERT_TRUE(store->flush());
    }
    sqlite3* db = nullptr;
    // The file is read past the store, since the store itself hides this row.
    ASSERT_EQ(sqlite3_open_v2((folder.path() + "/" + KeyValueStore::kFileName).c_str(), &db,
                              SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT length(value) FROM entries WHERE key = 'foreign'", -1, &select,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(select), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(select, 0), static_cast<int>(huge.size())) << "the file keeps it";
    sqlite3_finalize(select);
    sqlite3_close(db);
}

// A folder of exactly `length` bytes below `base` (made of names short enough for any file system).
std::string folderOfLength(const std::string& base, std::size_t length) {
    std::string path = base;
    while (path.size() < length) {
        // The 1 is for the slash. From a base of 30 bytes to a length of 400, the first pass has
        // room for 369 and adds 200 letters, giving 231; the second has room for 168 and lands on
        // 400. With one byte left, only a slash is added, so the length is still exact. A base
        // already long enough comes back unchanged.
        const std::size_t room = length - path.size() - 1;
        path += "/" + std::string(std::min<std::size_t>(room, 200), 'd');
    }
    return path;
}

// SQLite names the journal after the file: the longest folder it can save in is taken, one byte more is
// refused with one line before the folder is made, never a store that saves nothing.
TEST(KeyValueStoreTest, AFolderPathTooLongForTheJournalIsRefused) {
    TempDirectory folder;
    const std::string base = std::filesystem::absolute(folder.path()).string();
    std::size_t longest = 0;
    // Searches for the limit instead of fixing it: it stops at the first length whose successor,
    // one byte longer, is refused.
    for (std::size_t length = 400; length < 600 && longest == 0; ++length) {
        if (!KeyValueStore::folderProblem(folderOfLength(base, length + 1)).empty()) {
            longest = length;
        }
    }
    // Zero means that no limit was found below 600. Exactly 400 would mean that the very first
    // probe was refused, so nothing would show that shorter paths are accepted.
    ASSERT_GT(longest, 400u);
    {
        const std::string path = folderOfLength(base, longest);
        auto store = KeyValueStore::open(path);
        ASSERT_NE(store, nullptr);
        // A non-null store may still be one that keeps its values in memory only, so this is
        // checked before the saves are trusted.
        ASSERT_FALSE(store->isInMemoryOnly());
        store->setIntegerForKey("Zentrova_UnlockedStage", 9);
        {
            KeyValueStore::Batch batch(*store);
            store->setBoolForKey("Zentrova_IsUnlockedStage_5", true);
        }
        EXPECT_TRUE(store->flush()) << "the longest folder taken saves";
        // Closes the file before the same path is opened again, so the value must come from disk.
        store.reset();
        EXPECT_EQ(KeyValueStore::open(path)->getIntegerForKey("Zentrova_UnlockedStage"), 9);
    }
    const std::string tooLong = folderOfLength(base, longest + 1);
    {
        // One byte more, and SQLite itself cannot make its log there.
        std::filesystem::create_directories(tooLong);
        sqlite3* db = nullptr;
        sqlite3_open_v2((tooLong + "/" + KeyValueStore::kFileName).c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        EXPECT_NE(sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE t(x)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        // Both long paths start with the same 200-letter folder, so this removes both trees. The
        // too-long folder must be gone before the refused open, or the last check could not tell
        // whether that open had created it.
        std::filesystem::remove_all(base + "/" + std::string(200, 'd'));
    }
    LogCapture capture;
    EXPECT_EQ(KeyValueStore::open(tooLong), nullptr);
    EXPECT_EQ(capture.count("is too long for the store's files"), 1);
    EXPECT_FALSE(std::filesystem::exists(tooLong));
}

// A value just over the limit is refused at write (saved, it would read as the default after a
// restart); one at the limit is kept and reads back after a restart.
TEST(KeyValueStoreTest, AValueOverTheLimitIsRefusedAtWrite) {
    TempDirectory folder;
    const std::size_t limit = std::size_t{1} << 20;
    {
        auto store = KeyValueStore::open(folder.path());
        ASSERT_NE(store, nullptr);
        store->setStringForKey("at", std::string(limit, 'a'));
        // An earlier value is stored first, so that a refusal which cleared or shortened the entry
        // would be noticed.
        store->setStringForKey("over", "before");
        LogCapture capture;
        store->setStringForKey("over", std::string(limit + 1, 'o'));
        EXPECT_EQ(
            capture.count("'over': a value of 1048577 bytes, beyond the 1048576 the store keeps; not stored"),
            1);
        EXPECT_EQ(store->getStringForKey("over"), "before") << "the refused write changes nothing";
        ASSERT_TRUE(store->flush());
    }
    auto store = KeyValueStore::open(folder.path());
    // Read after a reopen, this shows that the limits for writing and for loading agree: 1048576
    // bytes pass both.
    EXPECT_EQ(store->getStringForKey("at").size(), limit);
    EXPECT_EQ(store->getStringForKey("over"), "before");
}

// Foreign long values share one budget in memory: past it they stay in the file, unread and untouched
// by saves, with one line for them all; short values and numbers are always read.
TEST(KeyValueStoreTest, TheCopyInMemoryIsBoundedAsAWhole) {
    TempDirectory folder;
    const std::size_t budget = std::size_t{4} << 20;
    {
        auto store = KeyValueStore::open(folder.path());
        ASSERT_NE(store, nullptr);
        for (int i = 0; i < 12; ++i) {
            // Each value is exactly at the limit for a single write, so the store accepts all
            // twelve; together they are three times the budget.
            store->setStringForKey("foreign" + std::to_string(i), std::string(std::size_t{1} << 20, 'f'));
        }
        // 4097 bytes is the smallest size that counts against the budget; the 4096-byte value on
        // the next line is short and is loaded regardless.
        store->setStringForKey("long-at-the-edge", std::string(4097, 'e'));
        store->setStringForKey("short", std::string(4096, 's'));
        store->setIntegerForKey("Zentrova_UnlockedStage", 9);
        ASSERT_TRUE(store->flush());
    }
    LogCapture capture;
    {
        auto store = KeyValueStore::open(folder.path());
        ASSERT_NE(store, nullptr);
        std::size_t keptBytes = 0;
        int kept = 0;
        for (const auto& [key, value] : store->getAllValues()) {
            if (key.rfind("foreign", 0) == 0 || key == "long-at-the-edge") {
                keptBytes += value.asString().size();
                ++kept;
            }
        }
        // Four values of 1048576 bytes make exactly 4194304. This relies on the foreign values
        // being taken before "long-at-the-edge": had that one come first, its 4097 bytes and three
        // foreign values would fill 3149825, and a fourth would not fit.
        EXPECT_EQ(keptBytes, budget) << "four foreign values fill it; one byte over 4 KiB no longer fits";
        EXPECT_EQ(kept, 4);
        // Eight foreign values and the 4097-byte one stay unread, yet they share a single log
        // line.
        EXPECT_EQ(capture.count("long values of"), 1);
        EXPECT_EQ(store->getStringForKey("short").size(), 4096u);
        EXPECT_EQ(store->getIntegerForKey("Zentrova_UnlockedStage"), 9);
        store->setIntegerForKey("Zentrova_UnlockedStage", 10);
        ASSERT_TRUE(store->flush());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((folder.path() + "/" + KeyValueStore::kFileName).c_str(), &db,
                              SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT count(*), sum(length(value)) FROM entries WHERE key GLOB 'foreign*'",
                           -1, &select, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(select), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(select, 0), 12) << "the file keeps them all";
    // `length` counts characters for text, which equals bytes here because the values are plain
    // ASCII. The eight rows that were never loaded must still have their full size after the save.
    EXPECT_EQ(sqlite3_column_int64(select, 1), 12 << 20);
    sqlite3_finalize(select);
    sqlite3_close(db);
}

TEST(KeyValueStoreTest, MissingFoldersAreCreated) {
    TempDirectory folder;
    // Two levels are missing, so creating just the last folder would not be enough.
    const std::string nested = folder.path() + "/data/zentrova";
    auto store = KeyValueStore::open(nested);
    ASSERT_NE(store, nullptr);
    // The file exists as soon as the store is open, before anything is saved.
    EXPECT_TRUE(std::filesystem::is_regular_file(nested + "/" + KeyValueStore::kFileName));
    EXPECT_EQ(store->getFilePath(), nested + "/" + KeyValueStore::kFileName);
}

TEST(KeyValueStoreTest, AFolderThatCannotBeMadeIsNullWithALogLine) {
    TempDirectory folder;
    const std::string blocker = folder.path() + "/file";
    // The temporary stream closes at the end of the statement, so a regular file now stands where
    // a folder would be needed, and nothing can be created below it.
    std::ofstream(blocker) << "x";
    LogCapture capture;
    EXPECT_EQ(KeyValueStore::open(blocker + "/store"), nullptr);
    EXPECT_EQ(capture.count("cannot create the folder"), 1);
}

TEST(KeyValueStoreTest, TheProcessWideStoreIsOpenedByTheHost) {
    TempDirectory folder;
    ASSERT_TRUE(KeyValueStore::openInstance(folder.path()));
    EXPECT_TRUE(KeyValueStore::hasInstance());
    KeyValueStore::getInstance().setIntegerForKey("Zentrova_SelectCurrent", 2);
    // There is no flush before this, so closing the shared store has to save the value by itself.
    KeyValueStore::closeInstance();
    EXPECT_FALSE(KeyValueStore::hasInstance());
    ASSERT_TRUE(KeyValueStore::openInstance(folder.path()));
    EXPECT_EQ(KeyValueStore::getInstance().getIntegerForKey("Zentrova_SelectCurrent"), 2);
    // Leaves no shared store open for a later test in the same process.
    KeyValueStore::closeInstance();
}

}  // namespace
}  // namespace engine
