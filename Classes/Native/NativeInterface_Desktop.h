#pragma once

#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace NativeExt {

/// One request the game made to the host, as the desktop build received it.
struct HostRequest {
    /// The host method it would reach, e.g. "showIconAd" or "reportScore".
    std::string name;
    /// Its arguments in order (ints and strings).
    engine::ValueVector arguments;

    /// One-line form, e.g. "reportScore(12, 0)"; strings are quoted.
    std::string describe() const;
};

/// Every request made since the start or the last `clearDesktopHostRequests`, oldest first.
const std::vector<HostRequest>& getDesktopHostRequests();
/// The `describe()` lines of those requests.
std::vector<std::string> describeDesktopHostRequests();
/// Forgets the recorded requests.
void clearDesktopHostRequests();

}  // namespace NativeExt
