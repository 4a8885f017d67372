// The monkey: a seeded stream of random input over the whole game, the way a
// child hammers the screen, to find crashes, failed assertions, sanitizer
// reports and hangs.
//
// Events are weighted like Android's monkey, mostly touches: taps, drags of
// random length and shape, long presses, back keys and background/foreground
// pairs, at points inside the 1024 x 768 design screen, with a short random
// wait after each. On the level grid it sometimes taps a level frame on
// purpose, the least entered level first, so every level gets entered. When
// the game quits (the main menu's back key ends it) it is launched again, as a
// child would open it again.
//
// Guarantees: the same seed gives the same run (the monkey draws from its own
// std::mt19937; the game's Random is seeded by the program). On a fatal signal
// (SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL), a sanitizer report, or a hang (no
// frame completes for `hangSeconds` of watched time: the CPU time the game's
// thread used plus the time it slept with nothing else of the process running,
// so that neither a stopped process nor a busy machine counts) it writes the
// seed, the event number, the running scene and a stack to standard error and
// ends the process with exit code 1.
//
// The handlers are the process's only while runMonkey runs.
//
// It does not: shrink a failing run to a smaller one, touch with more than one
// finger, or look at what is on screen beyond the scene's name and the level
// grid's frames.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <string>

#include "stage/headless_runner.h"

struct GameSetup;

// What a run did, for tests and the closing line.
struct MonkeyReport {
  uint64_t events = 0;              // events played
  uint64_t launches = 0;            // 1 + relaunches after the game quit
  double virtualSeconds = 0;        // on the runner's clock at the end
  std::set<std::string> scenes;     // trace names of the scenes that ran
  std::array<int, 11> levelFrameTaps{};  // [level]: deliberate taps on its frame
};

struct MonkeyHooks {
  // Starts the game again after it quit; empty (or false returned): the run ends there.
  std::function<bool()> relaunch;
  // Called before event number `event` (1-based); tests plant faults with it.
  std::function<void(uint64_t event)> beforeEvent;
  // Seconds without a finished frame that count as a hang (watched time, as
  // above: a stopped process or an overloaded machine does not count as the
  // game hanging).
  double hangSeconds = 5;
  // Where the closing line goes; null: standard output.
  std::ostream* out = nullptr;
  // Every this many events (0: never), one line there of the process's memory:
  // "monkey: memory events E launches L rss_mb R heap_mb H", the resident set
  // and the heap in use (HeadlessRunner::residentBytes, heapInUseBytes).
  uint64_t memoryEvery = 0;
  // Filled in at the end when set.
  MonkeyReport* report = nullptr;
};

// Drives the launched game with `events` random events drawn from `seed`.
// Returns 0 when every event ran (or the game quit with no relaunch) after
// printing one line: "monkey: events N scenes S virtual T s ...". Faults end
// the process with exit code 1 (see above) and do not return.
int runMonkey(stage::HeadlessRunner& runner, uint64_t events, uint32_t seed, const MonkeyHooks& hooks = {});

// Launches the game again as a new start of the process would find it: a fresh
// director on the same view and renderer, the globals at their initial values,
// the settings read back from their file, the host's clock from zero. False
// when the game does not start.
bool relaunchHeadlessGame(stage::HeadlessRunner& runner, const GameSetup& setup);

// The simulated host of monkey runs unless --host is given: the interstitial is
// ready after 2 s, so a relaunch spends seconds, not a minute, at the loading
// screen, and the icon ad shows, so its paths are walked too.
constexpr const char* kMonkeyHostSettings = "interstitial=2,icon=yes,banner=0";
