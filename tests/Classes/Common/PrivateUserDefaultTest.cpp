/*
 * Checks the typed accessors of PrivateUserDefault against the process-wide KeyValueStore behind
 * them: defaults, key names, value types, and what remains after a reopen, a process end or a save
 * by a second store on the same folder. The tests that touch stored values first make a
 * TemporaryStore, so none sees another's values; the accessors take no store argument and work on
 * whichever instance is open. Values go in through the accessors and come back either through them
 * or straight from the KeyValueStore under a literal key, which pins the saved format as well as
 * the round trip.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Common/PrivateUserDefault.h"
#include "GameTestSupport.h"
#include "engine/io/KeyValueStore.h"

namespace {

TEST(PrivateUserDefault, FreshStoreReadsTheDefaults) {
    gametest::TemporaryStore store;
    EXPECT_TRUE(PrivateUserDefault::getSound());
    EXPECT_EQ(PrivateUserDefault::getBestScore(1), 0);
    // With no stage unlocked the counter already reads 4, the base that the progress sum in the
    // last test subtracts again.
    EXPECT_EQ(PrivateUserDefault::getUnlockedStage(), 4);
    for (int stage = 1; stage <= 200; ++stage) {
        EXPECT_FALSE(PrivateUserDefault::getIsUnlockedStage(stage)) << stage;
    }
    EXPECT_FALSE(PrivateUserDefault::getIsInGame());
    EXPECT_EQ(PrivateUserDefault::getSelectCurrentPage(), 0);
    EXPECT_FALSE(PrivateUserDefault::getInitialLaunch());
    EXPECT_EQ(PrivateUserDefault::getUUID(), "");
}

// Runs without a TemporaryStore, since only names are built here and no value is read or written.
TEST(PrivateUserDefault, KeysCarryTheProductPrefixAndUnpaddedNumbers) {
    EXPECT_EQ(PrivateUserDefault::getKeyName("Sound"), "Zentrova_Sound");
    EXPECT_EQ(PrivateUserDefault::getKeyName("IsUnlockedStage_%d", 7), "Zentrova_IsUnlockedStage_7");
    EXPECT_EQ(PrivateUserDefault::getKeyName("IsUnlockedStage_%d", 12), "Zentrova_IsUnlockedStage_12");
    EXPECT_EQ(PrivateUserDefault::getKeyName("IsUnlockedStage_%d", 120), "Zentrova_IsUnlockedStage_120");
    EXPECT_EQ(PrivateUserDefault::getKeyName("BestScore_%d", -3), "Zentrova_BestScore_-3");
}

// Each named accessor writes the key and type the store is read back with.
TEST(PrivateUserDefault, NamedAccessorsUseTheirKeysAndTypes) {
    gametest::TemporaryStore store;
    engine::KeyValueStore& kv = engine::KeyValueStore::getInstance();
    PrivateUserDefault::setSound(false);
    PrivateUserDefault::setBestScore(1, 9);
    PrivateUserDefault::setUnlockedStage(17);
    PrivateUserDefault::setIsUnlockedStage(7, true);
    PrivateUserDefault::setIsUnlockedStage(120, true);
    PrivateUserDefault::setIsInGame(true);
    PrivateUserDefault::setSelectCurrentPage(3);
    PrivateUserDefault::setInitialLaunch(true);
    PrivateUserDefault::setUUID("persona-1");

    // The fallback given to each read differs from the value written, so a missing key cannot
    // pass: Sound was set to false and falls back to true, BestScore_1 was set to 9 and falls back
    // to 0.
    EXPECT_FALSE(kv.getBoolForKey("Zentrova_Sound", true));
    EXPECT_EQ(kv.getIntegerForKey("Zentrova_BestScore_1", 0), 9);
    EXPECT_EQ(kv.getIntegerForKey("Zentrova_UnlockedStage", 0), 17);
    EXPECT_TRUE(kv.getBoolForKey("Zentrova_IsUnlockedStage_7", false));
    EXPECT_TRUE(kv.getBoolForKey("Zentrova_IsUnlockedStage_120", false));
    EXPECT_FALSE(kv.hasKey("Zentrova_IsUnlockedStage_007"));
    EXPECT_TRUE(kv.getBoolForKey("Zentrova_IsInGame", false));
    // The key has no "Page" although the accessor's name does. Saved files depend on the key, so
    // it must not be changed to match; the same goes for the UUID's key below.
    EXPECT_EQ(kv.getIntegerForKey("Zentrova_SelectCurrent", 0), 3);
    EXPECT_TRUE(kv.getBoolForKey("Zentrova_InitialLaunch", false));
    EXPECT_EQ(kv.getStringForKey("Zentrova_personaIdentifier", ""), "persona-1");
    EXPECT_FALSE(PrivateUserDefault::getIsUnlockedStage(8));
}

TEST(PrivateUserDefault, TypedAccessRoundTrips) {
    gametest::TemporaryStore store;
    // The text is wrapped in std::string because a bare literal is a const char*, which overload
    // resolution would rather turn into a bool than into a std::string.
    PrivateUserDefault::setValue("Zentrova_Text", std::string("a b"));
    PrivateUserDefault::setValue("Zentrova_Flag", true);
    PrivateUserDefault::setValue("Zentrova_Count", -42);
    PrivateUserDefault::setValue("Zentrova_Ratio", 0.25f);
    EXPECT_EQ(PrivateUserDefault::getValue("Zentrova_Text", std::string("x")), "a b");
    EXPECT_TRUE(PrivateUserDefault::getValue("Zentrova_Flag", false));
    EXPECT_EQ(PrivateUserDefault::getValue("Zentrova_Count", 0), -42);
    EXPECT_FLOAT_EQ(PrivateUserDefault::getValue("Zentrova_Ratio", 1.0f), 0.25f);
    EXPECT_EQ(PrivateUserDefault::getValue("Zentrova_Absent", std::string("fallback")), "fallback");
    EXPECT_FLOAT_EQ(PrivateUserDefault::getValue("Zentrova_Absent", 1.5f), 1.5f);
}

// The setter does not keep the maximum: 3 after 5 leaves 3. A caller that wants the best score
// must compare before it writes, as the stage end in the last test does.
TEST(PrivateUserDefault, SetBestScoreStoresWhatItIsGiven) {
    gametest::TemporaryStore store;
    PrivateUserDefault::setBestScore(1, 5);
    PrivateUserDefault::setBestScore(1, 3);
    EXPECT_EQ(PrivateUserDefault::getBestScore(1), 3);
}

// The child writes and leaves without closing the store, as a killed process would: only flushed
// writes can reach the parent.
TEST(PrivateUserDefault, EveryWriteSurvivesAProcessEnd) {
    gametest::TemporaryStore store;
    // The parent's instance is closed before the fork, so the child inherits no open store and
    // opens its own. The folder stays, because the TemporaryStore object still holds it.
    engine::KeyValueStore::closeInstance();

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit code, 2 for a store that did not open and 0 once all
    // writes were made. Leaving by _exit skips the destructors, so the child does not delete the
    // folder the parent is about to read.
    if (child == 0) {
        if (!engine::KeyValueStore::openInstance(store.getDirectory())) {
            ::_exit(2);
        }
        PrivateUserDefault::setSound(false);
        PrivateUserDefault::setBestScore(1, 12);
        PrivateUserDefault::setUnlockedStage(16);
        PrivateUserDefault::setIsUnlockedStage(12, true);
        PrivateUserDefault::setIsInGame(true);
        PrivateUserDefault::setSelectCurrentPage(9);
        PrivateUserDefault::setUUID("after-restart");
        ::_exit(0);
    }
    int status = 0;
    // Waiting for the child first means that its writes are finished before the parent opens the
    // folder; exit code 0 proves that it got past the last of them.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    ASSERT_TRUE(engine::KeyValueStore::openInstance(store.getDirectory()));
    EXPECT_FALSE(PrivateUserDefault::getSound());
    EXPECT_EQ(PrivateUserDefault::getBestScore(1), 12);
    EXPECT_EQ(PrivateUserDefault::getUnlockedStage(), 16);
    EXPECT_TRUE(PrivateUserDefault::getIsUnlockedStage(12));
    EXPECT_FALSE(PrivateUserDefault::getIsUnlockedStage(11));
    EXPECT_TRUE(PrivateUserDefault::getIsInGame());
    EXPECT_EQ(PrivateUserDefault::getSelectCurrentPage(), 9);
    EXPECT_EQ(PrivateUserDefault::getUUID(), "after-restart");
}

TEST(PrivateUserDefault, ValuesSurviveClosingAndReopening) {
    gametest::TemporaryStore store;
    PrivateUserDefault::setSound(false);
    PrivateUserDefault::setUnlockedStage(5);
    store.reopen();
    EXPECT_FALSE(PrivateUserDefault::getSound());
    EXPECT_EQ(PrivateUserDefault::getUnlockedStage(), 5);
}

}  // namespace

// Another copy of the game on the same folder: its progress saved since this copy read the file is
// taken in, never undone, whichever stages each cleared; this copy's own lowering of a value stays.
TEST(PrivateUserDefault, AnotherCopysProgressIsKeptWhenThisOneSavesLast) {
    // One order of events: the stages this copy clears through the accessors, those the other
    // store saves before that, and the union expected at the end. For {1, 2, 3} and {5, 6, 7} that
    // is six stages, so a counter of 4 + 6 = 10 and a best score of 6.
    struct Case {
        const char* name;
        std::vector<int> thisCopy;
        std::vector<int> otherCopy;
        std::vector<int> cleared;
    };
    const Case cases[] = {
        {"fewer stages saved last",
         {1, 2, 3},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"other stages", {1, 2, 3}, {5, 6, 7}, {1, 2, 3, 5, 6, 7}},
        {"more stages saved last", {1, 2, 3, 4, 5}, {2}, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        gametest::TemporaryStore store;
        PrivateUserDefault::getSound();  // this copy has read the fresh file
        {
            // A second store beside the process-wide one, which the accessors go on using. It
            // flushes before the loop below starts, so this copy is the one that saves last.
            auto other = engine::KeyValueStore::open(store.getDirectory());
            ASSERT_NE(other, nullptr);
            for (int stage : c.otherCopy) {
                other->setBoolForKey(PrivateUserDefault::getKeyName("IsUnlockedStage_%d", stage), true);
            }
            other->setIntegerForKey("Zentrova_UnlockedStage", 4 + static_cast<int>(c.otherCopy.size()));
            other->setIntegerForKey("Zentrova_BestScore_1", static_cast<int>(c.otherCopy.size()));
            ASSERT_TRUE(other->flush());
        }
        for (int stage : c.thisCopy) {
            // A stage end as the game screen saves it.
            engine::KeyValueStore::Batch batch(engine::KeyValueStore::getInstance());
            // The counter rises only for a stage not yet unlocked, so a stage cleared in both
            // copies counts once: with 1 to 10 saved by the other copy and 1 to 3 cleared here it
            // must end at 14, not 17.
            if (!PrivateUserDefault::getIsUnlockedStage(stage)) {
                PrivateUserDefault::setIsUnlockedStage(stage, true);
                PrivateUserDefault::setUnlockedStage(PrivateUserDefault::getUnlockedStage() + 1);
            }
            const int progress = PrivateUserDefault::getUnlockedStage() - 4;
            if (progress > PrivateUserDefault::getBestScore(1)) {
                PrivateUserDefault::setBestScore(1, progress);
            }
        }
        const int count = static_cast<int>(c.cleared.size());
        EXPECT_EQ(PrivateUserDefault::getUnlockedStage(), 4 + count) << c.name << ": in this copy too";
        store.reopen();
        // Goes past 10, the highest stage in the cases, so that stages nobody cleared are checked
        // to be still locked.
        for (int stage = 1; stage <= 20; ++stage) {
            const bool isCleared = std::count(c.cleared.begin(), c.cleared.end(), stage) > 0;
            EXPECT_EQ(PrivateUserDefault::getIsUnlockedStage(stage), isCleared) << c.name << ": " << stage;
        }
        EXPECT_EQ(PrivateUserDefault::getUnlockedStage(), 4 + count) << c.name;
        EXPECT_EQ(PrivateUserDefault::getBestScore(1), count) << c.name;
        // Alone on the file again, this copy's own lowering is saved as made.
        PrivateUserDefault::setBestScore(1, 1);
        // Each case has cleared stage 1 and ends with a best score of at least 5, so both writes
        // really lower a value.
        PrivateUserDefault::setIsUnlockedStage(1, false);
        store.reopen();
        EXPECT_EQ(PrivateUserDefault::getBestScore(1), 1) << c.name;
        EXPECT_FALSE(PrivateUserDefault::getIsUnlockedStage(1)) << c.name;
    }
}
