/*
 * Checks the video ad base class and its desktop version, which plays an ad by counting frames.
 * showAdVideo stores the delegate and starts the count, onFrame runs it down, and the end or a
 * skip queues a finish report followed by a closed one. They reach the delegate when the harness
 * steps the main loop, so the tests look both before and after a step. Calling the report methods
 * directly skips the queue and reaches the delegate at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VideoAd/VideoAdDelegate.h"
#include "VideoAd/VideoAdUtil.h"
#include "VideoAd/VideoAdUtil_Desktop.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/testing/HeadlessHarness.h"

namespace {

// Keeps the reports as words in order of arrival, so one comparison covers their kind, order and
// number.
class RecordingDelegate : public VideoAdDelegate {
public:
    void onReportVideoAdAvailable() override { reports.push_back("available"); }
    void showVideoAdCallbackDidFinishVideoSucceeded() override { reports.push_back("succeeded"); }
    void showVideoAdCallbackDidFinishVideoFailed() override { reports.push_back("failed"); }
    void onReportVideoAdClosed() override { reports.push_back("closed"); }

    std::vector<std::string> reports;
};

// Only the pure operation is overridden: the others keep their do-nothing bodies.
class SucceedOnlyDelegate : public VideoAdDelegate {
public:
    void showVideoAdCallbackDidFinishVideoSucceeded() override { ++succeeded; }
    int succeeded = 0;
};

class VideoAdUtilTest : public ::testing::Test {
protected:
    void SetUp() override { engine::setLogToStderr(false); }
    void TearDown() override { engine::setLogToStderr(true); }

    engine::HeadlessHarness harness;
    RecordingDelegate delegate;
};

TEST_F(VideoAdUtilTest, BaseOffersNothing) {
    VideoAdUtil base;
    EXPECT_FALSE(base.getIsVideoAvailable());
    EXPECT_FALSE(base.showAdVideo(&delegate));
    base.setDelegate(&delegate);
    // The delegate has been set by now, so the empty list shows that the base class ignores it and
    // not that there was none.
    base.reportVideoAdAvailable();
    base.didVideoAdShowFinish(true);
    base.reportVideoAdClosed();
    base.destroyDelegate();
    EXPECT_TRUE(delegate.reports.empty());
}

TEST_F(VideoAdUtilTest, ShareRegistersTheInstanceUntilItIsDestroyed) {
    {
        VideoAdUtil_Desktop desktop;
        desktop.share();
        EXPECT_EQ(VideoAdUtil::getInstance(), &desktop);
        EXPECT_EQ(desktop.getDelegate(), nullptr);
    }
    EXPECT_EQ(VideoAdUtil::getInstance(), nullptr);
}

TEST_F(VideoAdUtilTest, WatchedVideoReportsSucceededThenClosedOnTheMainThread) {
    VideoAdUtil_Desktop videoAds;
    ASSERT_TRUE(videoAds.getIsVideoAvailable());
    ASSERT_TRUE(videoAds.showAdVideo(&delegate));
    EXPECT_TRUE(videoAds.isShowingAd());
    EXPECT_FALSE(videoAds.getIsVideoAvailable());
    // Starts at 1 and so runs one frame short of the full length, leaving exactly one for the step
    // that ends the video.
    for (int frame = 1; frame < VideoAdUtil_Desktop::kVideoFrames; ++frame) {
        videoAds.onFrame();
    }
    // Steps the loop to show that nothing was queued early. Without it, an early report could sit
    // in the queue unseen.
    harness.step(1);
    EXPECT_TRUE(delegate.reports.empty());
    EXPECT_EQ(videoAds.getFramesLeft(), 1);

    videoAds.onFrame();
    EXPECT_FALSE(videoAds.isShowingAd());
    EXPECT_TRUE(delegate.reports.empty()) << "reports wait for the main loop";
    // The finish and the closed report are queued separately, in the order in which they must
    // arrive.
    EXPECT_EQ(engine::Director::getInstance()->getQueuedFunctionCount(), 2u);
    harness.step(1);
    EXPECT_EQ(delegate.reports, (std::vector<std::string>{"succeeded", "closed"}));
    EXPECT_TRUE(videoAds.getIsVideoAvailable());
}

TEST_F(VideoAdUtilTest, SkippedOrFailingVideosReportFailed) {
    const struct {
        VideoAdUtil_Desktop::Mode mode;
        bool skip;
    } cases[] = {
        {VideoAdUtil_Desktop::Mode::Available, true},
        {VideoAdUtil_Desktop::Mode::Fail, false},
        {VideoAdUtil_Desktop::Mode::Fail, true},
    };
    for (const auto& c : cases) {
        RecordingDelegate listener;
        VideoAdUtil_Desktop videoAds(c.mode);
        ASSERT_TRUE(videoAds.showAdVideo(&listener));
        if (c.skip) {
            videoAds.onFrame();
            videoAds.skipAd();
        } else {
            for (int frame = 0; frame < VideoAdUtil_Desktop::kVideoFrames; ++frame) {
                videoAds.onFrame();
            }
        }
        // Must run inside the loop body, while this round's listener and ad object are still alive
        // to take the queued reports.
        harness.step(1);
        EXPECT_EQ(listener.reports, (std::vector<std::string>{"failed", "closed"})) << c.skip;
    }
}

TEST_F(VideoAdUtilTest, NoneModeNeverOffersAVideo) {
    VideoAdUtil_Desktop videoAds;
    ASSERT_TRUE(videoAds.setModeByName("none"));
    EXPECT_FALSE(videoAds.getIsVideoAvailable());
    EXPECT_FALSE(videoAds.showAdVideo(&delegate));
    EXPECT_EQ(videoAds.getDelegate(), &delegate) << "the delegate stays stored whatever the answer";
    EXPECT_FALSE(videoAds.isShowingAd());
    // With no ad showing there is nothing to skip, so this must not produce a failed or closed
    // report.
    videoAds.skipAd();
    harness.step(2);
    EXPECT_TRUE(delegate.reports.empty());
}

TEST_F(VideoAdUtilTest, ModeNames) {
    VideoAdUtil_Desktop videoAds;
    EXPECT_TRUE(videoAds.setModeByName("fail"));
    EXPECT_EQ(videoAds.getMode(), VideoAdUtil_Desktop::Mode::Fail);
    // An unknown or null name is refused and leaves the mode as it was, which is why Fail is set
    // first and read again afterwards.
    EXPECT_FALSE(videoAds.setModeByName("sometimes"));
    EXPECT_FALSE(videoAds.setModeByName(nullptr));
    EXPECT_EQ(videoAds.getMode(), VideoAdUtil_Desktop::Mode::Fail);
    EXPECT_TRUE(videoAds.setModeByName("available"));
    EXPECT_EQ(videoAds.getMode(), VideoAdUtil_Desktop::Mode::Available);
}

TEST_F(VideoAdUtilTest, ReportsAfterTheDelegateIsDestroyedAreDropped) {
    VideoAdUtil_Desktop videoAds;
    ASSERT_TRUE(videoAds.showAdVideo(&delegate));
    videoAds.skipAd();
    // The skip has queued its two reports by now. Removing the delegate before the step means that
    // they find nobody when they run.
    videoAds.destroyDelegate();
    harness.step(1);
    // A direct report without a delegate must be harmless as well, not only a queued one.
    videoAds.reportVideoAdAvailable();
    EXPECT_TRUE(delegate.reports.empty());
}

TEST_F(VideoAdUtilTest, FinishArgumentChoosesTheDelegateOperation) {
    VideoAdUtil_Desktop videoAds;
    videoAds.setDelegate(&delegate);
    // No step is needed here, because these calls do not go through the queue. False comes first
    // to show that the argument, and not the order, picks the operation.
    videoAds.didVideoAdShowFinish(false);
    videoAds.didVideoAdShowFinish(true);
    videoAds.reportVideoAdAvailable();
    videoAds.reportVideoAdClosed();
    EXPECT_EQ(delegate.reports, (std::vector<std::string>{"failed", "succeeded", "available", "closed"}));

    SucceedOnlyDelegate quiet;
    // Replaces the earlier delegate. Of the four calls that follow, three land in do-nothing
    // bodies and only the last one raises the count to 1.
    videoAds.setDelegate(&quiet);
    videoAds.didVideoAdShowFinish(false);
    videoAds.reportVideoAdAvailable();
    videoAds.reportVideoAdClosed();
    videoAds.didVideoAdShowFinish(true);
    EXPECT_EQ(quiet.succeeded, 1);
}

TEST_F(VideoAdUtilTest, HostThreadLogsTheEntryPoints) {
    engine::LogCapture log;
    VideoAdUtil_Desktop videoAds;
    ASSERT_TRUE(videoAds.showAdVideo(&delegate));
    videoAds.skipAd();
    // Counted before the step: the entry points log when they are called, while the delegate hears
    // of it only once the main loop runs.
    EXPECT_EQ(log.count("didVideoAdShowFinish"), 1);
    EXPECT_EQ(log.count("reportVideoAdClosed"), 1);
    harness.step(1);
    EXPECT_EQ(delegate.reports, (std::vector<std::string>{"failed", "closed"}));
}

}  // namespace
