/*
 * Calls the exported JNI entry points as a host would, often from several threads at once, and
 * checks where their reports end up. A report is queued on the Director, and stepping the harness
 * runs the queue on the main thread, where the shared VideoAdUtil_Android passes it to the
 * delegate set at that moment. With no delegate the report is lost, and with no engine it is
 * logged and dropped without making one. The null arguments stand for the JNI environment and
 * class.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "VideoAd/VideoAdDelegate.h"
#include "VideoAd/VideoAdUtil_Android.h"
#include "VideoAd/VideoAdUtil_Jni.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/testing/HeadlessHarness.h"

namespace {

// Counts reports; only ever touched on the main thread, which is what the test checks.
class CountingDelegate : public VideoAdDelegate {
public:
    explicit CountingDelegate(std::thread::id mainThread) : m_mainThread(mainThread) {}

    void onReportVideoAdAvailable() override { note(available); }
    void showVideoAdCallbackDidFinishVideoSucceeded() override { note(succeeded); }
    void showVideoAdCallbackDidFinishVideoFailed() override { note(failed); }
    void onReportVideoAdClosed() override { note(closed); }

    // Plain integers are enough because delivery is expected on one thread, the same one that
    // reads them in the tests.
    int available = 0;
    int succeeded = 0;
    int failed = 0;
    int closed = 0;
    int offMainThread = 0;

private:
    // Takes the counter by reference so that every kind of report goes through the same thread
    // check.
    void note(int& counter) {
        ++counter;
        offMainThread += std::this_thread::get_id() == m_mainThread ? 0 : 1;
    }

    std::thread::id m_mainThread;
};

class VideoAdJniReportsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::setLogToStderr(false); }
    void TearDown() override {
        // The shared object outlives the test, while the delegates are locals of the test bodies
        // and already gone here. The pointer must not reach the next test.
        VideoAdUtil_Android::sharedInstance().destroyDelegate();
        engine::setLogToStderr(true);
    }

    engine::HeadlessHarness harness;
};

TEST_F(VideoAdJniReportsTest, TheSharedObjectExistsFromLoadWithNoDelegate) {
    EXPECT_EQ(VideoAdUtil::getInstance(), &VideoAdUtil_Android::sharedInstance());
    ZENTROVA_JNI_VIDEOAD_EXPORT(reportVideoAdClosed)(nullptr, nullptr);
    EXPECT_EQ(engine::Director::getInstance()->getQueuedFunctionCount(), 1u) << "queued for the main thread";
    harness.step();
    EXPECT_EQ(engine::Director::getInstance()->getQueuedFunctionCount(), 0u);
    // Run with nothing to deliver to, it is gone: a delegate set afterwards does not get it.
    CountingDelegate delegate(std::this_thread::get_id());
    VideoAdUtil_Android::sharedInstance().setDelegate(&delegate);
    harness.step(2);
    EXPECT_EQ(delegate.closed, 0);
}

TEST_F(VideoAdJniReportsTest, ReportsFromEightThreadsReachTheDelegateOnTheMainThreadOnce) {
    CountingDelegate delegate(std::this_thread::get_id());
    VideoAdUtil_Android::sharedInstance().setDelegate(&delegate);
    constexpr int kThreads = 8;
    constexpr int kRounds = 250;
    // Holds the threads back until all of them exist, so that their reports really overlap.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &go] {
            while (!go) {
                std::this_thread::yield();
            }
            for (int i = 0; i < kRounds; ++i) {
                ZENTROVA_JNI_VIDEOAD_EXPORT(reportVideoAdAvailable)(nullptr, nullptr);
                // The result alternates with t + i. Over 250 rounds each thread sends 125 of each
                // kind, so 2000 finish reports hold 1000 successes.
                ZENTROVA_JNI_VIDEOAD_EXPORT(didVideoAdShowFinish)
                (nullptr, nullptr, (t + i) % 2 ? JNI_TRUE : JNI_FALSE);
                ZENTROVA_JNI_VIDEOAD_EXPORT(reportVideoAdClosed)(nullptr, nullptr);
            }
        });
    }
    go = true;
    // The main loop keeps running while the reports arrive, as it would on a device.
    while (delegate.closed < kThreads * kRounds) {
        harness.step();
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Extra frames after the last report would bring out anything delivered twice, which the exact
    // counts below would catch.
    harness.step(2);
    EXPECT_EQ(delegate.available, kThreads * kRounds);
    EXPECT_EQ(delegate.succeeded + delegate.failed, kThreads * kRounds);
    EXPECT_EQ(delegate.succeeded, kThreads * kRounds / 2);
    EXPECT_EQ(delegate.closed, kThreads * kRounds);
    EXPECT_EQ(delegate.offMainThread, 0);
}

TEST_F(VideoAdJniReportsTest, AReportAfterTheDelegateWasDestroyedDoesNothing) {
    CountingDelegate delegate(std::this_thread::get_id());
    VideoAdUtil_Android::sharedInstance().setDelegate(&delegate);
    ZENTROVA_JNI_VIDEOAD_EXPORT(didVideoAdShowFinish)(nullptr, nullptr, JNI_TRUE);
    // The report was queued while the delegate was still set. It must be dropped all the same, so
    // the delegate has to be looked up when the queue runs and not when the report is made.
    VideoAdUtil_Android::sharedInstance().destroyDelegate();
    harness.step();
    EXPECT_EQ(delegate.succeeded, 0);
}

// The host's threads keep reporting while the native shutdown destroys the engine: reports queued
// before it are delivered or dropped with the engine, later ones are dropped, none touches a dead engine.
TEST(VideoAdJniReportsShutdownTest, ReportsThroughAShutdownAreDroppedSafely) {
    engine::setLogToStderr(false);
    engine::LogCapture log;
    CountingDelegate delegate(std::this_thread::get_id());
    constexpr int kThreads = 4;
    std::atomic<int> afterShutdown{0};
    std::atomic<bool> isShutDown{false};
    {
        engine::HeadlessHarness harness;
        VideoAdUtil_Android::sharedInstance().setDelegate(&delegate);
        std::atomic<int> started{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // The lambda captures by reference, so the threads must be joined inside this block,
            // before the variables declared in it go away.
            threads.emplace_back([&] {
                ++started;
                // A few reports once the engine is gone, then stop.
                for (int late = 0; late < 20;) {
                    // Read before the report is made: if it is true, the whole report came after
                    // the shutdown. Read afterwards, it could count a report that was made before
                    // it.
                    const bool wasShutDown = isShutDown;
                    ZENTROVA_JNI_VIDEOAD_EXPORT(reportVideoAdClosed)(nullptr, nullptr);
                    if (wasShutDown) {
                        ++late;
                        ++afterShutdown;
                    }
                }
            });
        }
        // Waits until each thread is running and 100 reports got through, so that the shutdown
        // falls among live traffic.
        while (started < kThreads || delegate.closed < 100) {
            harness.step();
        }
        engine::Director::destroyInstance();
        // Raised only after the engine is destroyed, since the threads count their late reports
        // from this flag.
        isShutDown = true;
        for (auto& thread : threads) {
            thread.join();
        }
        VideoAdUtil_Android::sharedInstance().destroyDelegate();
    }
    EXPECT_EQ(engine::Director::peekInstance(), nullptr) << "no report made an engine";
    EXPECT_EQ(afterShutdown, kThreads * 20);
    // At least 4 * 20 = 80, not exactly: reports made between the destruction and the flag are
    // logged as dropped too, but not counted as late.
    EXPECT_GE(log.count("reportVideoAdClosed dropped: the engine is not running"), kThreads * 20);
    EXPECT_EQ(delegate.offMainThread, 0);
    // Restored by hand because this test has no fixture to do it, and the setting is global.
    engine::setLogToStderr(true);
}

TEST(VideoAdJniReportsNoEngineTest, AReportBeforeTheEngineRunsIsDroppedWithoutMakingOne) {
    // Makes the starting point certain, as a test run earlier in the same process could have left
    // an engine behind.
    engine::Director::destroyInstance();
    engine::LogCapture log;
    ZENTROVA_JNI_VIDEOAD_EXPORT(reportVideoAdClosed)(nullptr, nullptr);
    EXPECT_EQ(engine::Director::peekInstance(), nullptr);
    EXPECT_EQ(log.count("reportVideoAdClosed dropped"), 1);
}

TEST_F(VideoAdJniReportsTest, WithoutAVmTheHostQueriesAnswerFalseAndLog) {
    engine::LogCapture log;
    EXPECT_FALSE(VideoAdUtil_Android::sharedInstance().getIsVideoAvailable());
    CountingDelegate delegate(std::this_thread::get_id());
    EXPECT_FALSE(VideoAdUtil_Android::sharedInstance().showAdVideo(&delegate));
    // Both queries fail at the method lookup and log it, hence 2 for the two calls. Failing there
    // must come out as a plain false.
    EXPECT_EQ(log.count("jni/../../../Classes/VideoAd/VideoAdUtil_Jni"), 2);
    EXPECT_EQ(log.count("error to get methodInfo"), 2);
}

}  // namespace
