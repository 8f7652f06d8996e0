// The benchmark program. Without options of its own it runs Google Benchmark. Two more modes serve
// scripts/bench:
//   --frames NAME COUNT   sets up the frame benchmark NAME, then runs COUNT frames inside
//                         zentrova_measured_frames (callgrind counts only that function)
//   --memory              opens the game screen of every stage one after another and prints, as one
//                         JSON line, the resident memory after the first and the last and the peak
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "BenchGame.h"
#include "BenchStages.h"
#include "FrameLoop.h"

extern "C" __attribute__((noinline)) void zentrova_measured_frames(bench::FrameLoop* loop, long count) {
    for (long i = 0; i < count; ++i) {
        loop->frame();
    }
}

namespace {

constexpr int kWarmUpFrames = 120;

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

int runFrames(const std::string& name, long count) {
    std::string error;
    std::unique_ptr<bench::FrameLoop> loop = bench::makeFrameLoop(name, error);
    if (!loop) {
        std::fprintf(stderr, "zentrova_bench: %s\n", error.c_str());
        return 1;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) {
        loop->frame();
    }
    zentrova_measured_frames(loop.get(), count);
    return 0;
}

int runMemory() {
    bench::GameRun run;
    if (!run.isLaunched()) {
        std::fprintf(stderr, "zentrova_bench: the game did not launch\n");
        return 1;
    }
    long first = 0;
    long last = 0;
    for (int stage = 1; stage <= bench::kStageCount; ++stage) {
        if (!run.openStage(stage, false)) {
            std::fprintf(stderr, "zentrova_bench: stage %d has no board\n", stage);
            return 1;
        }
        // Let the previous screen go before the memory is read.
        run.harness().step(2);
        run.audio().clearCalls();
        (stage == 1 ? first : last) = statusKib("VmRSS");
    }
    std::printf(
        "{\"stages\": %d, \"first_rss_kib\": %ld, \"last_rss_kib\": %ld, \"growth_kib\": %ld, "
        "\"peak_rss_kib\": %ld}\n",
        bench::kStageCount, first, last, last - first, statusKib("VmHWM"));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--frames") == 0) {
        return runFrames(argv[2], std::strtol(argv[3], nullptr, 10));
    }
    if (argc == 2 && std::strcmp(argv[1], "--memory") == 0) {
        return runMemory();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
