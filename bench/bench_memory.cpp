// Whether a long run's memory stays flat: the monkey (`busyday --headless
// --monkey N --seed 13`, release build, llvmpipe on one thread, a small frame)
// for 10,000 events and for ten times as many, both as child processes started
// side by side, so that the machine's state is the same for the two. The long
// run prints its resident set and heap in use every 1,000 events
// (--memory-every).
//
// Prints "bench memory.monkey_peak_10k_mb V MB", "memory.monkey_peak_long_mb V
// MB", "memory.monkey_peak_growth V" (the long run's peak over the short run's),
// "memory.monkey_heap_early_mb V MB" and "memory.monkey_heap_late_mb V MB" (the
// median heap in use over the samples from 10 % to 35 % of the long run's
// events, and over its last quarter) and "memory.monkey_growth V", late over
// early: flat is 1. The heap at one moment depends on the scene that runs
// then; the medians of many samples do not, but a history kept without bound
// does show. BUSYDAY_BENCH_MONKEY_EVENTS=N sets the long run's events (default
// 100,000); BUSYDAY_BENCH_EXE=PATH runs another build of the program.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "report.h"

namespace {

constexpr unsigned long kShortEvents = 10000;
constexpr unsigned long kSampleEvents = 1000;

struct Child {
  pid_t pid = 0;
  std::string data;
  std::string output;  // empty: /dev/null
};

Child startMonkey(unsigned long events, bool sampled) {
  Child child;
  const char* exe = std::getenv("BUSYDAY_BENCH_EXE");
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  child.data = (temp / ("busyday-bench-monkey-" + std::to_string(events))).string();
  std::filesystem::remove_all(child.data);
  std::vector<std::string> args{exe && *exe ? exe : BUSYDAY_EXE, "--headless", "--size", "64x48", "--data", child.data,
                                "--monkey", std::to_string(events), "--seed", "13"};
  if (sampled) {
    child.output = (temp / ("busyday-bench-monkey-" + std::to_string(events) + ".txt")).string();
    args.insert(args.end(), {"--memory-every", std::to_string(kSampleEvents)});
  }
  setenv("LP_NUM_THREADS", "1", 1);
  child.pid = bench::startChild(std::move(args), child.output.empty() ? "/dev/null" : child.output.c_str(), true);
  return child;
}

// The heap-in-use samples of a sampled run ("monkey: memory events E ... heap_mb H"), by event.
std::vector<std::pair<unsigned long, double>> heapSamples(const std::string& output) {
  std::vector<std::pair<unsigned long, double>> samples;
  std::ifstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("monkey: memory ", 0) != 0) continue;
    std::istringstream words(line.substr(15));
    unsigned long events = 0;
    double heap = -1;
    for (std::string key; words >> key;) {
      if (key == "events") words >> events;
      else if (key == "heap_mb") words >> heap;
    }
    if (heap >= 0) samples.emplace_back(events, heap);
  }
  return samples;
}

// The median heap of the samples with events in [from, to); 0 when there are none.
double medianHeap(const std::vector<std::pair<unsigned long, double>>& samples, double from, double to) {
  std::vector<double> heap;
  for (const auto& [events, mb] : samples)
    if (events >= from && events < to) heap.push_back(mb);
  if (heap.empty()) return 0;
  std::nth_element(heap.begin(), heap.begin() + static_cast<std::ptrdiff_t>(heap.size() / 2), heap.end());
  return heap[heap.size() / 2];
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

double gShortMb = 0, gLongMb = 0, gEarlyHeapMb = 0, gLateHeapMb = 0;

void BM_MonkeyShortAndLong(benchmark::State& state) {
  const char* events = std::getenv("BUSYDAY_BENCH_MONKEY_EVENTS");
  const unsigned long longEvents = events && *events ? std::strtoul(events, nullptr, 10) : 100000;
  for (auto _ : state) {
    const Child shortRun = startMonkey(kShortEvents, false);
    const Child longRun = startMonkey(longEvents, true);
    gShortMb = finish(shortRun);
    gLongMb = finish(longRun);
    const auto samples = heapSamples(longRun.output);
    std::filesystem::remove(longRun.output);
    const double n = static_cast<double>(longEvents);
    gEarlyHeapMb = medianHeap(samples, 0.10 * n, 0.35 * n);
    gLateHeapMb = medianHeap(samples, 0.75 * n, n + 1);
  }
  if (gShortMb <= 0 || gLongMb <= 0) state.SkipWithError("a monkey run failed");
  else if (gEarlyHeapMb <= 0 || gLateHeapMb <= 0) state.SkipWithError("the long run printed no heap samples");
}
BENCHMARK(BM_MonkeyShortAndLong)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gShortMb <= 0 || gLongMb <= 0 || gEarlyHeapMb <= 0 || gLateHeapMb <= 0) return 1;
  bench::reportFigure("memory.monkey_peak_10k_mb", gShortMb, "MB");
  bench::reportFigure("memory.monkey_peak_long_mb", gLongMb, "MB");
  bench::reportFigure("memory.monkey_peak_growth", gLongMb / gShortMb, "");
  bench::reportFigure("memory.monkey_heap_early_mb", gEarlyHeapMb, "MB");
  bench::reportFigure("memory.monkey_heap_late_mb", gLateHeapMb, "MB");
  bench::reportFigure("memory.monkey_growth", gLateHeapMb / gEarlyHeapMb, "");
  return 0;
}
