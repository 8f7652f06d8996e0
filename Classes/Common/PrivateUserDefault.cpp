/*
 * Turns each named game setting into a prefixed key and reads or writes it in the engine's
 * key-value store. The named accessors build the full key with getKeyName and pass it to the
 * getValue or setValue overload picked by the argument's type. Those overloads reach the store
 * through the local store(), which registers the progress keys and reconcileProgress before
 * handing it out. Cleared marks, open count and best score 1 are linked: the marks set a lower
 * bound for the other two.
 */
#include "Common/PrivateUserDefault.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

#include "engine/io/KeyValueStore.h"

namespace {
constexpr const char* kKeyPrefix = "Zentrova";

constexpr const char* kSound = "Sound";
constexpr const char* kBestScore = "BestScore_%d";
constexpr const char* kUnlockedStage = "UnlockedStage";
constexpr const char* kIsUnlockedStage = "IsUnlockedStage_%d";
constexpr const char* kIsInGame = "IsInGame";
constexpr const char* kSelectCurrent = "SelectCurrent";
constexpr const char* kInitialLaunch = "InitialLaunch";
constexpr const char* kPersonaIdentifier = "personaIdentifier";

// Serves both as the open count's default and as its lead over the cleared stages: 3 cleared
// stages open 7.
constexpr int kFirstUnlockedStage = 4;

// Another copy of the game on the same folder may have saved since this one read the file: its cleared
// marks, open count and score are taken in at every save, and the open count and score then follow the
// cleared marks, so that no copy ever undoes another's progress.
void reconcileProgress(engine::KeyValueStore& store) {
    // The text before the star has to match kIsUnlockedStage, or the marks are not counted.
    const int cleared = store.countTrueKeys(PrivateUserDefault::getKeyName("IsUnlockedStage_*"));
    const std::string unlockedKey = PrivateUserDefault::getKeyName(kUnlockedStage);
    const int unlocked = store.getIntegerForKey(unlockedKey, kFirstUnlockedStage);
    // The open count stops below the largest int, as the game screen keeps it.
    const int byMarks = std::min(cleared, INT_MAX - 1 - kFirstUnlockedStage) + kFirstUnlockedStage;
    // Values are only raised: with 3 marks byMarks is 7, so a stored 5 becomes 7 and a stored 9
    // stays.
    if (unlocked < byMarks) {
        // Written straight to the store, because setValue would also flush, asking for another
        // save from inside the one being prepared.
        store.setIntegerForKey(unlockedKey, byMarks);
    }
    const std::string bestKey = PrivateUserDefault::getKeyName(kBestScore, 1);
    // Taking the offset off again gives the cleared count, already capped against overflow: 7 - 4
    // = 3.
    if (store.getIntegerForKey(bestKey, 0) < byMarks - kFirstUnlockedStage) {
        store.setIntegerForKey(bestKey, byMarks - kFirstUnlockedStage);
    }
}

engine::KeyValueStore& store() {
    engine::KeyValueStore& instance = engine::KeyValueStore::getInstance();
    // Checked on each access, so whichever accessor runs first does the registration and later
    // ones skip it.
    if (!instance.isKeepingGrowing()) {
        instance.keepGrowing(
            {PrivateUserDefault::getKeyName(kUnlockedStage), PrivateUserDefault::getKeyName("BestScore_*"),
             PrivateUserDefault::getKeyName("IsUnlockedStage_*")},
            reconcileProgress);
    }
    return instance;
}
}  // namespace

std::string PrivateUserDefault::getKeyName(std::string name) {
    return std::string(kKeyPrefix) + "_" + name;
}

std::string PrivateUserDefault::getKeyName(std::string format, int index) {
    // The first call only measures: "BestScore_%d" with 12 needs 12 characters, so the buffer gets
    // 13 with the terminating zero.
    const int length = std::snprintf(nullptr, 0, format.c_str(), index);
    std::vector<char> buffer(static_cast<std::size_t>(length > 0 ? length : 0) + 1);
    std::snprintf(buffer.data(), buffer.size(), format.c_str(), index);
    return getKeyName(std::string(buffer.data()));
}

std::string PrivateUserDefault::getValue(std::string key, std::string defaultValue) {
    return store().getStringForKey(key, defaultValue);
}

bool PrivateUserDefault::getValue(std::string key, bool defaultValue) {
    return store().getBoolForKey(key, defaultValue);
}

int PrivateUserDefault::getValue(std::string key, int defaultValue) {
    return store().getIntegerForKey(key, defaultValue);
}

float PrivateUserDefault::getValue(std::string key, float defaultValue) {
    return store().getFloatForKey(key, defaultValue);
}

void PrivateUserDefault::setValue(std::string key, std::string value) {
    store().setStringForKey(key, value);
    store().flush();
}

void PrivateUserDefault::setValue(std::string key, bool value) {
    store().setBoolForKey(key, value);
    store().flush();
}

void PrivateUserDefault::setValue(std::string key, int value) {
    store().setIntegerForKey(key, value);
    store().flush();
}

void PrivateUserDefault::setValue(std::string key, float value) {
    store().setFloatForKey(key, value);
    store().flush();
}

bool PrivateUserDefault::getSound() {
    return getValue(getKeyName(kSound), true);
}

void PrivateUserDefault::setSound(bool isOn) {
    setValue(getKeyName(kSound), isOn);
}

int PrivateUserDefault::getBestScore(int index) {
    return getValue(getKeyName(kBestScore, index), 0);
}

void PrivateUserDefault::setBestScore(int index, int score) {
    setValue(getKeyName(kBestScore, index), score);
}

int PrivateUserDefault::getUnlockedStage() {
    return getValue(getKeyName(kUnlockedStage), kFirstUnlockedStage);
}

void PrivateUserDefault::setUnlockedStage(int stage) {
    // A count below the marks' bound does not last: with 3 cleared stages, 5 is raised to 7 by
    // reconcileProgress.
    setValue(getKeyName(kUnlockedStage), stage);
}

bool PrivateUserDefault::getIsUnlockedStage(int stage) {
    return getValue(getKeyName(kIsUnlockedStage, stage), false);
}

void PrivateUserDefault::setIsUnlockedStage(int stage, bool isCleared) {
    setValue(getKeyName(kIsUnlockedStage, stage), isCleared);
}

bool PrivateUserDefault::getIsInGame() {
    // The flag is on disk, so it can still be true at launch if the process ended during a game.
    return getValue(getKeyName(kIsInGame), false);
}

void PrivateUserDefault::setIsInGame(bool isInGame) {
    setValue(getKeyName(kIsInGame), isInGame);
}

int PrivateUserDefault::getSelectCurrentPage() {
    return getValue(getKeyName(kSelectCurrent), 0);
}

void PrivateUserDefault::setSelectCurrentPage(int page) {
    setValue(getKeyName(kSelectCurrent), page);
}

bool PrivateUserDefault::getInitialLaunch() {
    return getValue(getKeyName(kInitialLaunch), false);
}

void PrivateUserDefault::setInitialLaunch(bool isInitial) {
    setValue(getKeyName(kInitialLaunch), isInitial);
}

std::string PrivateUserDefault::getUUID() {
    // The default must be a std::string: a bare literal would convert to bool and pick that
    // overload.
    return getValue(getKeyName(kPersonaIdentifier), std::string());
}

void PrivateUserDefault::setUUID(std::string uuid) {
    setValue(getKeyName(kPersonaIdentifier), uuid);
}
