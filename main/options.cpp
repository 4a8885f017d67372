/*
 * Turns the command line into an Options value in one pass from left to right, then checks which
 * options may stand together. Each branch of the pass takes its own value, and numbers go through
 * strict parsers that refuse anything left over. The first problem found ends the work and becomes
 * the error text, so a caller sees one message at a time. The combination checks wait until the
 * pass is over, which makes the order of the options irrelevant to them.
 */
#include "options.h"

#include <charconv>
#include <limits>

namespace {

// The whole text must be the number: "12x" stops before the x and fails, though `out` already
// holds 12 by then. std::from_chars skips no spaces, takes no plus sign, and reports a value too
// large for T as an error.
template <typename T>
bool parseWhole(const std::string& text, T& out) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  auto [ptr, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && ptr == last;
}

// At 4 bytes a pixel, 8192 x 8192 comes to 268,435,456 bytes. The --size error text spells this
// limit out by hand, so change both together.
constexpr int kMaxFrameSide = 8192;

// Splits at the first x, so "1024x768x2" leaves "768x2" for the height and fails. A negative side
// parses as an int and is refused by the lower bound of 16. On failure w and h may already be
// changed.
bool parseSize(const std::string& text, int& w, int& h) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  if (!parseWhole(text.substr(0, x), w) || !parseWhole(text.substr(x + 1), h)) return false;
  // 8192 is the largest frame every GL ES 2 driver we meet allows for a
  // pbuffer and a viewport, and at that size each buffer of the frame (colour,
  // depth and stencil, a screenshot's read-back) already holds 256 MB.
  return w >= 16 && h >= 16 && w <= kMaxFrameSide && h <= kMaxFrameSide;
}

}  // namespace

const char* usageText() {
  return "usage: busyday [--headless] [--size WxH] [--assets DIR] [--data DIR] [--seed N]\n"
         "               [--host SETTINGS] [--script FILE] [--trace] [--shots DIR]\n"
         "               [--autoplay [LEVELS]] [--monkey EVENTS [--memory-every EVENTS]] [--frame-stats FILE]\n"
         "               [--pace] [--level-frames FILE] [--draw on-demand|every-frame] [--redraw damage|whole] [--draw-check]\n"
         "  --host takes comma-separated key=value: interstitial=SECONDS|never, icon=yes|no,\n"
         "         overlay=yes|no, banner=PIXELS, standins=yes|no (draw the host's ads over the\n"
         "         game; default no), gate=on|off (ask a grown-up before the more-apps page and\n"
         "         the rating prompt; default on)\n"
         "  --autoplay plays the listed levels (e.g. 1,7,10; default all) with the robot player\n"
         "  --draw on-demand draws headless frames only for screenshots (default every-frame)\n"
         "  --redraw whole draws every frame whole instead of only what changed (default damage)\n"
         "  --draw-check also draws each headless frame whole and stops at the first pixel that differs\n"
         "  --memory-every prints the resident set and the heap in use every EVENTS monkey events\n"
         "  --frame-stats writes each scene's frame times, slow frames, overdraw and hitches to FILE\n"
         "  --pace starts each headless frame 1/60 s after the last while pictures decode aside,\n"
         "         as a 60 Hz display does (frames back to back otherwise; the game is the same)\n"
         "  --level-frames writes each level's drawn frames (their count, median and p95 in ms of\n"
         "         the update, the draw and a pixel read back) to FILE, as the page's robot counts them\n";
}

