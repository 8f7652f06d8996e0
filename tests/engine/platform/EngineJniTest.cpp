// The engine's JNI surface called as a careless app would call it: from threads other than the engine's,
// with frame times that are not times, and with a foreground that follows no background. The entry points
// are called directly, with an environment that serves only the string reads of nativeStart.
#include <gtest/gtest.h>
#include <jni.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "TempDirectory.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/schedule/Scheduler.h"
#include "zentrova/JniNames.h"

extern "C" {
jboolean ZENTROVA_JNI_ENGINE_EXPORT(nativeStart)(JNIEnv*, jclass, jint, jint, jstring, jstring, jstring);
void ZENTROVA_JNI_ENGINE_EXPORT(nativeStep)(JNIEnv*, jclass, jfloat);
void ZENTROVA_JNI_ENGINE_EXPORT(nativeDrawFrame)(JNIEnv*, jclass, jfloat);
jboolean ZENTROVA_JNI_ENGINE_EXPORT(nativeSurfaceCreated)(JNIEnv*, jclass);
void ZENTROVA_JNI_ENGINE_EXPORT(nativeBackground)(JNIEnv*, jclass);
void ZENTROVA_JNI_ENGINE_EXPORT(nativeForeground)(JNIEnv*, jclass);
void ZENTROVA_JNI_ENGINE_EXPORT(nativeShutdown)(JNIEnv*, jclass);
}

namespace {

// Java strings as the test holds them: a jstring points at a UTF-16 string of the test.
const std::u16string& textOf(jstring text) {
    return *reinterpret_cast<const std::u16string*>(text);
}

jstring javaString(const std::u16string& text) {
    return reinterpret_cast<jstring>(const_cast<std::u16string*>(&text));
}

// Counts the frame times the scheduler is given and the life-cycle calls that reach the application.
class RecordingApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        director->getScheduler()->scheduleUpdate([this](float dt) { frameTimes.push_back(dt); }, this, 0);
        director->runWithScene(engine::Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        engine::Director::getInstance()->pause();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        engine::Director::getInstance()->resume();
    }

    // Only the engine's thread writes these; the test reads them after its threads have ended.
    std::vector<float> frameTimes;
    int backgrounds = 0;
    int foregrounds = 0;
};

class EngineJniTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogToStderr(false);
        m_functions.GetStringLength = [](JNIEnv*, jstring text) {
            return static_cast<jsize>(textOf(text).size());
        };
        m_functions.GetStringRegion = [](JNIEnv*, jstring text, jsize start, jsize length, jchar* out) {
            for (jsize i = 0; i < length; ++i) {
                out[i] = textOf(text)[static_cast<std::size_t>(start + i)];
            }
        };
        m_env.functions = &m_functions;
        ASSERT_TRUE(start());
    }
    void TearDown() override {
        ZENTROVA_JNI_ENGINE_EXPORT(nativeShutdown)(nullptr, nullptr);
        engine::setLogToStderr(true);
    }

    bool start() {
        const std::u16string empty;
        const std::u16string data(m_data.path().begin(), m_data.path().end());
        const std::u16string language = u"en";
        return ZENTROVA_JNI_ENGINE_EXPORT(nativeStart)(&m_env, nullptr, 720, 1280, javaString(empty),
                                                       javaString(data), javaString(language)) == JNI_TRUE;
    }
    static void step(float seconds) { ZENTROVA_JNI_ENGINE_EXPORT(nativeStep)(nullptr, nullptr, seconds); }
    static int refusals(const engine::LogCapture& log, const std::string& call) {
        return log.count(call + " called on a thread other than the engine's: refused");
    }

    RecordingApplication app;
    testsupport::TempDirectory m_data;
    JNINativeInterface_ m_functions{};
    JNIEnv m_env{};
};

TEST_F(EngineJniTest, FrameTimesThatAreNotTimesAreClampedAndNormalOnesPassUnchanged) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const struct {
        float given;
        float taken;
    } cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {kInf, 0.25f},
        {-kInf, 0.0f},
        {-1.0f, 0.0f},
        {-std::numeric_limits<float>::denorm_min(), 0.0f},
        {0.0f, 0.0f},
        {std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::denorm_min()},
        {1.0f / 60.0f, 1.0f / 60.0f},
        {0.25f, 0.25f},
        {std::nextafter(0.25f, 1.0f), 0.25f},
        {std::numeric_limits<float>::max(), 0.25f},
    };
    for (const auto& c : cases) {
        app.frameTimes.clear();
        step(c.given);
        ZENTROVA_JNI_ENGINE_EXPORT(nativeDrawFrame)(nullptr, nullptr, c.given);
        step(1.0f / 60.0f);
        ASSERT_EQ(app.frameTimes.size(), 3u) << c.given;
        EXPECT_EQ(app.frameTimes[0], c.taken) << "nativeStep(" << c.given << ")";
        EXPECT_EQ(app.frameTimes[1], c.taken) << "nativeDrawFrame(" << c.given << ")";
        EXPECT_EQ(app.frameTimes[2], 1.0f / 60.0f) << "the frame after " << c.given;
    }
}

