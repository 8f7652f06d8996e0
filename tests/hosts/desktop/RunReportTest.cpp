/*
 * Fills a RunReport through its setters and checks the JSON it produces, either straight from
 * toJson or read back from a file made by writeFile. The text is parsed before it is compared, so
 * the tests fix the keys and values but leave spacing and key order open.
 */
#include "RunReport.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include "TempDirectory.h"

namespace desktop {
namespace {

TEST(RunReportTest, HoldsTheAgreedKeysWithTheirValues) {
    RunReport report;
    report.setFrames(120);
    report.addScene("TitleScene");
    report.addScene("SelectScene");
    // A bool, a number and a string together show that settings of different types fit in one
    // report.
    report.setSettings({{"zentrova.sound", true}, {"zentrova.cleared", 3}, {"zentrova.name", "x"}});
    report.addAudioCall({"playEffect", {"SE_Enter.wav", false, 1.0, 0.0, 1.0}});
    report.addHostRequest({"showRanking", {}});
    // An extra is expected as a key of its own at the top level, next to "frames" and the others.
    report.setExtra("totals", engine::ValueMap{{"moves", 12}});

    const nlohmann::json json = nlohmann::json::parse(report.toJson());
    EXPECT_EQ(json["frames"], 120);
    EXPECT_EQ(json["scenes"], nlohmann::json({"TitleScene", "SelectScene"}));
    EXPECT_EQ(json["settings"]["zentrova.sound"], true);
    EXPECT_EQ(json["settings"]["zentrova.cleared"], 3);
    EXPECT_EQ(json["settings"]["zentrova.name"], "x");
    // Stops the test here if the list has another size, since the next lines index its first
    // entry.
    ASSERT_EQ(json["audio"].size(), 1u);
    EXPECT_EQ(json["audio"][0]["call"], "playEffect");
    EXPECT_EQ(json["audio"][0]["args"], nlohmann::json({"SE_Enter.wav", false, 1.0, 0.0, 1.0}));
    EXPECT_EQ(json["host"][0]["call"], "showRanking");
    EXPECT_TRUE(json["host"][0]["args"].empty());
    EXPECT_EQ(json["totals"]["moves"], 12);
}

TEST(RunReportTest, EmptyReportStillHasEveryKey) {
    const nlohmann::json json = nlohmann::json::parse(RunReport().toJson());
    for (const char* key : {"frames", "scenes", "settings", "audio", "host"}) {
        EXPECT_TRUE(json.contains(key)) << key;
    }
    // With nothing added, these are still an empty array and an empty object rather than null, so
    // a reader can rely on their types.
    EXPECT_TRUE(json["scenes"].is_array());
    EXPECT_TRUE(json["settings"].is_object());
}

TEST(RunReportTest, WritesAFileAndRefusesAnUnwritableOne) {
    RunReport report;
    report.setFrames(7);
    const testsupport::TempDirectory folder;
    const std::string path = folder.file("report_test.json");
    ASSERT_TRUE(report.writeFile(path));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(nlohmann::json::parse(text.str())["frames"], 7);
    std::remove(path.c_str());
    // The parent folders do not exist, and writeFile is expected to return false rather than
    // create them.
    EXPECT_FALSE(report.writeFile(folder.file("no_such_dir/x/report.json")));
}

}  // namespace
}  // namespace desktop
