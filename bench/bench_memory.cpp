// Whether a long run's memory stays flat: the monkey (`busyday --headless
// --monkey N --seed 13`, release build, llvmpipe on one thread, a small frame)
// for 10,000 events and for ten times as many, both as child processes started
// side by side, so that the machine's state is the same for the two.
//
// Prints "bench memory.monkey_peak_10k_mb V MB", "memory.monkey_peak_long_mb V
// MB" and "memory.monkey_growth V" (the long run's peak over the short run's;
// flat is 1). BUSYDAY_BENCH_MONKEY_EVENTS=N sets the long run's events
// (default 100,000); BUSYDAY_BENCH_EXE=PATH runs another build of the program.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "report.h"

namespace {

constexpr unsigned long kShortEvents = 10000;

struct Child {
  pid_t pid = 0;
  std::string data;
};

Child startMonkey(unsigned long events) {
  Child child;
  const char* exe = std::getenv("BUSYDAY_BENCH_EXE");
  child.data = (std::filesystem::temp_directory_path() / ("busyday-bench-monkey-" + std::to_string(events))).string();
  std::filesystem::remove_all(child.data);
  setenv("LP_NUM_THREADS", "1", 1);
  child.pid = bench::startChild({exe && *exe ? exe : BUSYDAY_EXE, "--headless", "--size", "64x48", "--data", child.data,
                                 "--monkey", std::to_string(events), "--seed", "13"},
                                "/dev/null", true);
  return child;
}

// The child's peak resident memory in MB, or 0 when it failed.
double finish(const Child& child) {
  if (child.pid <= 0) return 0;
  int status = 0;
  rusage usage{};
  if (wait4(child.pid, &status, 0, &usage) != child.pid) return 0;
  std::filesystem::remove_all(child.data);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "bench_memory: a monkey run failed (status %d)\n", status);
    return 0;
  }
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double gShortMb = 0, gLongMb = 0;

void BM_MonkeyShortAndLong(benchmark::State& state) {
  const char* events = std::getenv("BUSYDAY_BENCH_MONKEY_EVENTS");
  const unsigned long longEvents = events && *events ? std::strtoul(events, nullptr, 10) : 100000;
  for (auto _ : state) {
    const Child shortRun = startMonkey(kShortEvents);
    const Child longRun = startMonkey(longEvents);
    gShortMb = finish(shortRun);
    gLongMb = finish(longRun);
  }
  if (gShortMb <= 0 || gLongMb <= 0) state.SkipWithError("a monkey run failed");
}
BENCHMARK(BM_MonkeyShortAndLong)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gShortMb <= 0 || gLongMb <= 0) return 1;
  bench::reportFigure("memory.monkey_peak_10k_mb", gShortMb, "MB");
  bench::reportFigure("memory.monkey_peak_long_mb", gLongMb, "MB");
  bench::reportFigure("memory.monkey_growth", gLongMb / gShortMb, "");
  return 0;
}
