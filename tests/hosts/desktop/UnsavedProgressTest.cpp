// The host's autoplay run on a store whose file cannot take the progress: the stage line says so, the
// run ends with its own exit code, and the file keeps the progress it had.
#include <sqlite3.h>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/PrivateUserDefault.h"
#include "DesktopHost.h"
#include "ExitCode.h"
#include "Game/Layers/GameLayer.h"
#include "HostRunFixture.h"
#include "Scenes/GameScene.h"
#include "ScreenOf.h"
#include "StoreFaults.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Scene.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;
using UnsavedProgressTest = HostRunFixture;

enum class Fault { None, LockedAtLaunch, ReadOnlyFile };

struct Case {
    const char* name;
    Fault fault;
    int exitCode;
    // Chooses between the two sets of expected values below: those after stage 4, or those from
    // before the run.
    bool isSaved;
};

// Stages 1 to 3 cleared, as the game saves them.
void saveThreeStages(const HostOptions& options) {
    ASSERT_TRUE(engine::KeyValueStore::openInstance(options.dataDir));
    for (int stage = 1; stage <= 3; ++stage) {
        PrivateUserDefault::setIsUnlockedStage(stage, true);
    }
    // Three cleared stages go with the value 7 here, and the tests below expect each further clear
    // to add one: 8 after stage 4, 9 after stage 5. The best score rises from 3 to 4 and then 5 in
    // the same way.
    PrivateUserDefault::setUnlockedStage(7);
    PrivateUserDefault::setBestScore(1, 3);
    // The host opens the same file itself later, so the shared instance is given up before the
    // fault is set and the run starts.
    engine::KeyValueStore::closeInstance();
}

TEST_F(UnsavedProgressTest, AnUnsavedStageIsToldOnItsLineAndInTheExitCode) {
    const Case cases[] = {
        {"no fault", Fault::None, ExitOk, true},
        {"locked at launch", Fault::LockedAtLaunch, ExitProgressNotSaved, false},
        {"read-only file", Fault::ReadOnlyFile, ExitProgressNotSaved, false},
    };
    for (const Case& c : cases) {
        HostOptions options = headless(c.name);
        saveThreeStages(options);
        options.autoplay = StageRange{4, 4};
        const std::string file = (fs::path(options.dataDir) / engine::KeyValueStore::kFileName).string();
        // Declared outside the host's block so that a fault lasts for the host's whole life, its
        // launch and its destructor included. Each stays empty in a case that does not ask for it.
        std::optional<storefaults::LockHolder> lock;
        std::optional<storefaults::FaultVfs> vfs;
        if (c.fault == Fault::LockedAtLaunch) {
            lock.emplace(file, storefaults::LockHolder::Kind::Exclusive);
            ASSERT_TRUE(lock->isHolding());
        } else if (c.fault == Fault::ReadOnlyFile) {
            vfs.emplace();
            vfs->openReadOnly(true);
        }
        ::testing::internal::CaptureStderr();
        int result = 0;
        {
            DesktopHost host(options);
            result = host.run();
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        // The faults are lifted before the store is opened again for the checks; an exclusive lock
        // still held would get in the way of the test's own reading.
        lock.reset();
        vfs.reset();
        EXPECT_EQ(result, c.exitCode) << c.name << "\n" << err;
        EXPECT_NE(err.find("zentrova: stage 4 cleared"), std::string::npos) << c.name << "\n" << err;
        // Both sides are booleans: the phrase has to be absent exactly when the case counts as
        // saved.
        EXPECT_EQ(err.find("; progress not saved") == std::string::npos, c.isSaved) << c.name << "\n" << err;

        ASSERT_TRUE(engine::KeyValueStore::openInstance(options.dataDir));
        for (int stage = 1; stage <= 3; ++stage) {
            EXPECT_TRUE(PrivateUserDefault::getIsUnlockedStage(stage)) << c.name << ": stage " << stage;
        }
        EXPECT_EQ(PrivateUserDefault::getIsUnlockedStage(4), c.isSaved) << c.name;
        EXPECT_EQ(PrivateUserDefault::getUnlockedStage(), c.isSaved ? 8 : 7) << c.name;
        EXPECT_EQ(PrivateUserDefault::getBestScore(1), c.isSaved ? 4 : 3) << c.name;
        engine::KeyValueStore::closeInstance();
        // A locked or read-only store is not a damaged one, so no file in the folder may have
        // ".corrupt-" in its name after the run.
        for (const auto& entry : fs::directory_iterator(options.dataDir)) {
            EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << c.name;
        }
    }
}

// True from a stage's clear until its game screen is replaced: the frames that save its end.
bool isEndingAStage() {
    // Another kind of screen may be running, or a game screen without its layer; the null checks
    // turn both into false.
    GameScene* game = testsupport::screenOf<GameScene>(engine::Director::getInstance()->getRunningScene());
    return game && game->getGameLayer() && game->getGameLayer()->getIsCleared();
}

TEST_F(UnsavedProgressTest, AStageEndOnAFullDiskIsSavedWholeAtTheScreenChange) {
    HostOptions options = headless("full");
    saveThreeStages(options);
    options.autoplay = StageRange{4, 5};
    storefaults::FaultVfs vfs;
    // The fault's condition reads this by reference and tests it first, so once it is false the
    // Director is no longer asked for a scene. It is cleared before the host's destructor runs,
    // which keeps the fault out of the teardown.
    bool isWatching = true;
    vfs.failWritesWhile(SQLITE_FULL, [&] { return isWatching && isEndingAStage(); });
    engine::LogCapture capture;
    ::testing::internal::CaptureStderr();
    int result = 0;
    {
        DesktopHost host(options);
        result = host.run();
        isWatching = false;
    }
    EXPECT_EQ(capture.count("cannot save"), 2) << "one line for each stage end's failure";
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Without this check, a fault that never applied would let the checks on the stored progress
    // pass and prove nothing.
    EXPECT_GT(vfs.failedWrites(), 0) << "the fault never struck";
    EXPECT_EQ(result, ExitOk) << err;
    EXPECT_EQ(err.find("progress not saved"), std::string::npos) << err;
    ASSERT_TRUE(engine::KeyValueStore::openInstance(options.dataDir));
    for (int stage = 1; stage <= 5; ++stage) {
        EXPECT_TRUE(PrivateUserDefault::getIsUnlockedStage(stage)) << "stage " << stage;
    }
    // Stages 4 and 5 each add one to the 7 and the 3 saved before the run, so the failed writes
    // lost neither stage end.
    EXPECT_EQ(PrivateUserDefault::getUnlockedStage(), 9);
    EXPECT_EQ(PrivateUserDefault::getBestScore(1), 5);
    engine::KeyValueStore::closeInstance();
}

}  // namespace
}  // namespace desktop
