/*
 * Hands over to the scenario runner when the first argument is --scenarios, passing on what
 * follows it; otherwise runs the registered Google Benchmark cases.
 */
#include <benchmark/benchmark.h>

#include <string_view>

#include "bench/Scenarios.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--scenarios")
    return gf::bench::RunScenarios(argc - 2, argv + 2);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
