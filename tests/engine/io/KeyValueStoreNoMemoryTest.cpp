// An error of the in-memory read while saving (SQLite out of memory) fails the save; it must never be
// taken for a deleted key and delete the player's value from the file. The program gives SQLite an
// allocator that refuses large blocks on demand: reading a long value from the copy needs one.
#include "engine/io/KeyValueStore.h"

#include "TempDirectory.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

namespace {

sqlite3_mem_methods g_default{};
bool g_isRefusingLargeBlocks = false;
constexpr int kLargeBlock = 16384;

void* refusingMalloc(int bytes) {
    return g_isRefusingLargeBlocks && bytes >= kLargeBlock ? nullptr : g_default.xMalloc(bytes);
}

void* refusingRealloc(void* block, int bytes) {
    return g_isRefusingLargeBlocks && bytes >= kLargeBlock ? nullptr : g_default.xRealloc(block, bytes);
}

// Installed before SQLite's first use in this program.
const bool g_isInstalled = [] {
    sqlite3_shutdown();
    sqlite3_config(SQLITE_CONFIG_GETMALLOC, &g_default);
    sqlite3_mem_methods refusing = g_default;
    refusing.xMalloc = refusingMalloc;
    refusing.xRealloc = refusingRealloc;
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &refusing) == SQLITE_OK && sqlite3_initialize() == SQLITE_OK;
}();

}  // namespace

namespace engine {
namespace {

using testsupport::TempDirectory;

TEST(KeyValueStoreNoMemoryTest, AFailedReadOfTheCopyFailsTheSaveAndDeletesNothing) {
    ASSERT_TRUE(g_isInstalled);
    TempDirectory folder;
    const std::string name(100000, 'n');
    {
        auto store = KeyValueStore::open(folder.path());
        ASSERT_NE(store, nullptr);
        store->setStringForKey("Zentrova_personaIdentifier", name);
        store->setIntegerForKey("Zentrova_UnlockedStage", 7);
        ASSERT_TRUE(store->flush());
        store->setStringForKey("Zentrova_personaIdentifier", name + "2");
        g_isRefusingLargeBlocks = true;
        LogCapture capture;
        EXPECT_FALSE(store->flush()) << "the save cannot read the value it writes";
        g_isRefusingLargeBlocks = false;
        EXPECT_TRUE(store->hasUnsavedChanges());
        EXPECT_EQ(capture.count("cannot save"), 1);
    }
    auto store = KeyValueStore::open(folder.path());
    ASSERT_NE(store, nullptr);
    const std::string saved = store->getStringForKey("Zentrova_personaIdentifier");
    EXPECT_TRUE(saved == name + "2") << "the value is saved once memory is back, never deleted; "
                                     << saved.size() << " bytes read back";
    EXPECT_EQ(store->getIntegerForKey("Zentrova_UnlockedStage"), 7);
}

}  // namespace
}  // namespace engine
