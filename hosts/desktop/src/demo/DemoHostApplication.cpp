/*
 * Gives the host the demo as its application, with `isDemo` turning on the walk-through.
 */
#include "../HostApplication.h"
#include "DemoApplication.h"

namespace desktop {

std::unique_ptr<engine::Application> createHostApplication(const HostOptions& options) {
    return std::make_unique<DemoApplication>(options.isDemo);
}

}  // namespace desktop
