/*
 * Checks how file names become full paths, how files are read and refused, and how the disk reader
 * compares with the one in memory. The first group works on the FileUtils singleton over a memory
 * file system rooted at /assets: a relative name is tried on each search path in turn, the first
 * hit wins, and no relative name may leave the root. The second group uses real files, partly
 * through the singleton and partly through DiskFileSystem alone. Root and search paths live in the
 * singleton, so tests destroy it to start clean.
 */
#include "engine/io/FileUtils.h"

#include "TempDirectory.h"
#include "engine/base/Log.h"
#include "engine/io/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

// The memory file system is shared with the singleton, so files that a test adds later are visible
// to look-ups at once. The singleton is destroyed both before and after, so neither a test
// elsewhere nor the next one here sees a foreign root or path.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::destroyInstance();
        m_files = std::make_shared<MemoryFileSystem>();
        m_files->addFile("/assets/stages/stage_001.tmx", "stage");
        // The same file name in several folders lets the tests see which search path won, since
        // each copy has its own content and path.
        m_files->addFile("/assets/images/a.png", "image a");
        m_files->addFile("/assets/fonts/a.png", "font a");
        m_files->addFile("/assets/root.txt", "at the root");
        m_files->addFile("/assets/images/root.txt", "in images");
        m_files->addFile("/assets/en.lproj/Localizable.strings", "english");
        m_files->addFile("/assets/Localizable.strings", "root strings");
        // Lies beside the asset root, not in it. Look-ups that climb out aim at this file, so a
        // hit would show that the root was left.
        m_files->addFile("/secret.txt", "outside");
        m_files->addFile("/elsewhere/extra.txt", "extra");
        files().setFileSystem(m_files);
        files().setAssetRoot("/assets");
    }
    void TearDown() override { FileUtils::destroyInstance(); }

    static FileUtils& files() { return FileUtils::getInstance(); }

    std::shared_ptr<MemoryFileSystem> m_files;
};

TEST_F(FileUtilsTest, SetPathsComeFirstThenTheRootThenAppendedPaths) {
    files().setSearchPaths({"stages", "images/", "fonts"});
    files().addSearchPath("en.lproj");
    // Relative paths are put under the root and given a closing slash whether or not they had one.
    // The root itself ranks after the paths that were set and before those appended.
    const std::vector<std::string> expected = {"/assets/stages/", "/assets/images/", "/assets/fonts/",
                                               "/assets/", "/assets/en.lproj/"};
    EXPECT_EQ(files().getSearchPaths(), expected);
}

TEST_F(FileUtilsTest, NamesResolveOnTheFirstPathThatHoldsThem) {
    files().setSearchPaths({"stages", "images", "fonts"});
    files().addSearchPath("en.lproj");
    // A name may carry folders of its own: "./images/./a.png" is in none of the set folders and is
    // found from the root. Dots are resolved first, so "fonts/../images/a.png" is fine as long as
    // it stays inside. No match and an empty name both give an empty path.
    const std::pair<const char*, const char*> cases[] = {
        {"stage_001.tmx", "/assets/stages/stage_001.tmx"},
        {"a.png", "/assets/images/a.png"},
        {"root.txt", "/assets/images/root.txt"},
        // The root is searched before a path appended later.
        {"Localizable.strings", "/assets/Localizable.strings"},
        {"en.lproj/Localizable.strings", "/assets/en.lproj/Localizable.strings"},
        {"./images/./a.png", "/assets/images/a.png"},
        {"fonts/../images/a.png", "/assets/images/a.png"},
        {"missing.png", ""},
        {"", ""},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(files().fullPathForFilename(name), expected) << name;
    }
}

