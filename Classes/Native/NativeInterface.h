#pragma once

namespace NativeExt {

/// Requests to the host application: sharing, store review, icon and splash advertisements, rankings
/// and analytics. Fire-and-forget: each forwards to its C function, which logs a failure and returns.
class NativeInterface {
public:
    /// Opens the host's share sheet with `text` (UTF-8).
    static void launchTwitter(const char* text);
    /// Opens the share sheet with `text` and the image file `image`.
    static void launchTwitterWithImage(const char* text, const char* image);
    /// Does nothing on this platform.
    static void launchUrl(const char* url);
    /// Opens the store's review page.
    static void launchReview();
    /// Does nothing on this platform.
    static void attachAdRectangle();
    /// Shows the icon advertisements of `kind` (0 none/default, 1 title, 2 result, 3 pause menu).
    static void showIconAd(int kind);
    /// Shows a splash advertisement of `kind`.
    static void showAdSplash(int kind);
    /// Shows the result screen's splash advertisement of `kind`.
    static void showAdSplashEnding(int kind);
    /// Does nothing on this platform.
    static void confirmNeedToDisplayAd();
    /// Always true on this platform.
    static bool getNeedToDisplayAd();
    /// Shows every ranking board.
    static void leaderBoard();
    /// Shows the ranking board `board`.
    static void leaderBoardAndroid(int board);
    /// Reports `score` to the ranking board `board`.
    static void reportScoreAndroid(int score, int board);
    /// Reports the achievement `achievement`.
    static void reportAchievementAndroid(int achievement);
    /// Analytics: stage `stage` was started from stage select.
    static void sendStartTracking(int stage);
    /// Analytics: stage `stage` was cleared.
    static void sendClearTracking(int stage);
};

}  // namespace NativeExt
