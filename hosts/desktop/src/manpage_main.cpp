// Writes the manual page of zentrova, made from its own --help text, to the file named on the command line.
#include <cstdio>
#include <fstream>

#include "CommandLine.h"
#include "ManPage.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zentrova_manpage VERSION OUT.6\n");
        return 2;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << desktop::manPage(desktop::usageText(), argv[1]);
    if (!out.flush()) {
        std::fprintf(stderr, "zentrova_manpage: cannot write '%s'\n", argv[2]);
        return 1;
    }
    return 0;
}
