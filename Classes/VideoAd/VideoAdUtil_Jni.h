#pragma once

#include <jni.h>

#include "zentrova/JniNames.h"

/// Asks `VideoAdActivity.showAdVideo()`; false when the method cannot be reached.
bool showAdVideoJNI();
/// Asks `VideoAdActivity.getIsVideoAvailable()`; false when the method cannot be reached.
bool getIsVideoAvailableJNI();

extern "C" {
/// `VideoAdActivity.reportVideoAdAvailable()`: a video became available (any thread).
JNIEXPORT void JNICALL ZENTROVA_JNI_VIDEOAD_EXPORT(reportVideoAdAvailable)(JNIEnv* env, jobject caller);
/// `VideoAdActivity.didVideoAdShowFinish(boolean)`: the video ended, watched to the end when true (any
/// thread).
JNIEXPORT void JNICALL ZENTROVA_JNI_VIDEOAD_EXPORT(didVideoAdShowFinish)(JNIEnv* env, jobject caller,
                                                                         jboolean succeeded);
/// `VideoAdActivity.reportVideoAdClosed()`: the advertisement was closed (any thread).
JNIEXPORT void JNICALL ZENTROVA_JNI_VIDEOAD_EXPORT(reportVideoAdClosed)(JNIEnv* env, jobject caller);
}
