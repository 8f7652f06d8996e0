#pragma once

#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace desktop {

/// A path in the test temp folder that no other process running the same tests uses at the same time.
inline std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + name + "." + std::to_string(::getpid());
}

}  // namespace desktop
