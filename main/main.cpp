// busyday: the game. Without --headless it opens a window; with it, it runs on
// a virtual clock and can be driven by a script, the robot player or the monkey.
#include <cstdio>
#include <string>
#include <vector>

#include "game_run.h"
#include "options.h"
#include "stage/log.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ParsedOptions parsed = parseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "busyday: %s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(usageText(), stdout);
    return 0;
  }
  // The game's log lines (the frame size, where a dragged item was let go) are
  // for whoever traces a run: a headless run's trace holds them as "log" lines
  // (printed with --trace), and the window prints them with --trace only.
  stage::setLogToStderr(parsed.options.trace && !parsed.options.headless);
  return parsed.options.headless ? runHeadless(parsed.options) : runDesktop(parsed.options);
}
