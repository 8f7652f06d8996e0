#pragma once

#include <memory>

#include "CommandLine.h"
#include "engine/app/Application.h"

namespace desktop {

/// The application the host runs: the game.
std::unique_ptr<engine::Application> createHostApplication(const HostOptions& options);

}  // namespace desktop
