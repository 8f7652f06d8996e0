#pragma once

// The C functions behind NativeExt::NativeInterface. The Android build implements them with JNI calls
// to the host activity; the desktop build logs and records each request.
extern "C" {
/// "launchTwitter" (String).
void launchTwitterJNI(const char* text);
/// "launchTwitterWithImage" (String, String).
void launchTwitterWithImageJNI(const char* text, const char* image);
/// No host method: does nothing.
void launchUrlJNI(const char* url);
/// "launchReview" ().
void launchReviewJNI();
/// "showIconAd" (int).
void showIconAdJNI(int kind);
/// "showAdSplash" (int).
void showAdSplashJNI(int kind);
/// "showAdSplashEnding" (int).
void showAdSplashEndingJNI(int kind);
/// "showAllLeaderBoard" ().
void rankingAllLeaderBoardJNI();
/// "showLeaderBoard" (int).
void rankingLeaderBoardJNI(int board);
/// "reportScore" (int score, int board).
void rankingReportScoreJNI(int score, int board);
/// "reportAchievement" (int).
void rankingReportAchievementJNI(int achievement);
/// "sendStartTracking" (int stage).
void sendStartTrackingJNI(int stage);
/// "sendClearTracking" (int stage).
void sendClearTrackingJNI(int stage);
}