// `args` must not include the program's name, which would be refused as an unknown option. After
// an error the options hold whatever was read before it, so check `error` first.
ParsedOptions parseOptions(const std::vector<std::string>& args) {
  ParsedOptions result;
  Options& o = result.options;
  auto fail = [&](std::string why) {
    result.error = std::move(why);
    return result;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The next argument; an empty one is no value (`--data ""` must not mean
    // the user's own data folder, nor `--script ""` the default run).
    auto value = [&](std::string& out) {
      // An argument starting with two dashes counts as the next option, so `--data --headless`
      // fails instead of naming a folder "--headless".
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
      out = args[++i];
      return !out.empty();
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a later bad option still gives an error.
      o.help = true;
    } else if (a == "--size") {
      if (!value(v) || !parseSize(v, o.width, o.height)) return fail("--size needs WxH in pixels from 16x16 to 8192x8192, for example 1024x768");
    } else if (a == "--assets") {
      if (!value(o.assets)) return fail("--assets needs a folder");
    } else if (a == "--data") {
      if (!value(o.data)) return fail("--data needs a folder");
    } else if (a == "--seed") {
      uint32_t seed = 0;
      // Read into a local first, so o.seed stays unset unless a good number came; a given seed of
      // 0 thus differs from none.
      if (!value(v) || !parseWhole(v, seed)) return fail("--seed needs a whole number from 0 to 4294967295");
      o.seed = seed;
    } else if (a == "--host") {
      if (!value(v)) return fail("--host needs settings, for example interstitial=3,icon=yes,banner=90");
      // Only checked for being non-empty; the settings inside are not parsed here.
      o.host = v;
    } else if (a == "--script") {
      if (!value(o.script)) return fail("--script needs a file");
    } else if (a == "--shots") {
      if (!value(o.shots)) return fail("--shots needs a folder");
    } else if (a == "--autoplay") {
      o.autoplay = true;
      // The levels are optional: without them the next option is left for the loop and "all"
      // stands.
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.autoplayLevels = args[++i];
    } else if (a == "--draw") {
      if (!value(v) || (v != "on-demand" && v != "every-frame")) return fail("--draw takes on-demand or every-frame");
      o.drawEveryFrame = v == "every-frame";
    } else if (a == "--redraw") {
      if (!value(v) || (v != "damage" && v != "whole")) return fail("--redraw takes damage or whole");
      o.damageRedraw = v == "damage";
    } else if (a == "--draw-check") {
      o.drawCheck = true;
    } else if (a == "--pace") {
      o.paced = true;
    } else if (a == "--frame-stats") {
      if (!value(o.frameStats)) return fail("--frame-stats needs a file");
    } else if (a == "--level-frames") {
      if (!value(o.levelFrames)) return fail("--level-frames needs a file");
    } else if (a == "--monkey") {
      uint64_t events = 0;
      // With 0 refused, a set monkeyEvents always holds at least 1. The checks below test only
      // whether it is set.
      if (!value(v) || !parseWhole(v, events) || events == 0) return fail("--monkey needs a number of events");
      o.monkeyEvents = events;
    } else if (a == "--memory-every") {
      if (!value(v) || !parseWhole(v, o.memoryEvery) || o.memoryEvery == 0)
        return fail("--memory-every needs a number of events");
    } else {
      return fail("unknown option '" + a + "' (busyday --help lists them)");
    }
  }
  if (!o.headless && (!o.script.empty() || o.autoplay || o.monkeyEvents || !o.frameStats.empty() || o.paced))
    return fail("--script, --autoplay, --monkey, --frame-stats and --pace need --headless");
  if (!o.headless && !o.levelFrames.empty()) return fail("--level-frames needs --headless");
  // --frame-stats finishes every drawn frame, which would move the GPU's wait out of the read-back.
  if (!o.frameStats.empty() && !o.levelFrames.empty()) return fail("--frame-stats and --level-frames cannot run together");
  if (!o.headless && !o.drawEveryFrame) return fail("--draw on-demand needs --headless");
  if (!o.headless && o.drawCheck) return fail("--draw-check needs --headless");
  // Zero means the option was not given, which holds because the loop refuses an explicit 0.
  if (o.memoryEvery && !o.monkeyEvents) return fail("--memory-every needs --monkey");
  // Together with the next check, this lets at most one of script, robot and monkey drive a run.
  if (o.autoplay && o.monkeyEvents) return fail("--autoplay and --monkey cannot run together");
  if (!o.script.empty() && (o.autoplay || o.monkeyEvents))
    return fail("--script cannot run together with --autoplay or --monkey");
  return result;
}
