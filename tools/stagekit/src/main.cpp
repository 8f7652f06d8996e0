/*
 * Passes the arguments after the program name to runCommand and returns its result.
 */
#include <iostream>
#include <string>
#include <vector>

#include "stagekit/Commands.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return stagekit::runCommand(args, std::cout, std::cerr);
}
