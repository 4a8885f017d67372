// Start-up: from starting the process to its first frame drawn, for the game
// (`busyday --headless` with a script of one frame, which draws it and ends)
// and for a minimal EGL + OpenGL ES 2 program that decodes and draws the same
// loading picture (bench/startup/minimal_first_frame.cpp). Each is started,
// runs to its first frame and exits; the two take turns, so both see the same
// machine load, with llvmpipe on two threads (LP_NUM_THREADS=2).
//
// Prints "bench startup.ratio V" (the game's median over the minimal
// program's), "startup.game_ms" and "startup.minimal_ms". BUSYDAY_BENCH_EXE=PATH
// runs another build of the game (to compare two).
#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "report.h"

namespace {

// Milliseconds from spawning to the end of the process; negative on failure.
double runOnce(std::vector<std::string> args) {
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = bench::startChild(std::move(args));
  if (pid <= 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

std::vector<std::string> gameArgs() {
  const auto dir = std::filesystem::temp_directory_path();
  const std::string script = (dir / "busyday-bench-first-frame.txt").string();
  std::ofstream(script) << "wait " << 1.0 / 60 << "\n";
  const char* exe = std::getenv("BUSYDAY_BENCH_EXE");
  return {exe && *exe ? exe : BUSYDAY_EXE, "--headless", "--script", script, "--data", (dir / "busyday-bench-startup-data").string()};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::vector<double> gGame, gMinimal;

void BM_Startup(benchmark::State& state) {
  setenv("LP_NUM_THREADS", "2", 1);
  const auto game = gameArgs();
  const std::vector<std::string> minimal = {MINIMAL_EXE, LOADING_PICTURE};
  for (auto _ : state) {
    for (int i = 0; i < 15; ++i) {
      const double g = runOnce(game), m = runOnce(minimal);
      if (g < 0 || m < 0) {
        state.SkipWithError("a start-up run failed");
        return;
      }
      gGame.push_back(g);
      gMinimal.push_back(m);
    }
  }
}
BENCHMARK(BM_Startup)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gGame.empty()) return 1;
  const double game = median(gGame), minimal = median(gMinimal);
  bench::reportFigure("startup.ratio", game / minimal, "");
  bench::reportFigure("startup.game_ms", game, "ms");
  bench::reportFigure("startup.minimal_ms", minimal, "ms");
  return 0;
}