// The search paths are resolved once, so a later change of the asset root or of the paths must still
// move every look-up with it.
TEST_F(FileUtilsTest, LookUpsFollowALaterRootOrPathChange) {
    m_files->addFile("/other/images/a.png", "other image a");
    m_files->addFile("/other/only.txt", "only in other");
    // One path is relative and one absolute. Only the relative one moves when the root changes, so
    // extra.txt is found at the same place throughout.
    files().setSearchPaths({"images", "/elsewhere"});
    EXPECT_EQ(files().fullPathForFilename("a.png"), "/assets/images/a.png");
    EXPECT_EQ(files().fullPathForFilename("extra.txt"), "/elsewhere/extra.txt");
    files().setAssetRoot("/other");
    EXPECT_EQ(files().fullPathForFilename("a.png"), "/other/images/a.png");
    EXPECT_EQ(files().fullPathForFilename("only.txt"), "/other/only.txt");
    EXPECT_EQ(files().fullPathForFilename("extra.txt"), "/elsewhere/extra.txt");
    // The stage file exists only under /assets, which is no longer the root. Its folder has to be
    // added as an absolute path before it is found again.
    EXPECT_EQ(files().fullPathForFilename("stage_001.tmx"), "");
    files().addSearchPath("/assets/stages");
    EXPECT_EQ(files().fullPathForFilename("stage_001.tmx"), "/assets/stages/stage_001.tmx");
    files().setSearchPaths({"fonts"});
    // /other has no fonts folder and no a.png directly under it, so the new path finds nothing
    // until the root goes back to /assets.
    EXPECT_EQ(files().fullPathForFilename("a.png"), "");
    files().setAssetRoot("/assets");
    EXPECT_EQ(files().fullPathForFilename("a.png"), "/assets/fonts/a.png");
}

TEST_F(FileUtilsTest, NamesThatClimbOutOfTheAssetRootAreRefused) {
    files().setSearchPaths({"images"});
    // The last name leaves the root and comes back to a file that exists in it, and is refused all
    // the same: what counts is the climb, not where the path ends. "a/../../secret.txt" shows that
    // going down first does not earn a way out.
    const char* attempts[] = {
        "../secret.txt",     "../../secret.txt", "images/../../secret.txt", "a/../../secret.txt", "..",
        "../assets/root.txt"};
    for (const char* name : attempts) {
        EXPECT_EQ(files().fullPathForFilename(name), "") << name;
        // Reading resolves names by the same rule, so it gives no data where the look-up gives no
        // path.
        EXPECT_FALSE(files().getDataFromFile(name).has_value()) << name;
    }
}

TEST_F(FileUtilsTest, ASearchPathThatClimbsOutIsIgnoredWithALogLine) {
    LogCapture capture;
    files().setSearchPaths({"../", "images"});
    EXPECT_EQ(files().fullPathForFilename("secret.txt"), "");
    EXPECT_EQ(files().fullPathForFilename("a.png"), "/assets/images/a.png");
    const std::vector<std::string> expected = {"/assets/images/", "/assets/"};
    // The refused path is left out of the list altogether, and the paths after it keep working.
    EXPECT_EQ(files().getSearchPaths(), expected);
    // At least one line is asked for, so the test holds even if the paths are resolved, and the
    // warning given, more than once.
    EXPECT_GE(capture.count("leaves the asset root"), 1);
}

TEST_F(FileUtilsTest, AbsoluteNamesAndPathsAreTakenAsTheCallerGaveThem) {
    // The rule about staying in the root binds relative names only. An absolute name skips the
    // search paths and may point anywhere.
    EXPECT_EQ(files().fullPathForFilename("/secret.txt"), "/secret.txt");
    EXPECT_EQ(files().getStringFromFile("/secret.txt"), "outside");
    files().addSearchPath("/elsewhere");
    EXPECT_EQ(files().fullPathForFilename("extra.txt"), "/elsewhere/extra.txt");
}

TEST_F(FileUtilsTest, ChangingTheRootMovesEveryRelativePath) {
    m_files->addFile("/other/images/a.png", "other image");
    files().setSearchPaths({"images"});
    files().setAssetRoot("/other/");
    EXPECT_EQ(files().fullPathForFilename("a.png"), "/other/images/a.png");
    // A root given with a closing slash keeps just that one, so paths built on it get no double
    // slash.
    EXPECT_EQ(files().getAssetRoot(), "/other/");
}

TEST_F(FileUtilsTest, ReadsBytesTextAndExistence) {
    files().setSearchPaths({"images"});
    const auto bytes = files().getDataFromFile("a.png");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "image a");
    EXPECT_EQ(files().getStringFromFile("/assets/fonts/a.png"), "font a");
    EXPECT_TRUE(files().isFileExist("a.png"));
    EXPECT_FALSE(files().isFileExist("b.png"));
    // A missing file reads as empty text, just like an empty file. Callers that need to tell them
    // apart use isFileExist or getDataFromFile, whose result is then without a value.
    EXPECT_EQ(files().getStringFromFile("b.png"), "");
}

