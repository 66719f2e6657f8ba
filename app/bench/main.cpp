// thicket-bench: the benchmarks, inside one started engine.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"

int main(int argc, char** argv) {
    Engine engine;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
