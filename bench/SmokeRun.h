#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string_view>

// A benchmark binary run by the test suite, with QUORVEX_BENCH_SMOKE=1 in the environment: each
// benchmark runs one short iteration of its lightest case, which proves that it still builds,
// loads its content and measures, without taking the time of a real measurement.
class SmokeRun {
 public:
  static bool on() {
    const char* value = std::getenv("QUORVEX_BENCH_SMOKE");
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
  }

  // `full` in a real run, `smoke` in a smoke run.
  static int pick(int full, int smoke) { return on() ? smoke : full; }

  // For Benchmark::Apply, last in a registration: one iteration in a smoke run, the registered
  // count otherwise.
  static void once(benchmark::internal::Benchmark* benchmark) {
    if (on()) benchmark->Iterations(1);
  }
};
