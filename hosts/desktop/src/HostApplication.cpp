/*
 * Builds the game as the host's application, whatever the options say.
 */
#include "HostApplication.h"

#include "Common/GameApplication.h"

namespace desktop {

std::unique_ptr<engine::Application> createHostApplication(const HostOptions&) {
    return std::make_unique<GameApplication>();
}

}  // namespace desktop
