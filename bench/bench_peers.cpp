// The stage engine against two real peers, SFML 2.5 and Allegro 5.2 (Debian's
// packages), drawing the same three scenes with the same pictures and font in
// the same kind of window: 200 labels whose texts change every frame, 2,000
// big moving sprites from four textures, and 20,000 small ones from one
// atlas (bench/peers/). Each program is a child process with a 1024 x 768 X
// window of its own; the programs take turns, scene by scene, for several
// rounds, so that the machine's load falls on all of them alike, and each
// figure is the median of its rounds. Without a DISPLAY the benchmark starts
// Xvfb itself and stops it at the end.
//
// Prints, per scene, "bench peers.SCENE.stage_over_sfml V ratio" and
// "...stage_over_allegro" (frame time), "...cpu_stage_over_sfml" and
// "...cpu_stage_over_allegro" (the drawing thread's own CPU time a frame),
// "...net_stage_over_sfml" and "...net_stage_over_allegro" (each frame time
// less the same program's empty frame, "peers.empty.PROGRAM_ms"),
// "...process_cpu_stage_over_sfml" and "..._allegro" (the CPU time of all
// of a program's threads, the rasteriser's included: the work done, which a
// busy machine stretches less than the frame time) and each program's frame
// time in ms.
//
// Not quite alike: SFML and Allegro draw with desktop GL, the stage with GL
// ES 2, all through GLX on the same llvmpipe. The stage's window shows a
// frame by copying the back buffer (it keeps it, so only what changed is
// drawn again); the peers swap. Like theirs, and like the game's, the stage's
// window has no depth or stencil buffer: without one, llvmpipe fills upright
// quads (text) as rectangles. "stage_stencil_window", reported as
// "...stage_stencil_window_over_sfml", is the stage in a window with both, as
// the game's window was before its clipping nodes drew through a picture of
// their own (Renderer::requestStencil). The stage is also run with SDL's offscreen
// driver, no window to show in ("stage_unshown"). SFML draws each sf::Sprite
// with a draw call of its own (the big sprites) while the stage and Allegro
// batch; the small sprites are one sf::VertexArray in SFML, built by hand
// each frame; the stage draws only what changed (all of it, here). None
// waits for a vertical blank.
//
// BUSYDAY_PEERS_ROUNDS sets the rounds (default 3); BUSYDAY_PEERS_ALSO=PATH
// adds another build of the stage program (an older one, say) as a fourth
// contender, reported as "peers.SCENE.also_over_sfml" (and so on) and
// "peers.SCENE.also_over_stage".
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "report.h"

namespace {

struct Program {
  std::string name;
  std::string path;
  // One environment variable set for this program's runs, if any.
  const char* envName = nullptr;
  const char* envValue = nullptr;
};

struct Scene {
  const char* name;
  int frames;
};
constexpr Scene kScenes[] = {{"empty", 300}, {"labels200", 300}, {"sprites2000", 150}, {"sprites20k_small", 150}};

struct Result {
  double frameMs = 0, cpuMs = 0, processMs = 0;
  bool ok = false;
};

// Runs one program on one scene and reads its result line.
Result runOnce(const Program& program, const Scene& scene, const std::string& output) {
  if (program.envName) setenv(program.envName, program.envValue, 1);
  const pid_t pid = bench::startChild({program.path, scene.name, PEER_FONT, std::to_string(scene.frames)},
                                      output.c_str(), true);
  if (program.envName) unsetenv(program.envName);
  if (pid == 0) return {};
  int status = 0;
  waitpid(pid, &status, 0);
  Result r;
  std::ifstream in(output);
  std::string frameKey, cpuKey, processKey;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
      in >> frameKey >> r.frameMs >> cpuKey >> r.cpuMs >> processKey >> r.processMs)
    r.ok = frameKey == "frame_ms" && cpuKey == "cpu_ms" && processKey == "process_ms" && r.frameMs > 0;
  return r;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// An Xvfb of our own when there is no display: its pid (0 when none was needed or it did not start).
pid_t startXvfb() {
  if (std::getenv("DISPLAY")) return 0;
  int fds[2];
  if (pipe(fds) != 0) return 0;
  const pid_t pid = fork();
  if (pid < 0) return 0;
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr);
    _exit(127);
  }
  close(fds[1]);
  // Xvfb writes its display number once it accepts connections.
  char buffer[16] = {};
  const ssize_t got = read(fds[0], buffer, sizeof buffer - 1);
  close(fds[0]);
  if (got <= 0) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return 0;
  }
  const std::string display = ":" + std::to_string(std::atoi(buffer));
  setenv("DISPLAY", display.c_str(), 1);
  return pid;
}

}  // namespace

