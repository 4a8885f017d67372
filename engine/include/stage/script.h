// Scripts of the headless runner: touches, keys and waits, one command a line.
//
//   wait S                 advance S seconds
//   tap X Y                touch down at design point (X, Y), up one frame later
//   down X Y | move X Y | up X Y
//   drag X1 Y1 X2 Y2 S     down, one move per frame along the line for S seconds, up
//   back                   the back key, pressed and released
//   background | foreground
//   shot FILE.png          screenshot of what is on screen
//   until scene NAME S     advance until NAME is the running scene; fail after S seconds
//   expect scene NAME      fail unless NAME is the running scene
//
// '#' starts a comment; blank lines are ignored. Design points have their origin
// at the bottom left. Parsing never throws: a bad line is reported with its number.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stage/math.h"

namespace stage {

struct ScriptCommand {
  enum class Kind { Wait, Tap, Down, Move, Up, Drag, Back, Background, Foreground, Shot, UntilScene, ExpectScene };
  Kind kind = Kind::Wait;
  int line = 0;            // 1-based line number in the script
  Vec2 from, to;           // points of tap/down/move/up (from) and drag (from, to)
  double seconds = 0;      // wait, drag, until
  std::string text;        // scene name or file name
};

struct ScriptParseResult {
  std::vector<ScriptCommand> commands;
  std::string error;  // empty when the whole script parsed; else "line N: ..."
  bool ok() const { return error.empty(); }
};

// Scripts longer than this (bytes) are refused.
constexpr size_t kMaxScriptSize = 4u << 20;
// Waits, drags and until-timeouts are limited to this many seconds each.
constexpr double kMaxScriptSeconds = 24 * 3600;

ScriptParseResult parseScript(std::string_view text);

}  // namespace stage
