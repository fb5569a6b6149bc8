// brindle-bench: every performance goal as a ratio against a baseline measured in the same
// run (P1 frames, P2 title labels, P4 start-up). It works in the data folder found beside it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/core/DataFolder.h"

int main(int argc, char** argv) {
    std::string error;
    if (!brindle::enterDataFolder({}, &error)) {
        std::fprintf(stderr, "brindle-bench: %s\n", error.c_str());
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
