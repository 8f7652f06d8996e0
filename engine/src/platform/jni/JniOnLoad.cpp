#include <jni.h>

#include "engine/platform/jni/JniHelper.h"
#include "platform/jni/JniLogRecord.h"

// Runs when the Java host loads the library: the log is kept for the host to read, the VM is kept for every
// later JNI call, then the game's start hook creates its application object. A library that links to this one
// makes the VM find this JNI_OnLoad again when it is loaded; the start hook runs once all the same.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    if (engine::JniHelper::getJavaVM()) {
        return JNI_VERSION_1_4;
    }
    engine::startJniLogRecord();
    engine::JniHelper::setJavaVM(vm);
    JNIEnv* env = engine::JniHelper::getEnv();
    if (!env) {
        return JNI_ERR;
    }
    zentrova_android_app_init(env);
    return JNI_VERSION_1_4;
}
