// brindle-bench: every performance goal as a ratio against a baseline measured in the same
// run (P1 frames, P2 title labels, P4 start-up). Run it from the build folder.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