int main() {
  // llvmpipe's thread count decides a lot: fix it so runs on different machines compare.
  setenv("LP_NUM_THREADS", "2", 0);
  std::vector<Program> programs = {{"stage", PEER_STAGE_EXE}};
#ifdef PEER_SFML_EXE
  programs.push_back({"sfml", PEER_SFML_EXE});
#endif
#ifdef PEER_ALLEGRO_EXE
  programs.push_back({"allegro", PEER_ALLEGRO_EXE});
#endif
  if (programs.size() < 3)
    std::fprintf(stderr, "bench_peers: SFML or Allegro was not found when this was built: ./dev bench installs them\n");
  // The stage again with no window to show its frames in (SDL's offscreen
  // driver): what it costs without the X window's present (see above).
  programs.push_back({"stage_unshown", PEER_STAGE_EXE, "SDL_VIDEODRIVER", "offscreen"});
  // The stage in a window with depth and stencil buffers (the peers' windows,
  // the game's and the stage's by default here have neither).
  programs.push_back({"stage_stencil_window", PEER_STAGE_EXE, "PEER_WINDOW", "stencil"});
  if (const char* also = std::getenv("BUSYDAY_PEERS_ALSO"); also && *also) programs.push_back({"also", also});
  const char* roundsText = std::getenv("BUSYDAY_PEERS_ROUNDS");
  const int rounds = std::max(1, roundsText ? std::atoi(roundsText) : 3);

  const pid_t xvfb = startXvfb();
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "bench_peers: no DISPLAY and Xvfb does not start: install xvfb\n");
    return 1;
  }
  const std::string output = "/tmp/busyday-peers-" + std::to_string(getpid()) + ".txt";
  // Per scene and program: the rounds' frame and CPU times.
  std::map<std::string, std::map<std::string, std::vector<double>>> frameMs, cpuMs, processMs;
  bool failed = false;
  for (int round = 0; round < rounds; ++round) {
    for (const Scene& scene : kScenes) {
      // Each round starts the turns with another program.
      for (size_t k = 0; k < programs.size(); ++k) {
        const Program& program = programs[(k + round) % programs.size()];
        const Result r = runOnce(program, scene, output);
        if (!r.ok) {
          std::fprintf(stderr, "bench_peers: %s did not draw %s\n", program.name.c_str(), scene.name);
          failed = true;
          continue;
        }
        frameMs[scene.name][program.name].push_back(r.frameMs);
        cpuMs[scene.name][program.name].push_back(r.cpuMs);
        processMs[scene.name][program.name].push_back(r.processMs);
      }
    }
  }
  unlink(output.c_str());
  if (xvfb) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
  }

  auto frame = [&](const char* scene, const std::string& p) { return median(frameMs[scene][p]); };
  auto cpu = [&](const char* scene, const std::string& p) { return median(cpuMs[scene][p]); };
  auto process = [&](const char* scene, const std::string& p) { return median(processMs[scene][p]); };
  for (const Program& p : programs) bench::reportFigure(("peers.empty." + p.name + "_ms").c_str(), frame("empty", p.name), "ms");
  const auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : 0.0; };
  for (const Scene& scene : kScenes) {
    if (std::string(scene.name) == "empty") continue;
    const std::string base = std::string("peers.") + scene.name;
    for (const Program& p : programs) bench::reportFigure((base + "." + p.name + "_ms").c_str(), frame(scene.name, p.name), "ms");
    // The stage (and the other build, if any) over each peer.
    for (const char* ours : {"stage", "also"}) {
      for (const char* peer : {"sfml", "allegro"}) {
        const double f = ratio(frame(scene.name, ours), frame(scene.name, peer));
        if (f <= 0) continue;
        const std::string pair = std::string(ours) + "_over_" + peer;
        bench::reportFigure((base + "." + pair).c_str(), f, "ratio");
        bench::reportFigure((base + ".cpu_" + pair).c_str(), ratio(cpu(scene.name, ours), cpu(scene.name, peer)), "ratio");
        bench::reportFigure((base + ".process_cpu_" + pair).c_str(),
                            ratio(process(scene.name, ours), process(scene.name, peer)), "ratio");
        // Each program's own drawing: its frame less the frame of its empty window.
        bench::reportFigure((base + ".net_" + pair).c_str(),
                            ratio(frame(scene.name, ours) - frame("empty", ours),
                                  frame(scene.name, peer) - frame("empty", peer)),
                            "ratio");
      }
    }
    for (const char* peer : {"sfml", "allegro"}) {
      for (const char* variant : {"stage_unshown", "stage_stencil_window"}) {
        const double f = ratio(frame(scene.name, variant), frame(scene.name, peer));
        if (f > 0) bench::reportFigure((base + "." + variant + "_over_" + peer).c_str(), f, "ratio");
      }
    }
    if (const double f = ratio(frame(scene.name, "also"), frame(scene.name, "stage")); f > 0) {
      bench::reportFigure((base + ".also_over_stage").c_str(), f, "ratio");
      bench::reportFigure((base + ".cpu_also_over_stage").c_str(),
                          ratio(cpu(scene.name, "also"), cpu(scene.name, "stage")), "ratio");
      bench::reportFigure((base + ".process_cpu_also_over_stage").c_str(),
                          ratio(process(scene.name, "also"), process(scene.name, "stage")), "ratio");
    }
  }
  return failed ? 1 : 0;
}
