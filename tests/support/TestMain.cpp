// The main() of every test program: each process gets a scratch folder of its own below the build
// folder, so that test programs run side by side (by ctest -j, or by several builds at once) never
// share files. GoogleTest's TempDir() reads TEST_TMPDIR, std::filesystem::temp_directory_path() TMPDIR.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    std::string pattern = std::string(ZENTROVA_TEST_TMPDIR) + "/run-XXXXXX";
    std::filesystem::create_directories(ZENTROVA_TEST_TMPDIR);
    const char* folder = mkdtemp(pattern.data());
    if (folder) {
        setenv("TEST_TMPDIR", folder, 1);
        setenv("TMPDIR", folder, 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (folder) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    return result;
}
