/*
 * Runs the desktop program from its command line. The parsed options lead to one outcome: a usage
 * error, the help text, an asset check or the host itself, tested in that order, so help wins over
 * an asset check. The result of the chosen path becomes the exit code.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "AssetCheck.h"
#include "CommandLine.h"
#include "DesktopHost.h"
#include "ExitCode.h"
#include "Game/Box2D/GB2ShapeCache.h"
#include "GameAssetCheck.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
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
        // An explicit check folder wins over the general asset folder.
        const std::string folder =
            !options.checkAssetsDir.empty() ? options.checkAssetsDir : options.assetDir;
        // Body files are loaded as the board loads them, at the game's content scale.
        engine::Director::getInstance()->setContentScaleFactor(2.0f);
        // Both checks are registered before `runAssetCheck`, which gets just the folder. This one
        // reports each problem under its file and returns the body count that `checkBodyFile`
        // leaves in `bodies`.
        desktop::setBodyFileCheck(
            [](const std::string& file, const engine::ValueMap&, desktop::AssetCheckResult& result) {
                int bodies = 0;
                for (const std::string& problem :
                     GB2ShapeCache::sharedGB2ShapeCache()->checkBodyFile(file, bodies)) {
                    result.addProblem(file, problem);
                }
                return bodies;
            });
        desktop::addFolderCheck(desktop::checkGameAssets);
        return desktop::runAssetCheck(folder);
    }
    if (options.autoplay || options.isDemo) {
        // A played range prints one line per stage; the game's debug lines would bury them.
        engine::setLogToStderr(false);
        // Direct output is off, so this sink does the printing and drops records below Info.
        engine::setLogSink([](const engine::LogRecord& record) {
            if (record.priority >= engine::LogPriority::Info) {
                std::fprintf(stderr, "%s: %s\n", record.tag.c_str(), record.message.c_str());
            }
        });
    }
    desktop::DesktopHost host(options);
    return host.run();
}