TEST_F(FileUtilsTest, AFileBeyondItsLimitIsRefusedWithItsSize) {
    m_files->addFile("/assets/big.plist", std::string(100, 'x'));
    // The limit itself is allowed: 100 bytes pass a limit of 100 and fail one of 99.
    const LoadResult<FileBytes> fits = files().readFileAtMost("big.plist", 100);
    ASSERT_TRUE(fits.ok()) << fits.error();
    EXPECT_EQ(fits.value().size(), 100u);
    const LoadResult<FileBytes> over = files().readFileAtMost("big.plist", 99);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error(), "big.plist: 100 bytes, more than the limit of 99");
    EXPECT_EQ(files().readFileAtMost("none.plist", 99).error(), "none.plist: file not found or unreadable");
}

TEST_F(FileUtilsTest, RelativeReferencesStayInsideTheAssetRoot) {
    m_files->addFile("/assets/stages/tiles.tsx", "tiles");
    // The first argument is a file, and the reference starts from its folder, /assets/stages. One
    // step up reaches /assets and is allowed, two steps leave it and give an empty path.
    EXPECT_EQ(files().fullPathRelativeTo("/assets/stages/stage_001.tmx", "tiles.tsx"),
              "/assets/stages/tiles.tsx");
    EXPECT_EQ(files().fullPathRelativeTo("/assets/stages/stage_001.tmx", "../root.txt"), "/assets/root.txt");
    EXPECT_EQ(files().fullPathRelativeTo("/assets/stages/stage_001.tmx", "../../secret.txt"), "");
    // Unlike a plain look-up, a reference found inside a file may not be absolute, so data cannot
    // point outside the root.
    EXPECT_EQ(files().fullPathRelativeTo("/assets/stages/stage_001.tmx", "/secret.txt"), "");
}

TEST_F(FileUtilsTest, AValueMapThatCannotBeReadIsEmptyWithOneLogLine) {
    // The text stops before the dict and the plist are closed, so parsing fails although the file
    // can be read.
    m_files->addFile("/assets/broken.plist", "<plist><dict><key>a</key>");
    LogCapture capture;
    EXPECT_TRUE(files().getValueMapFromFile("broken.plist").empty());
    EXPECT_TRUE(files().getValueMapFromFile("missing.plist").empty());
    // Two failures and exactly two records: each call logs once, whether the file is missing or
    // malformed, and the caller just gets an empty map.
    ASSERT_EQ(capture.records().size(), 2u);
    EXPECT_EQ(capture.count("broken.plist"), 1);
    EXPECT_EQ(capture.count("missing.plist: file not found"), 1);
}

TEST(FileUtilsDiskTest, ReadsTheFixturesFromDisk) {
    FileUtils::destroyInstance();
    FileUtils& files = FileUtils::getInstance();
    files.setAssetRoot(ZENTROVA_FIXTURE_DIR);
    files.setSearchPaths({"io"});
    EXPECT_EQ(files.fullPathForFilename("atlas.plist"), files.getAssetRoot() + "io/atlas.plist");
    EXPECT_FALSE(files.getStringFromFile("atlas.plist").empty());
    // A folder of that name exists under the root, but only regular files count as existing.
    EXPECT_FALSE(files.isFileExist("io"));
    files.setAssetRoot("relative/folder");
    // A relative root is made absolute against the working directory when it is set, and gets its
    // closing slash.
    EXPECT_EQ(files.getAssetRoot(), std::filesystem::current_path().string() + "/relative/folder/");
    FileUtils::destroyInstance();
}

// A sparse file of a gigabyte is measured, not read: refusing it costs nothing.
TEST(FileUtilsDiskTest, AnOversizedFileOnDiskIsRefusedBeforeItIsRead) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "disk-limit";
    std::filesystem::create_directories(folder);
    const std::filesystem::path sparse = folder / "huge.fnt";
    // The temporary stream writes one byte and closes within this statement, so the file exists
    // before it is resized.
    std::ofstream(sparse, std::ios::binary).put('x');
    // Growing the file to 1 << 30 = 1073741824 bytes writes no content, and a file system with
    // sparse files needs hardly any disk space for it.
    std::filesystem::resize_file(sparse, std::uintmax_t{1} << 30);
    DiskFileSystem disk;
    const LoadResult<FileBytes> read = readAtMost(disk, sparse.string(), 1u << 20, "huge.fnt");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), "huge.fnt: 1073741824 bytes, more than the limit of 1048576");
    EXPECT_FALSE(readAtMost(disk, folder.string(), 1u << 20, "folder").ok()) << "a folder is no file";
    std::filesystem::remove_all(folder);
}

