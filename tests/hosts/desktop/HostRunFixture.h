#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "CommandLine.h"
#include "TempDirectory.h"
#include "engine/base/Log.h"

namespace desktop {

/// The whole content of a file, empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// Sets (or, with nullopt, unsets) an environment variable for the scope, then puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        set(value);
    }
    ~ScopedEnvironment() { set(m_old); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void set(const std::optional<std::string>& value) {
        if (value) {
            setenv(m_name, value->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    const char* m_name;
    std::optional<std::string> m_old;
};

/// A fresh folder per test for data, shots and outputs, and headless runs of the game in it.
class HostRunFixture : public ::testing::Test {
protected:
    void SetUp() override { engine::setLogToStderr(false); }
    void TearDown() override { engine::setLogToStderr(true); }

    /// A headless run of the game on the committed assets and a fresh store named `name`.
    HostOptions headless(const std::string& name) const {
        HostOptions options;
        options.isHeadless = true;
        options.assetDir = ZENTROVA_ASSET_DIR;
        options.dataDir = (m_folder / name / "data").string();
        options.shotsDir = (m_folder / name / "shots").string();
        options.reportFile = (m_folder / name / "report.json").string();
        options.treeFile = (m_folder / name / "tree.json").string();
        return options;
    }

    testsupport::TempDirectory m_scratch{"zentrova_host"};
    std::filesystem::path m_folder{m_scratch.path()};
};

}  // namespace desktop
