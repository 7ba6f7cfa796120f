/*
 * Runs the registered benchmarks with console logging off; an unrecognized argument ends it with
 * 2.
 */
#include <benchmark/benchmark.h>

#include "platform/core/log.h"

int main(int argc, char** argv) {
  platform::SetConsoleLogging(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
