#include <jni.h>

#include "Common/GameApplication.h"
#include "engine/platform/AndroidLog.h"
#include "engine/platform/jni/JniHelper.h"

// The platform's start hook: one line in the log, then the one application object, which lives until
// the process ends.
extern "C" void zentrova_android_app_init(JNIEnv*) {
    __android_log_print(ANDROID_LOG_DEBUG, "main", "zentrova_android_app_init: creating the GameApplication");
    new GameApplication();
}
