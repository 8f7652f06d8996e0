/*
 * Keeps the process's Java VM pointer and builds the common JNI chores on it: an environment for
 * the current thread, static method lookup, string conversion and exception clearing. `setJavaVM`
 * has to run first, because `getEnv` returns null until the pointer is there. Strings cross the
 * border as UTF-16 through the converters here, since JNI's own UTF functions use a modified UTF-8
 * that encodes NUL and characters above U+FFFF differently. Malformed text becomes U+FFFD and does
 * not stop a conversion.
 */
#include "engine/platform/jni/JniHelper.h"

#include <atomic>

#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr char16_t kReplacement = 0xFFFD;
constexpr const char* kTag = "JniHelper";
// Atomic because `getEnv` may read it on one thread while another sets it.
std::atomic<JavaVM*> g_vm{nullptr};

// Code points from 0x10000 up become a surrogate pair. U+1F600 less 0x10000 is 0xF600; its upper
// bits 0x3D give 0xD83D and its low ten bits 0x200 give 0xDE00.
void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

// The lead byte carries the top bits and each following byte six more. U+20AC takes the three-byte
// branch and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Length of the sequence a lead byte starts and the smallest code point it may encode; 0 for a bad lead.
int sequenceLength(unsigned char lead, char32_t& minimum) {
    if (lead < 0x80) {
        minimum = 0;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        minimum = 0x80;
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        minimum = 0x800;
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        minimum = 0x10000;
        return 4;
    }
    // Continuation bytes (0x80 to 0xBF) and bytes from 0xF8 up match none of the patterns above
    // and end here.
    return 0;
}
}  // namespace

std::u16string utf8ToUtf16(const std::string& utf8) {
    std::u16string out;
    // One allocation is enough: each input byte yields at most one UTF-16 unit, and a four-byte
    // sequence yields two.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t minimum = 0;
        const int length = sequenceLength(lead, minimum);
        // Covers a bad lead byte and a sequence cut off by the end of the text. Only one byte is
        // skipped, so the loop still advances and a good character right after the damage is kept.
        if (length == 0 || i + static_cast<std::size_t>(length) > utf8.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The shift leaves just the payload bits of the lead byte: mask 0x1F for length 2, 0x0F
        // for 3 and 0x07 for 4.
        char32_t cp = length == 1 ? lead : (lead & (0x7F >> length));
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        // Refuses overlong forms, values beyond Unicode and encoded surrogates. C0 80 decodes to
        // 0, below the minimum 0x80, so C0 is replaced; 80 is then a bad lead and is replaced too.
        if (!valid || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        appendUtf16(out, cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string utf16ToUtf8(const std::u16string& utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        // A high surrogate counts only with a low one right behind it, and the pair uses up two
        // units. A surrogate without its partner falls to the next branch and is replaced.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            appendUtf8(out,
                       0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

void JniHelper::setJavaVM(JavaVM* vm) {
    g_vm = vm;
}

JavaVM* JniHelper::getJavaVM() {
    return g_vm;
}

// An environment is valid only on its own thread, so it is asked for anew each time instead of
// being stored. A thread the VM does not know yet is attached on its first call.
JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = g_vm;
    if (!vm) {
        return nullptr;
    }
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) == JNI_OK) {
        return env;
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) < 0) {
        logPrint(LogPriority::Error, kTag, "Failed to attach the current thread to the Java VM");
        return nullptr;
    }
    return env;
}

bool JniHelper::getStaticMethodInfo(StaticMethodInfo& info, const char* classPath, const char* name,
                                    const char* signature) {
    JNIEnv* env = getEnv();
    if (!env) {
        return false;
    }
    jclass classId = env->FindClass(classPath);
    if (!classId) {
        clearPendingException(env, kTag, classPath);
        logPrint(LogPriority::Error, kTag, "Failed to find class %s", classPath);
        return false;
    }
    jmethodID methodId = env->GetStaticMethodID(classId, name, signature);
    if (!methodId) {
        clearPendingException(env, kTag, name);
        logPrint(LogPriority::Error, kTag, "Failed to find static method %s%s of %s", name, signature,
                 classPath);
        env->DeleteLocalRef(classId);
        return false;
    }
    // `info` is written only on success, and the caller then owns the local reference in
    // `classId`. On failure it stays untouched and the reference is already released.
    info.env = env;
    info.classId = classId;
    info.methodId = methodId;
    return true;
}

jstring JniHelper::newString(JNIEnv* env, const std::string& utf8) {
    const std::u16string utf16 = utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t), "Java chars are UTF-16 code units");
    // The length is passed explicitly, so NUL characters inside the text survive. The caller owns
    // the returned local reference.
    return env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
}

std::string JniHelper::toUtf8(JNIEnv* env, jstring text) {
    if (!text) {
        return {};
    }
    const jsize length = env->GetStringLength(text);
    std::u16string utf16(static_cast<std::size_t>(length), u'\0');
    // Copies into our own buffer, so there are no Java characters to release afterwards.
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(utf16.data()));
    return utf16ToUtf8(utf16);
}

bool JniHelper::clearPendingException(JNIEnv* env, const char* tag, const char* context) {
    if (!env || !env->ExceptionCheck()) {
        return false;
    }
    jthrowable exception = env->ExceptionOccurred();
    // The exception has to be fetched before this clears it, and cleared before the lookups below,
    // which must not run while one is pending.
    env->ExceptionClear();
    std::string description = "(no description)";
    if (exception) {
        jclass throwableClass = env->FindClass("java/lang/Throwable");
        jmethodID toString =
            throwableClass ? env->GetMethodID(throwableClass, "toString", "()Ljava/lang/String;") : nullptr;
        if (toString) {
            auto text = static_cast<jstring>(env->CallObjectMethod(exception, toString));
            // `toString` can throw as well. The placeholder description then stays, and the new
            // exception is cleared in turn.
            if (!env->ExceptionCheck()) {
                description = toUtf8(env, text);
            }
            env->ExceptionClear();
            if (text) {
                env->DeleteLocalRef(text);
            }
        }
        // Catches what a failed lookup of the class or of `toString` left behind, so the method
        // returns with no exception pending.
        env->ExceptionClear();
        if (throwableClass) {
            env->DeleteLocalRef(throwableClass);
        }
        env->DeleteLocalRef(exception);
    }
    logPrint(LogPriority::Debug, tag, "Java exception in %s cleared: %s", context ? context : "?",
             description.c_str());
    return true;
}

}  // namespace engine
