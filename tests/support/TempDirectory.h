#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

/// A fresh folder below the test program's own scratch folder, removed with everything in it when the
/// object goes, so that tests running side by side never share files.
class TempDirectory {
public:
    explicit TempDirectory(const std::string& prefix = "zentrova") {
        std::string pattern = ::testing::TempDir() + prefix + "-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr) << "cannot make a folder from " << pattern;
        m_path = pattern;
    }
    ~TempDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    /// The folder, without a closing '/'.
    const std::string& path() const { return m_path; }
    /// The path of `name` inside the folder.
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

}  // namespace testsupport