// The disk reader takes whole files in a few reads; every byte must still arrive, also for files that
// are empty, hold zero bytes or are larger than one read.
TEST(FileUtilsDiskTest, DiskReadsGiveEveryByteOfAFile) {
    const testsupport::TempDirectory scratch("disk-reads");
    const std::filesystem::path folder = scratch.path();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // 17 bytes more than a round size leave a short last read, which a loop that counts in full
    // blocks would lose.
    std::vector<std::uint8_t> large(3 * 1024 * 1024 + 17);
    for (std::size_t i = 0; i < large.size(); ++i) {
        // i * 7 alone repeats every 256 bytes, so blocks read twice or in the wrong order could
        // look right. Adding i / 251 shifts the pattern along the file and makes such mistakes
        // visible.
        large[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    }
    const std::vector<Case> cases = {
        {"empty", {}},
        {"zeros", {0, 0, 'a', 0, 0xff}},
        {"large", large},
    };
    DiskFileSystem disk;
    for (const Case& c : cases) {
        const std::string path = (folder / c.name).string();
        {
            // The inner block closes the stream, and so flushes it, before the file is read back.
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(c.bytes.data()),
                      static_cast<std::streamsize>(c.bytes.size()));
        }
        const auto read = disk.read(path);
        ASSERT_TRUE(read.has_value()) << c.name;
        EXPECT_EQ(std::vector<std::uint8_t>(read->begin(), read->end()), c.bytes) << c.name;
    }
    EXPECT_FALSE(disk.read(folder.string()).has_value()) << "a folder is no file";
    EXPECT_FALSE(disk.read((folder / "missing").string()).has_value());
}

// Whether a file still holds the bytes a loader kept: the disk compares piece by piece, the memory
// file system through a whole read; both must answer alike, also across the disk's pieces.
TEST(FileUtilsDiskTest, HoldsTellsTheSameBytesFromAnyDifference) {
    const testsupport::TempDirectory scratch("disk-holds");
    const std::filesystem::path folder = scratch.path();
    std::vector<std::uint8_t> file(10000);
    for (std::size_t i = 0; i < file.size(); ++i) {
        file[i] = static_cast<std::uint8_t>(i * 13 + i / 97);
    }
    const std::string path = (folder / "body.plist").string();
    const std::string emptyPath = (folder / "empty").string();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        std::ofstream empty(emptyPath, std::ios::binary);
    }
    // Flipping the lowest bit always changes the byte, so each of these copies differs from the
    // file in exactly one place.
    auto changedAt = [&file](std::size_t index) {
        std::vector<std::uint8_t> bytes = file;
        bytes[index] ^= 1u;
        return bytes;
    };
    // 10000 bytes make two stretches of 4096 and a rest of 1808, so the changes fall in the first,
    // the second and the partial last one. The shorter and longer cases agree on every byte both
    // sides have, so only a check of the length can tell them apart.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool expected;
    } cases[] = {
        {"the same", file, true},
        {"first byte", changedAt(0), false},
        {"in the second piece", changedAt(4096 + 5), false},
        {"last byte", changedAt(file.size() - 1), false},
        {"shorter", std::vector<std::uint8_t>(file.begin(), file.end() - 1), false},
        {"a piece shorter", std::vector<std::uint8_t>(file.begin(), file.begin() + 4096), false},
        {"longer",
         [&file] {
             std::vector<std::uint8_t> bytes = file;
             bytes.push_back(0);
             return bytes;
         }(),
         false},
        {"nothing", {}, false},
    };
    DiskFileSystem disk;
    MemoryFileSystem memory;
    // The same bytes under the same path let one table of cases question both file systems.
    memory.addFile(path, file);
    for (const auto& c : cases) {
        const FileBytes bytes(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(disk.holds(path, bytes), c.expected) << c.name;
        EXPECT_EQ(memory.holds(path, bytes), c.expected) << c.name;
    }
    // An empty file holds "nothing", but a missing file or a folder does not: the answer is true
    // only for a file that is there.
    EXPECT_TRUE(disk.holds(emptyPath, {}));
    EXPECT_FALSE(disk.holds(emptyPath, {0}));
    EXPECT_FALSE(disk.holds((folder / "missing").string(), {}));
    EXPECT_FALSE(disk.holds(folder.string(), {})) << "a folder is no file";
    EXPECT_FALSE(memory.holds((folder / "missing").string(), {}));
}

}  // namespace
}  // namespace engine
