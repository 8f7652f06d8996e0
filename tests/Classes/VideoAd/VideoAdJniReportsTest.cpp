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

    int available = 0;
    int succeeded = 0;
    int failed = 0;
    int closed = 0;
    int offMainThread = 0;

private:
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
        VideoAdUtil_Android::sharedInstance().destroyDelegate();
        engine::setLogToStderr(true);
    }

    engine::HeadlessHarness harness;
};

TEST_F(VideoAdJniReportsTest, TheSharedObjectExistsFromLoadWithNoDelegate) {
    EXPECT_EQ(VideoAdUtil::getInstance(), &VideoAdUtil_Android::sharedInstance());
    ZENTROVA_JNI_VIDEOAD_EXPORT(reportVideoAdClosed)(nullptr, nullptr);
    harness.step();  // dropped: nothing to deliver to
}

TEST_F(VideoAdJniReportsTest, ReportsFromEightThreadsReachTheDelegateOnTheMainThreadOnce) {
    CountingDelegate delegate(std::this_thread::get_id());
    VideoAdUtil_Android::sharedInstance().setDelegate(&delegate);
    constexpr int kThreads = 8;
    constexpr int kRounds = 250;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &go] {
            while (!go) {
                std::this_thread::yield();
            }
            for (int i = 0; i < kRounds; ++i) {
                ZENTROVA_JNI_VIDEOAD_EXPORT(reportVideoAdAvailable)(nullptr, nullptr);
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
    VideoAdUtil_Android::sharedInstance().destroyDelegate();
    harness.step();
    EXPECT_EQ(delegate.succeeded, 0);
}

TEST(VideoAdJniReportsNoEngineTest, AReportBeforeTheEngineRunsIsDroppedWithoutMakingOne) {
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
    EXPECT_EQ(log.count("jni/../../../Classes/VideoAd/VideoAdUtil_Jni"), 2);
    EXPECT_EQ(log.count("error to get methodInfo"), 2);
}

}  // namespace
