#pragma once

#include <jni.h>

#include <string>

namespace engine {

/// The engine's JNI support: the Java VM recorded when the library was loaded, the calling thread's
/// environment, static method look-ups and string conversion. Only in the JNI build.
class JniHelper {
public:
    /// A static method found by `getStaticMethodInfo`; the caller deletes `classId`'s local reference.
    struct StaticMethodInfo {
        JNIEnv* env = nullptr;
        jclass classId = nullptr;
        jmethodID methodId = nullptr;
    };

    /// Records the VM (from `JNI_OnLoad`).
    static void setJavaVM(JavaVM* vm);
    /// The recorded VM, or null.
    static JavaVM* getJavaVM();
    /// The calling thread's environment, attaching the thread to the VM if needed; null without a VM.
    static JNIEnv* getEnv();
    /// Looks up the static method `name` with `signature` on the class at `classPath` ("a/b/C").
    /// False with one log line when the class or the method is missing; any exception that left is cleared.
    [[nodiscard]] static bool getStaticMethodInfo(StaticMethodInfo& info, const char* classPath,
                                                  const char* name, const char* signature);
    /// A new Java string holding the UTF-8 text `utf8` intact (characters outside the Basic Multilingual
    /// Plane included); malformed bytes become U+FFFD. Null when out of memory.
    static jstring newString(JNIEnv* env, const std::string& utf8);
    /// The text of a Java string as UTF-8 (empty for null).
    static std::string toUtf8(JNIEnv* env, jstring text);
    /// When an exception is pending: describes it in the log under `tag`, with `context`, clears it and
    /// returns true, so that the next JNI call is legal.
    static bool clearPendingException(JNIEnv* env, const char* tag, const char* context);
};

/// UTF-8 to UTF-16 as Java strings hold it; malformed sequences become U+FFFD.
std::u16string utf8ToUtf16(const std::string& utf8);
/// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(const std::u16string& utf16);

}  // namespace engine

/// The start hook: implemented by the game, called once by the library's `JNI_OnLoad` after the VM is
/// recorded, to create the application object.
extern "C" void zentrova_android_app_init(JNIEnv* env);
