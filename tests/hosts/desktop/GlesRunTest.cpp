// Headless runs drawn with `--renderer gles` against the same runs drawn by the software renderer.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "DesktopHost.h"
#include "ExitCode.h"
#include "GlesTestSupport.h"
#include "HostRunFixture.h"
#include "engine/io/Texture.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

using GlesRunTest = HostRunFixture;

// Loads a PNG back as width, height and RGBA bytes, the form expectSamePicture compares. The
// pixels are copied, so the image outlives the texture.
engine::Image readPicture(const fs::path& png) {
    engine::RefPtr<engine::Texture> texture = engine::Texture::createWithFile(png.string(), png.string());
    engine::Image image;
    image.width = texture->getPixelsWide();
    image.height = texture->getPixelsHigh();
    image.rgba = texture->pixels();
    return image;
}

TEST_F(GlesRunTest, HeadlessGlesShotsMatchTheSoftwareOnes) {
    // Made at 1 x 1 just to learn whether a GLES context can be had; without one the test is
    // skipped.
    glestest::GlesSetup probe = glestest::makeGles(1, 1);
    GLES_SKIP_WITHOUT_CONTEXT(probe);
    probe.renderer.reset();  // the host makes a context of its own
    probe.context.reset();
    HostOptions software = headless("software");
    software.autoplay = StageRange{1, 1};
    software.shotsAt.push_back(TimedShot{7.5, "in-play.png"});
    // Copied once the software options are complete, so the runs differ only in the renderer and
    // in where they write. Folders of its own give the second run a fresh store and keep it from
    // overwriting the first run's shots.
    HostOptions gles = software;
    gles.renderer = "gles";
    gles.dataDir = (m_folder / "gles" / "data").string();
    gles.shotsDir = (m_folder / "gles" / "shots").string();
    gles.reportFile = (m_folder / "gles" / "report.json").string();
    gles.treeFile = (m_folder / "gles" / "tree.json").string();
    for (const HostOptions& options : {software, gles}) {
        DesktopHost host(options);
        ASSERT_EQ(host.run(), ExitOk) << options.renderer;
    }
    EXPECT_EQ(readFile(gles.reportFile), readFile(software.reportFile)) << "the same run either way";
    int shots = 0;
    for (const auto& entry : fs::directory_iterator(software.shotsDir)) {
        const fs::path other = fs::path(gles.shotsDir) / entry.path().filename();
        ASSERT_TRUE(fs::exists(other)) << other;
        glestest::expectSamePicture(readPicture(entry.path()), readPicture(other),
                                    entry.path().filename().string());
        ++shots;
    }
    // Also guards against an empty folder, over which the loop would pass without comparing
    // anything.
    EXPECT_EQ(shots, 5) << "four screens and the timed shot";
}

}  // namespace
}  // namespace desktop
