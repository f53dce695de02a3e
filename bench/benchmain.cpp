// The benchmarks' start, with the memory settings the programs start with.
#include "platform/core/memory.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    navello::returnLargeBlocksWhenFreed();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
