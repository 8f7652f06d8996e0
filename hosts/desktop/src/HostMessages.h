#pragma once

#include <string>

namespace desktop {

/// Writes one problem of the run to stderr as one line, "zentrova: <message>".
void printProblem(const std::string& message);

}  // namespace desktop
