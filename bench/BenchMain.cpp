// The benchmark program. Without options of its own it runs Google Benchmark. Two more modes serve
// scripts/bench:
//   --count NAME COUNT [WARMUPS]
//                         sets up the benchmark NAME (a frame, a stage load, a start-up), runs it WARMUPS
//                         times (120 unless given) to warm up, then COUNT times inside
//                         zentrova_measured_runs (callgrind counts only there)
//   --memory              opens the game screen of every stage one after another, twice, and prints as
//                         one JSON line the resident memory after the first stage and after the last
//                         (KiB), the growth over each pass and the peak
//   --memory-drawn        the same with the software renderer drawing every frame at 640 x 1138 and
//                         play started on every stage (the tap on the help overlay and its fade)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "BenchGame.h"
#include "BenchLoop.h"
#include "BenchStages.h"
#include "Native/NativeInterface_Desktop.h"
#include "engine/app/Director.h"
#include "engine/render/sdl/SdlRenderer.h"

// noipa: no clone of it under another name (callgrind collects by this name).
extern "C" __attribute__((noipa)) void zentrova_measured_runs(bench::BenchLoop* loop, long count) {
    for (long i = 0; i < count; ++i) {
        loop->run();
    }
}

namespace {

constexpr int kWarmUpRuns = 120;

long statusKib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':') {
            return std::strtol(line.c_str() + length + 1, nullptr, 10);
        }
    }
    return -1;
}

int runCounted(const std::string& name, long count, long warmUps) {
    std::string error;
    std::unique_ptr<bench::BenchLoop> loop = bench::makeFrameLoop(name, error);
    if (!loop && error.empty()) {
        loop = bench::makeStageLoop(name, error);
    }
    if (!loop && error.empty()) {
        loop = bench::makeStartUpLoop(name, error);
    }
    if (!loop && error.empty()) {
        loop = bench::makeScreenshotLoop(name, error);
    }
    if (!loop && error.empty()) {
        loop = bench::makeStageOpenLoop(name, error);
    }
    if (!loop && error.empty()) {
        loop = bench::makeDecoderLoop(name, error);
    }
    if (!loop && error.empty()) {
        loop = bench::makeIdleStepLoop(name, error);
    }
    if (!loop) {
        std::fprintf(stderr, "zentrova_bench: %s\n",
                     error.empty() ? ("no benchmark '" + name + "' to count").c_str() : error.c_str());
        return 1;
    }
    for (long i = 0; i < warmUps; ++i) {
        loop->prepare();
        loop->run();
    }
    if (!loop->preparesEachRun()) {
        zentrova_measured_runs(loop.get(), count);
        return 0;
    }
    for (long i = 0; i < count; ++i) {
        loop->prepare();
        zentrova_measured_runs(loop.get(), 1);
    }
    return 0;
}

// Opens the game screen of every stage once, then of every stage again: growth over the first pass
// includes the caches and pools that fill once; growth over the second is what a stage would leak.
int runMemory(bool drawn) {
    bench::GameRun run(bench::kBenchFramePixels, false);
    std::string error;
    std::unique_ptr<engine::SdlRenderer> renderer;
    // Made before the launch, as a host makes it.
    if (drawn && !(renderer = engine::SdlRenderer::createOffscreen(error))) {
        std::fprintf(stderr, "zentrova_bench: %s\n", error.c_str());
        return 1;
    }
    if (!run.launch()) {
        std::fprintf(stderr, "zentrova_bench: the game did not launch\n");
        return 1;
    }
    engine::Director::getInstance()->setRenderer(renderer.get());
    long first = 0;
    long last = 0;
    long again = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int stage = 1; stage <= bench::kStageCount; ++stage) {
            if (!run.openStage(stage, drawn)) {
                std::fprintf(stderr, "zentrova_bench: stage %d has no board\n", stage);
                return 1;
            }
            // Let the previous screen go before the memory is read.
            run.harness().step(2);
            // The desktop stand-ins record what a phone would play and send; a phone keeps none of it.
            run.audio().clearCalls();
            NativeExt::clearDesktopHostRequests();
            if (pass == 0 && stage == 1) {
                first = statusKib("VmRSS");
            }
        }
        (pass == 0 ? last : again) = statusKib("VmRSS");
    }
    std::printf(
        "{\"stages\": %d, \"first_rss_kib\": %ld, \"last_rss_kib\": %ld, \"growth_kib\": %ld, "
        "\"second_pass_growth_kib\": %ld, \"peak_rss_kib\": %ld}\n",
        bench::kStageCount, first, last, last - first, again - last, statusKib("VmHWM"));
    engine::Director::getInstance()->setRenderer(nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--count") == 0) {
        return runCounted(argv[2], std::strtol(argv[3], nullptr, 10),
                          argc == 5 ? std::strtol(argv[4], nullptr, 10) : kWarmUpRuns);
    }
    if (argc == 2 && std::strcmp(argv[1], "--memory") == 0) {
        return runMemory(false);
    }
    if (argc == 2 && std::strcmp(argv[1], "--memory-drawn") == 0) {
        return runMemory(true);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
