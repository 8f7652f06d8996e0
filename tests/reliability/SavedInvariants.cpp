/*
 * Takes a snapshot of the saved progress and cross-checks its numbers against each other,
 * returning the first broken rule as text.
 */
#include "SavedInvariants.h"

#include <algorithm>

#include "Common/PrivateUserDefault.h"

namespace reliability {

namespace {
constexpr int kStageCount = 200;
constexpr int kFirstUnlockedStage = 4;
constexpr int kLastPage = 9;
}  // namespace

SavedProgress readSavedProgress() {
    SavedProgress progress;
    progress.unlockedStage = PrivateUserDefault::getUnlockedStage();
    for (int stage = 1; stage <= kStageCount; ++stage) {
        // Counts marks one by one, so the total is independent of the stored open count it is
        // checked against.
        progress.clearedMarks += PrivateUserDefault::getIsUnlockedStage(stage) ? 1 : 0;
    }
    progress.bestScore = PrivateUserDefault::getBestScore(1);
    progress.selectPage = PrivateUserDefault::getSelectCurrentPage();
    progress.isInGame = PrivateUserDefault::getIsInGame();
    return progress;
}

std::string savedProgressProblem(const SavedProgress& progress, int& highestUnlocked) {
    // Raised before the checks, so callers must pass the same variable each time for the peak to
    // carry over.
    highestUnlocked = std::max(highestUnlocked, progress.unlockedStage);
    if (progress.unlockedStage != kFirstUnlockedStage + progress.clearedMarks) {
        return "UnlockedStage is " + std::to_string(progress.unlockedStage) + " with " +
               std::to_string(progress.clearedMarks) + " cleared marks";
    }
    // Measured from the peak: after a peak of 9, a store with 7 open and 3 marks still needs best
    // score 5.
    if (progress.bestScore != highestUnlocked - kFirstUnlockedStage) {
        return "BestScore_1 is " + std::to_string(progress.bestScore) + " while UnlockedStage reached " +
               std::to_string(highestUnlocked);
    }
    if (progress.selectPage < 0 || progress.selectPage > kLastPage) {
        return "SelectCurrent is " + std::to_string(progress.selectPage);
    }
    return {};
}

}  // namespace reliability
