// Test-only entry points for the JVM tests: they call the game's host operations directly, through the
// real JNI library, so that every operation can be checked from Java.

#include <jni.h>

#include "Native/NativeInterface.h"
#include "engine/platform/JniHelper.h"

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_zentrova_game_test_NativeHooks_callEveryHostOperation(JNIEnv*, jclass) {
    using NativeExt::NativeInterface;
    NativeInterface::launchTwitter("share");
    NativeInterface::launchTwitterWithImage("share", "image.png");
    NativeInterface::launchUrl("https://example.invalid/");
    NativeInterface::launchReview();
    NativeInterface::attachAdRectangle();
    NativeInterface::showIconAd(3);
    NativeInterface::showAdSplash(1);
    NativeInterface::showAdSplashEnding(5);
    NativeInterface::confirmNeedToDisplayAd();
    NativeInterface::leaderBoard();
    NativeInterface::leaderBoardAndroid(2);
    NativeInterface::reportScoreAndroid(12, 0);
    NativeInterface::reportAchievementAndroid(4);
    NativeInterface::sendStartTracking(7);
    NativeInterface::sendClearTracking(7);
    return NativeInterface::getNeedToDisplayAd() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_zentrova_game_test_NativeHooks_launchTwitter(JNIEnv* env, jclass,
                                                                             jstring text) {
    NativeExt::NativeInterface::launchTwitter(engine::JniHelper::toUtf8(env, text).c_str());
}

}  // extern "C"
