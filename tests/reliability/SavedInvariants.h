#pragma once

#include <string>

namespace reliability {

/// What the game keeps saved about progress, read back from the process-wide store.
struct SavedProgress {
    int unlockedStage = 0;  ///< "UnlockedStage"
    int clearedMarks = 0;   ///< stages whose "IsUnlockedStage_N" is true, of 1 to 200
    int bestScore = 0;      ///< "BestScore_1"
    int selectPage = 0;     ///< "SelectCurrent"
    bool isInGame = false;  ///< "IsInGame"
};

/// Reads the saved progress through the game's settings store.
SavedProgress readSavedProgress();

/// Why the saved progress breaks the rules every writer keeps, or empty when it keeps them: the open
/// count is 4 + the cleared marks, the best score is the highest open count less 4 seen so far
/// (`highestUnlocked`, updated here), and the stage-select page is a page.
std::string savedProgressProblem(const SavedProgress& progress, int& highestUnlocked);

}  // namespace reliability
