#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace stagekit {

/// Runs one `stagekit` command line (without the program name); returns the process exit code.
/// Results go to out, diagnostics and progress to err.
int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace stagekit
