#include <cstdio>
#include <string>
#include <vector>

#include "AssetCheck.h"
#include "CommandLine.h"
#include "DesktopHost.h"
#include "ExitCode.h"
#include "engine/io/FileUtils.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const desktop::CommandLineResult parsed = desktop::parseCommandLine(arguments);
    if (!parsed.options) {
        std::fprintf(stderr, "zentrova: %s\n", parsed.error.c_str());
        return desktop::ExitUsage;
    }
    const desktop::HostOptions& options = *parsed.options;
    if (options.isHelp) {
        std::fputs(desktop::usageText().c_str(), stdout);
        return desktop::ExitOk;
    }
    if (options.isCheckAssets) {
        const std::string folder =
            !options.checkAssetsDir.empty() ? options.checkAssetsDir : options.assetDir;
        return desktop::runAssetCheck(folder);
    }
    desktop::DesktopHost host(options);
    return host.run();
}
