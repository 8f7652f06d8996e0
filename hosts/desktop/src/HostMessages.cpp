/*
 * Prefixes each message with the program's name and ends the line.
 */
#include "HostMessages.h"

#include <cstdio>

namespace desktop {

void printProblem(const std::string& message) {
    std::fprintf(stderr, "zentrova: %s\n", message.c_str());
}

}  // namespace desktop
