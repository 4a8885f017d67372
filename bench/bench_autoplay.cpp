// The robot player through every built level (`busyday --headless --autoplay
// all --frame-stats FILE`), as a separate process with llvmpipe on two
// threads (LP_NUM_THREADS=2): each frame's update and draw (finished on the
// GPU), per scene. The figures come from the statistics file's total line and
// from the child's resource usage.
//
// Prints "bench autoplay.worst_p99_ratio V" (the worst scene's p99 over the
// 16.7 ms budget), "autoplay.worst_hitch_ms V ms" (the dearest first frame of
// a scene after a change of scene), "autoplay.slow_frames N" (over 16.7 ms),
// "autoplay.frozen_frames N" (over 700 ms), "autoplay.worst_overdraw V" (screens filled a frame, the
// worst scene's mean), "autoplay.wall_over_virtual V" (the run's wall time over
// the virtual time it plays), "memory.peak_rss_mb V MB" (the child's peak
// resident memory) and "memory.rss_over_baseline V": the highest resident
// memory sampled after a frame, less the peak of a minimal EGL + GLES2
// program that shows the loading picture (bench/startup/), over the decoded
// picture bytes the game held at that moment. Beside them, "autoplay.screen_ms V
// ms" and "autoplay.screen_ratio V": what one window-filling picture costs on
// this GL (the median of the minimal program's --fill), alone and over the
// budget. A frame that changes every pixel (a fade) costs at least that, so
// worst_p99_ratio cannot be below screen_ratio where a scene fades.
// "memory.over_minimal_same_pictures V": the game's peak resident memory over
// that of the minimal program holding the same pictures (the files the game
// held at its peak, trimmed, uploaded and kept: its --hold), with
// "memory.minimal_same_pictures_rss_mb V MB" and the bytes it held,
// "memory.minimal_same_pictures_mb V MB" (beside pictures_at_peak_mb).
// Those figures come from frames run back to back, which leaves the picture
// decoders (worker threads) only the few milliseconds of wall time the frames
// before a scene take, not the 1/60 s each that a device's display gives.
// A second run, paced (--pace: each frame starts 1/60 s after the one before
// while pictures decode), measures what a child sees: each frame's own cost,
// with the decoders given their time. It prints the same figures named
// "autoplay.paced.slow_frames", "autoplay.paced.worst_hitch_ms",
// "autoplay.paced.worst_p99_ratio" and "autoplay.paced.frozen_frames", and
// "autoplay.paced.wall_s". Both runs play the same frames.
// The statistics files are left at $TMPDIR/busyday-frame-stats.txt and
// busyday-frame-stats-paced.txt; a "slow" line in each names every frame over
// the budget (scene, virtual time, update, draw, screens filled).
// BUSYDAY_BENCH_EXE=PATH runs another build of the program (to compare two).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "report.h"

