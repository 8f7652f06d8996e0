// A look at the store's file that fails (EIO, EACCES) proves nothing about it: the healthy file stays
// where it is. This program stands in for `stat` to fail a chosen look at that one file.
#include "engine/io/KeyValueStore.h"

#include "TempDirectory.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

std::string g_watched;  // the file whose looks are counted
int g_looks = 0;        // looks at it so far
int g_failingLook = 0;  // the look that fails (1-based; 0: none)
int g_failingErrno = 0;

}  // namespace

extern "C" int stat(const char* path, struct stat* buffer) {
    using Stat = int (*)(const char*, struct stat*);
    static const auto real = reinterpret_cast<Stat>(dlsym(RTLD_NEXT, "stat"));
    if (!g_watched.empty() && g_watched == path && ++g_looks == g_failingLook) {
        errno = g_failingErrno;
        return -1;
    }
    return real(path, buffer);
}

namespace engine {
namespace {

using testsupport::TempDirectory;

TEST(KeyValueStoreStatTest, AFailedLookAtTheFileNeverMovesItAside) {
    struct Case {
        int failingLook;
        int error;
    };
    for (const Case c : {Case{1, EIO}, Case{2, EIO}, Case{1, EACCES}, Case{2, EACCES}}) {
        const std::string name = "look " + std::to_string(c.failingLook) + " " + std::strerror(c.error);
        TempDirectory folder;
        const std::string file = folder.path() + "/" + KeyValueStore::kFileName;
        {
            auto store = KeyValueStore::open(folder.path());
            ASSERT_NE(store, nullptr);
            store->setIntegerForKey("Zentrova_UnlockedStage", 9);
            ASSERT_TRUE(store->flush());
        }
        g_watched = file;
        g_looks = 0;
        g_failingLook = c.failingLook;
        g_failingErrno = c.error;
        LogCapture capture;
        auto store = KeyValueStore::open(folder.path());
        g_watched.clear();
        ASSERT_NE(store, nullptr) << name;
        EXPECT_EQ(capture.count("moved to"), 0) << name;
        EXPECT_EQ(store->getIntegerForKey("Zentrova_UnlockedStage", 4), 9)
            << name << ": read at the next try";
        store.reset();
        EXPECT_EQ(KeyValueStore::open(folder.path())->getIntegerForKey("Zentrova_UnlockedStage"), 9) << name;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << name;
        }
    }
}

}  // namespace
}  // namespace engine
