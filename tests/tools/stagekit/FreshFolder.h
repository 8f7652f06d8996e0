#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace stagekit {

/// A new empty folder under the test temporary folder, ending in '/', so that tests running side by side
/// (or in other build trees) never share files.
inline std::string freshFolder() {
    std::string pattern = ::testing::TempDir() + "stagekit_XXXXXX";
    const char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    return (made != nullptr ? std::string(made) : ::testing::TempDir()) + "/";
}

}  // namespace stagekit