namespace {

struct Run {
  bool ok = false;
  std::map<std::string, std::string> total;  // key=value pairs of the total line
  std::vector<std::string> peakPictures;     // the files of the peak_picture lines
  double peakRssMb = 0;
  double baselineRssMb = 0;
  double screenMs = 0;
  double samePicturesRssMb = 0;  // the minimal program holding peakPictures
  double samePicturesMb = 0;     // and the bytes it held
};

Run gRun;
Run gPaced;

// One run of the minimal GL program with `args`: its peak resident memory in
// MB and the number it printed after `word`; both 0 when it failed.
struct Minimal {
  double rssMb = 0;
  double value = 0;
};
Minimal runMinimal(std::vector<std::string> args, const char* word = nullptr) {
  const std::string out = (std::filesystem::temp_directory_path() / "busyday-bench-minimal.txt").string();
  args.insert(args.begin(), MINIMAL_EXE);
  const pid_t pid = bench::startChild(std::move(args), out.c_str());
  int status = 0;
  rusage usage{};
  Minimal run;
  if (pid <= 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
  run.rssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  std::ifstream in(out);
  for (std::string w; word && in >> w;)
    if (w == word) in >> run.value;
  std::filesystem::remove(out);
  return run;
}

// The robot's run; `paced` adds --pace and measures nothing but the frames.
Run runAutoplay(const std::string& statsFile, bool paced) {
  Run run;
  const char* exe = std::getenv("BUSYDAY_BENCH_EXE");
  setenv("LP_NUM_THREADS", "2", 1);
  // A folder of this process's own, so that each run starts as a first launch
  // and two benchmarks at once do not share one.
  const std::string data =
      (std::filesystem::temp_directory_path() / ("busyday-bench-data-" + std::to_string(getpid()))).string();
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
  std::vector<std::string> args{exe && *exe ? exe : BUSYDAY_EXE, "--headless", "--autoplay", "all", "--frame-stats",
                                statsFile, "--data", data};
  if (paced) args.push_back("--pace");
  const pid_t pid = bench::startChild(std::move(args));
  if (pid <= 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  std::ifstream in(statsFile);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("peak_picture ", 0) == 0) run.peakPictures.push_back(line.substr(13));
    if (line.rfind("total ", 0) != 0) continue;
    std::istringstream words(line.substr(6));
    std::string word;
    while (words >> word) {
      const auto eq = word.find('=');
      if (eq != std::string::npos) run.total[word.substr(0, eq)] = word.substr(eq + 1);
    }
  }
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !run.total.empty();
  std::filesystem::remove_all(data, ec);
  if (!run.ok) std::fprintf(stderr, "bench_autoplay: the %s autoplay run failed (status %d)\n", paced ? "paced" : "", status);
  if (paced || !run.ok) return run;
  // The baseline: what a process with a GL context and one picture takes.
  run.baselineRssMb = runMinimal({LOADING_PICTURE}).rssMb;
  // What the minimal program takes to hold the pictures the game held at its peak.
  if (!run.peakPictures.empty()) {
    const std::string list = (std::filesystem::temp_directory_path() / "busyday-bench-peak-pictures.txt").string();
    {
      std::ofstream out(list);
      for (const std::string& file : run.peakPictures) out << file << '\n';
    }
    const Minimal same = runMinimal({"--hold", list}, "held_mb");
    run.samePicturesRssMb = same.rssMb;
    run.samePicturesMb = same.value;
    std::filesystem::remove(list);
  }
  run.screenMs = runMinimal({LOADING_PICTURE, "--fill", "120"}, "fill_ms").value;
  return run;
}

double number(const Run& run, const char* key) {
  auto it = run.total.find(key);
  return it == run.total.end() ? 0 : std::atof(it->second.c_str());
}

void BM_AutoplayAll(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path();
  for (auto _ : state) {
    gRun = runAutoplay((dir / "busyday-frame-stats.txt").string(), false);
    gPaced = runAutoplay((dir / "busyday-frame-stats-paced.txt").string(), true);
  }
  if (!gRun.ok) state.SkipWithError("the autoplay run failed");
}
BENCHMARK(BM_AutoplayAll)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!gRun.ok) return 1;
  const double virtualSeconds = number(gRun, "virtual_s");
  bench::reportFigure("autoplay.worst_p99_ratio", number(gRun, "worst_p99") / (1000.0 / 60), "");
  bench::reportFigure("autoplay.worst_hitch_ms", number(gRun, "worst_hitch"), "ms");
  bench::reportFigure("autoplay.slow_frames", number(gRun, "slow"), "frames");
  bench::reportFigure("autoplay.frozen_frames", number(gRun, "frozen"), "frames");
  // (An older build to compare, without --pace, gives only the figures above and below.)
  if (gPaced.ok) {
    bench::reportFigure("autoplay.paced.worst_p99_ratio", number(gPaced, "worst_p99") / (1000.0 / 60), "");
    bench::reportFigure("autoplay.paced.worst_hitch_ms", number(gPaced, "worst_hitch"), "ms");
    bench::reportFigure("autoplay.paced.slow_frames", number(gPaced, "slow"), "frames");
    bench::reportFigure("autoplay.paced.frozen_frames", number(gPaced, "frozen"), "frames");
    bench::reportFigure("autoplay.paced.wall_s", number(gPaced, "wall_s"), "s");
  }
  bench::reportFigure("autoplay.worst_overdraw", number(gRun, "worst_overdraw"), "screens");
  bench::reportFigure("autoplay.wall_over_virtual", virtualSeconds > 0 ? number(gRun, "wall_s") / virtualSeconds : 0, "");
  bench::reportFigure("autoplay.screen_ms", gRun.screenMs, "ms");
  bench::reportFigure("autoplay.screen_ratio", gRun.screenMs / (1000.0 / 60), "");
  bench::reportFigure("memory.peak_rss_mb", gRun.peakRssMb, "MB");
  const double pictures = number(gRun, "pictures_at_peak_mb");
  bench::reportFigure("memory.rss_over_baseline",
                      pictures > 0 ? (number(gRun, "peak_rss_mb") - gRun.baselineRssMb) / pictures : 0, "");
  bench::reportFigure("memory.baseline_rss_mb", gRun.baselineRssMb, "MB");
  bench::reportFigure("memory.pictures_at_peak_mb", pictures, "MB");
  bench::reportFigure("memory.over_minimal_same_pictures",
                      gRun.samePicturesRssMb > 0 ? gRun.peakRssMb / gRun.samePicturesRssMb : 0, "");
  bench::reportFigure("memory.minimal_same_pictures_rss_mb", gRun.samePicturesRssMb, "MB");
  bench::reportFigure("memory.minimal_same_pictures_mb", gRun.samePicturesMb, "MB");
  return gPaced.ok ? 0 : 1;
}
