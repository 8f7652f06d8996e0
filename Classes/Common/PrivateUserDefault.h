#pragma once

#include <string>

/// The game's saved settings, kept in the engine's key-value store under keys "Zentrova_" + name.
/// Every write is flushed to disk before it returns; one the file cannot take (locked, full, read only)
/// is kept by the store and saved at the next write or screen change. The store must be open
/// (`engine::KeyValueStore::openInstance`) before any call.
class PrivateUserDefault {
public:
    /// "Zentrova_" + `name`.
    static std::string getKeyName(std::string name);
    /// "Zentrova_" + `format` printed with `index` (one "%d", no padding).
    static std::string getKeyName(std::string format, int index);

    /// The string stored under the full `key`, or `defaultValue`.
    static std::string getValue(std::string key, std::string defaultValue);
    /// The bool stored under the full `key`, or `defaultValue`.
    static bool getValue(std::string key, bool defaultValue);
    /// The int stored under the full `key`, or `defaultValue`.
    static int getValue(std::string key, int defaultValue);
    /// The float stored under the full `key`, or `defaultValue`.
    static float getValue(std::string key, float defaultValue);
    /// Stores a string under the full `key` and flushes.
    static void setValue(std::string key, std::string value);
    /// Stores a bool under the full `key` and flushes.
    static void setValue(std::string key, bool value);
    /// Stores an int under the full `key` and flushes.
    static void setValue(std::string key, int value);
    /// Stores a float under the full `key` and flushes.
    static void setValue(std::string key, float value);

    /// Sound and music on (default true).
    static bool getSound();
    static void setSound(bool isOn);
    /// The score kept at `index` (default 0); index 1 holds the number of stages cleared.
    static int getBestScore(int index);
    /// Stores `score` at `index` as given (callers keep it from falling).
    static void setBestScore(int index, int score);
    /// The highest stage number that may be played (default 4).
    static int getUnlockedStage();
    static void setUnlockedStage(int stage);
    /// Whether `stage` (1-based) has been cleared at least once (default false).
    static bool getIsUnlockedStage(int stage);
    static void setIsUnlockedStage(int stage, bool isCleared);
    /// Whether a game screen is running with play not suspended for a video (default false).
    static bool getIsInGame();
    static void setIsInGame(bool isInGame);
    /// The 0-based stage-select page to open on (default 0).
    static int getSelectCurrentPage();
    static void setSelectCurrentPage(int page);
    /// Launch marker offered by the store (default false).
    static bool getInitialLaunch();
    static void setInitialLaunch(bool isInitial);
    /// Persona identifier offered by the store (default empty).
    static std::string getUUID();
    static void setUUID(std::string uuid);
};
