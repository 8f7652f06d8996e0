/*
 * Calls the static NativeInterface operations and reads back what arrived at the desktop host,
 * which records requests in a list instead of performing them. The list can be read as formatted
 * text or as names with typed arguments, and both forms are checked. It is shared by the whole
 * process and grows until cleared, so the fixture empties it before each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Native/NativeInterface.h"
#include "Native/NativeInterface_Desktop.h"
#include "engine/base/Log.h"

namespace {

using NativeExt::NativeInterface;

class NativeInterfaceTest : public ::testing::Test {
protected:
    // Log output to stderr is a process-wide switch, so TearDown() has to turn it back on for the
    // tests that follow.
    void SetUp() override {
        engine::setLogToStderr(false);
        NativeExt::clearDesktopHostRequests();
    }
    void TearDown() override { engine::setLogToStderr(true); }
};

// The recorded name is the host method's and may differ from the operation's: leaderBoard()
// arrives as showAllLeaderBoard(), and leaderBoardAndroid(2) as showLeaderBoard(2).
TEST_F(NativeInterfaceTest, EachOperationReachesItsHostMethodWithItsArguments) {
    const struct {
        std::function<void()> call;
        const char* request;
    } cases[] = {
        {[] { NativeInterface::launchTwitter("hello"); }, "launchTwitter(\"hello\")"},
        {[] { NativeInterface::launchTwitterWithImage("text", "shot.png"); },
         "launchTwitterWithImage(\"text\", \"shot.png\")"},
        {[] { NativeInterface::launchReview(); }, "launchReview()"},
        {[] { NativeInterface::showIconAd(3); }, "showIconAd(3)"},
        {[] { NativeInterface::showAdSplash(1); }, "showAdSplash(1)"},
        {[] { NativeInterface::showAdSplashEnding(5); }, "showAdSplashEnding(5)"},
        {[] { NativeInterface::leaderBoard(); }, "showAllLeaderBoard()"},
        {[] { NativeInterface::leaderBoardAndroid(2); }, "showLeaderBoard(2)"},
        {[] { NativeInterface::reportScoreAndroid(12, 0); }, "reportScore(12, 0)"},
        {[] { NativeInterface::reportAchievementAndroid(7); }, "reportAchievement(7)"},
        {[] { NativeInterface::sendStartTracking(21); }, "sendStartTracking(21)"},
        {[] { NativeInterface::sendClearTracking(200); }, "sendClearTracking(200)"},
    };
    for (const auto& c : cases) {
        // Each case starts with an empty list and a new log capture, so the one request and one
        // log line found must come from this call.
        NativeExt::clearDesktopHostRequests();
        engine::LogCapture log;
        c.call();
        EXPECT_EQ(NativeExt::describeDesktopHostRequests(), std::vector<std::string>{c.request});
        const std::vector<engine::LogRecord> lines = log.records();
        ASSERT_EQ(lines.size(), 1u) << c.request;
        EXPECT_EQ(lines[0].tag, "NativeInterface");
        EXPECT_EQ(lines[0].priority, engine::LogPriority::Debug);
        // Looks for the request anywhere in the message, so the wording around it is free to
        // change.
        EXPECT_NE(lines[0].message.find(c.request), std::string::npos) << lines[0].message;
    }
}

// Two ints can be swapped without a compile error. With 12 and 0 a swap would show, as the score
// must be argument 0 and the board argument 1.
TEST_F(NativeInterfaceTest, ScoreAndBoardKeepTheirOrderAsInts) {
    NativeInterface::reportScoreAndroid(12, 0);
    const auto& requests = NativeExt::getDesktopHostRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].name, "reportScore");
    ASSERT_EQ(requests[0].arguments.size(), 2u);
    EXPECT_EQ(requests[0].arguments[0].getType(), engine::Value::Type::Int);
    EXPECT_EQ(requests[0].arguments[0].asInt(), 12);
    EXPECT_EQ(requests[0].arguments[1].asInt(), 0);
}

TEST_F(NativeInterfaceTest, UnicodeTextPassesUnchanged) {
    const std::string text = "ベストスコア0 Android アプリゲーム「ルミナーレ」 #ルミナ";
    NativeInterface::launchTwitter(text.c_str());
    ASSERT_EQ(NativeExt::getDesktopHostRequests().size(), 1u);
    // Compares the stored argument itself, not the quoted description, so the bytes must match
    // exactly.
    EXPECT_EQ(NativeExt::getDesktopHostRequests()[0].arguments[0].asString(), text);
}

// These operations leave neither a request nor a log line, unlike the forwarded ones, which leave
// one of each.
TEST_F(NativeInterfaceTest, PlatformNoOpsReachNothing) {
    engine::LogCapture log;
    NativeInterface::launchUrl("https://example.invalid");
    NativeInterface::attachAdRectangle();
    NativeInterface::confirmNeedToDisplayAd();
    EXPECT_TRUE(NativeInterface::getNeedToDisplayAd());
    EXPECT_TRUE(NativeExt::getDesktopHostRequests().empty());
    EXPECT_TRUE(log.records().empty());
}

// Two calls of the same operation stay as separate entries; the later showIconAd(0) does not
// replace showIconAd(1).
TEST_F(NativeInterfaceTest, RequestsAccumulateInOrderUntilCleared) {
    NativeInterface::showIconAd(1);
    NativeInterface::showIconAd(0);
    NativeInterface::sendStartTracking(4);
    EXPECT_EQ(NativeExt::describeDesktopHostRequests(),
              (std::vector<std::string>{"showIconAd(1)", "showIconAd(0)", "sendStartTracking(4)"}));
    NativeExt::clearDesktopHostRequests();
    EXPECT_TRUE(NativeExt::getDesktopHostRequests().empty());
}

}  // namespace
