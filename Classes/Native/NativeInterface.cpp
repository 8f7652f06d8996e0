/*
 * Passes the game's host requests on to the C functions, which the Android and desktop builds
 * implement differently, so callers stay free of platform code. Arguments go through unchanged and
 * no result comes back; a few requests end here without reaching the host.
 */
#include "Native/NativeInterface.h"

#include "Native/NativeInterface_Jni.h"

namespace NativeExt {

void NativeInterface::launchTwitter(const char* text) {
    launchTwitterJNI(text);
}

void NativeInterface::launchTwitterWithImage(const char* text, const char* image) {
    launchTwitterWithImageJNI(text, image);
}

// Stops here rather than calling launchUrlJNI, whose body is empty in both implementations.
void NativeInterface::launchUrl(const char* /*url*/) {}

void NativeInterface::launchReview() {
    launchReviewJNI();
}

void NativeInterface::attachAdRectangle() {}

void NativeInterface::showIconAd(int kind) {
    showIconAdJNI(kind);
}

void NativeInterface::showAdSplash(int kind) {
    showAdSplashJNI(kind);
}

void NativeInterface::showAdSplashEnding(int kind) {
    showAdSplashEndingJNI(kind);
}

void NativeInterface::confirmNeedToDisplayAd() {}

bool NativeInterface::getNeedToDisplayAd() {
    return true;
}

void NativeInterface::leaderBoard() {
    rankingAllLeaderBoardJNI();
}

void NativeInterface::leaderBoardAndroid(int board) {
    rankingLeaderBoardJNI(board);
}

// Both arguments are ints, so a swapped pair would still compile: the score goes first, the board
// second.
void NativeInterface::reportScoreAndroid(int score, int board) {
    rankingReportScoreJNI(score, board);
}

void NativeInterface::reportAchievementAndroid(int achievement) {
    rankingReportAchievementJNI(achievement);
}

void NativeInterface::sendStartTracking(int stage) {
    sendStartTrackingJNI(stage);
}

void NativeInterface::sendClearTracking(int stage) {
    sendClearTrackingJNI(stage);
}

}  // namespace NativeExt