TEST_F(EngineJniTest, ForegroundWithoutABackgroundIsIgnored) {
    engine::LogCapture log;
    ZENTROVA_JNI_ENGINE_EXPORT(nativeForeground)(nullptr, nullptr);
    EXPECT_EQ(app.foregrounds, 0);
    EXPECT_EQ(log.count("nativeForeground without a nativeBackground: ignored"), 1);
    ZENTROVA_JNI_ENGINE_EXPORT(nativeBackground)(nullptr, nullptr);
    ZENTROVA_JNI_ENGINE_EXPORT(nativeForeground)(nullptr, nullptr);
    ZENTROVA_JNI_ENGINE_EXPORT(nativeForeground)(nullptr, nullptr);
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1) << "one foreground per background";
    EXPECT_EQ(log.count("nativeForeground without a nativeBackground: ignored"), 2);
    app.frameTimes.clear();
    step(1.0f / 60.0f);
    EXPECT_EQ(app.frameTimes.size(), 1u) << "the engine runs again";
}

TEST_F(EngineJniTest, StepsFromASecondThreadAreRefusedWhileTheEngineThreadRunsFrames) {
    constexpr int kFrames = 300;
    step(1.0f / 60.0f);
    engine::LogCapture log;
    app.frameTimes.clear();
    std::atomic<bool> go{false};
    std::thread other([&go] {
        while (!go) {
            std::this_thread::yield();
        }
        for (int i = 0; i < kFrames; ++i) {
            step(1.0f / 60.0f);
            ZENTROVA_JNI_ENGINE_EXPORT(nativeDrawFrame)(nullptr, nullptr, 1.0f / 60.0f);
        }
    });
    go = true;
    for (int i = 0; i < kFrames; ++i) {
        step(1.0f / 60.0f);
    }
    other.join();
    EXPECT_EQ(app.frameTimes.size(), static_cast<std::size_t>(kFrames))
        << "only the engine's thread ran frames";
    EXPECT_EQ(refusals(log, "nativeStep"), kFrames);
    EXPECT_EQ(refusals(log, "nativeDrawFrame"), kFrames);
}

TEST_F(EngineJniTest, ShutdownFromAnotherThreadIsRefusedAndFramesGoOn) {
    step(1.0f / 60.0f);
    engine::LogCapture log;
    std::atomic<bool> isDone{false};
    std::thread other([&isDone] {
        ZENTROVA_JNI_ENGINE_EXPORT(nativeShutdown)(nullptr, nullptr);
        ZENTROVA_JNI_ENGINE_EXPORT(nativeBackground)(nullptr, nullptr);
        isDone = true;
    });
    while (!isDone) {
        step(1.0f / 60.0f);
    }
    other.join();
    EXPECT_EQ(refusals(log, "nativeShutdown"), 1);
    EXPECT_EQ(refusals(log, "nativeBackground"), 1);
    EXPECT_EQ(app.backgrounds, 0);
    ASSERT_NE(engine::Director::peekInstance(), nullptr);
    app.frameTimes.clear();
    step(1.0f / 60.0f);
    EXPECT_EQ(app.frameTimes.size(), 1u);
    ZENTROVA_JNI_ENGINE_EXPORT(nativeShutdown)(nullptr, nullptr);
    EXPECT_EQ(engine::Director::peekInstance(), nullptr) << "the engine's thread shuts it down";
    EXPECT_TRUE(start()) << "and may start it again";
}

// Until the first frame, calls from any thread are taken one at a time (a GL view's events may reach the
// engine on its render thread before its surface exists); the first frame fixes the engine's thread.
TEST_F(EngineJniTest, TheFirstFrameFixesTheEnginesThread) {
    engine::LogCapture log;
    std::thread before([] {
        ZENTROVA_JNI_ENGINE_EXPORT(nativeBackground)(nullptr, nullptr);
        ZENTROVA_JNI_ENGINE_EXPORT(nativeForeground)(nullptr, nullptr);
    });
    before.join();
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
    step(1.0f / 60.0f);
    std::thread after([] {
        ZENTROVA_JNI_ENGINE_EXPORT(nativeBackground)(nullptr, nullptr);
        ZENTROVA_JNI_ENGINE_EXPORT(nativeDrawFrame)(nullptr, nullptr, 1.0f / 60.0f);
    });
    after.join();
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(refusals(log, "nativeBackground"), 1);
    EXPECT_EQ(refusals(log, "nativeDrawFrame"), 1);
    EXPECT_EQ(app.frameTimes.size(), 1u);
}

// A GL view starts the engine on its UI thread and runs it on its render thread, which hands over the
// context: from then on the render thread is the engine's and the starting thread is refused.
TEST_F(EngineJniTest, TheThreadThatHandsOverAContextBecomesTheEnginesThread) {
    engine::LogCapture log;
    app.frameTimes.clear();
    std::thread render([] {
        // No GL context here, so no GL renderer either; the thread is the engine's all the same.
        ZENTROVA_JNI_ENGINE_EXPORT(nativeSurfaceCreated)(nullptr, nullptr);
        ZENTROVA_JNI_ENGINE_EXPORT(nativeDrawFrame)(nullptr, nullptr, 1.0f / 60.0f);
    });
    render.join();
    step(1.0f / 60.0f);
    EXPECT_EQ(app.frameTimes.size(), 1u) << "the render thread's frame only";
    EXPECT_EQ(refusals(log, "nativeStep"), 1);
    std::thread shutdown([] { ZENTROVA_JNI_ENGINE_EXPORT(nativeShutdown)(nullptr, nullptr); });
    shutdown.join();
    EXPECT_EQ(engine::Director::peekInstance(), nullptr);
    EXPECT_TRUE(start());
}

}  // namespace
