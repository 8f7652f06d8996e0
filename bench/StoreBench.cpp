// Saving a stage's end to the settings store as the game screen does (a cleared mark, the open count
// and the score in one batch), with the file free and with its write lock held by another connection:
// how long the main thread waits on a busy file before the save is left for its retry.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/io/KeyValueStore.h"

namespace bench {

namespace {

// A fresh store folder, removed with the object.
class StoreFolder {
public:
    StoreFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zentrova-store-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~StoreFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

void saveStageEnd(engine::KeyValueStore& store, int round) {
    engine::KeyValueStore::Batch batch(store);
    store.setBoolForKey("Zentrova_IsUnlockedStage_" + std::to_string(round % 200 + 1), round % 2 == 0);
    store.flush();
    store.setIntegerForKey("Zentrova_UnlockedStage", 4 + round % 200);
    store.flush();
    store.setIntegerForKey("Zentrova_BestScore_1", round % 200);
    store.flush();
}

void runStageEnds(benchmark::State& state, bool isLocked) {
    StoreFolder folder;
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::open(folder.path());
    sqlite3* other = nullptr;
    if (!store || sqlite3_open(store->getFilePath().c_str(), &other) != SQLITE_OK) {
        state.SkipWithError("the store cannot be opened");
        sqlite3_close(other);
        return;
    }
    engine::setLogToStderr(false);
    if (isLocked && sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        state.SkipWithError("the lock cannot be taken");
    }
    int round = 0;
    for (auto _ : state) {
        saveStageEnd(*store, round++);
    }
    if (isLocked != store->hasUnsavedChanges()) {
        state.SkipWithError(isLocked ? "a save went through the lock" : "a save failed");
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store.reset();
    engine::setLogToStderr(true);
}

void StoreStageEnd(benchmark::State& state) {
    runStageEnds(state, false);
}
BENCHMARK(StoreStageEnd)->Unit(benchmark::kMillisecond);

void StoreStageEndWhileLocked(benchmark::State& state) {
    runStageEnds(state, true);
}
BENCHMARK(StoreStageEndWhileLocked)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace bench
