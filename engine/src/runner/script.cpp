/*
 * Turns the text of a script into a list of commands, all or nothing: the first bad line empties
 * the list and leaves an error with its number. parseScript() cuts the text into lines, splits
 * each into words and picks the command by the first one, then LineParser checks the rest. The
 * word count is checked first in each chain of &&, because the later checks index the words
 * without a test of their own. The chain stops at the first failure, so that is the one reported.
 */
#include "stage/script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace stage {

namespace {

// Runs of blanks give no empty words, and '\r' counts as a blank so that lines ending in CRLF read
// the same.
std::vector<std::string> splitWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line) {
    if (c == ' ' || c == '\t' || c == '\r') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// A finite number, the whole word.
bool parseNumber(const std::string& word, double& out) {
  if (word.empty()) return false;
  // strtod sets errno on overflow but does not clear it, so an old value would fail a good number.
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(word.c_str(), &end);
  // "12px" fails because reading stops at the p, and "inf" and "nan", which strtod accepts, are
  // refused as not finite.
  if (errno != 0 || end != word.c_str() + word.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Refers to the caller's words without copying them, so they must outlive it. A check that fails
// sets the error and returns false.
struct LineParser {
  const std::vector<std::string>& words;
  std::string error;

  // The count includes the command word: "wait 1.5" has 2 words.
  bool count(size_t n, const char* usage) {
    if (words.size() == n) return true;
    error = std::string("expected '") + usage + "'";
    return false;
  }
  bool number(size_t i, double& out) {
    if (parseNumber(words[i], out)) return true;
    error = "'" + words[i] + "' is not a number";
    return false;
  }
  bool seconds(size_t i, double& out) {
    if (!number(i, out)) return false;
    if (out < 0 || out > kMaxScriptSeconds) {
      error = "'" + words[i] + "' seconds is out of range (0 to 86400)";
      return false;
    }
    return true;
  }
  // Reads two words, i and i + 1, so "drag" takes its points at 1 and 3 and its seconds at 5.
  bool point(size_t i, Vec2& out) {
    double x = 0, y = 0;
    if (!number(i, x) || !number(i + 1, y)) return false;
    // Points are floats: a larger number would become an infinite touch point.
    constexpr double kLargest = std::numeric_limits<float>::max();
    // Compared as doubles, before narrowing: 1e39 is a finite double but lies beyond the largest
    // float, about 3.4e38.
    if (std::fabs(x) > kLargest || std::fabs(y) > kLargest) {
      error = "'" + words[i] + " " + words[i + 1] + "' is out of range for a point";
      return false;
    }
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
  }
};

}  // namespace

ScriptParseResult parseScript(std::string_view text) {
  ScriptParseResult result;
  if (text.size() > kMaxScriptSize) {
    result.error = "line 1: the script is larger than 4 MiB";
    return result;
  }
  int lineNumber = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Counted before blank and comment lines are skipped, so the numbers in errors match the text.
    ++lineNumber;
    // The cut is made before the words are split, so a '#' inside a file or scene name also starts
    // a comment.
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const auto words = splitWords(line);
    if (words.empty()) {
      if (end == text.size()) break;
      continue;
    }

    ScriptCommand cmd;
    cmd.line = lineNumber;
    LineParser p{words, {}};
    const std::string& verb = words[0];
    bool ok = false;
    if (verb == "wait") {
      cmd.kind = ScriptCommand::Kind::Wait;
      ok = p.count(2, "wait SECONDS") && p.seconds(1, cmd.seconds);
    } else if (verb == "tap" || verb == "down" || verb == "move" || verb == "up") {
      cmd.kind = verb == "tap"    ? ScriptCommand::Kind::Tap
                 : verb == "down" ? ScriptCommand::Kind::Down
                 : verb == "move" ? ScriptCommand::Kind::Move
                                  : ScriptCommand::Kind::Up;
      const std::string usage = verb + " X Y";
      ok = p.count(3, usage.c_str()) && p.point(1, cmd.from);
    } else if (verb == "drag") {
      cmd.kind = ScriptCommand::Kind::Drag;
      ok = p.count(6, "drag X1 Y1 X2 Y2 SECONDS") && p.point(1, cmd.from) && p.point(3, cmd.to) &&
           p.seconds(5, cmd.seconds);
    } else if (verb == "back" || verb == "background" || verb == "foreground") {
      cmd.kind = verb == "back"         ? ScriptCommand::Kind::Back
                 : verb == "background" ? ScriptCommand::Kind::Background
                                        : ScriptCommand::Kind::Foreground;
      ok = p.count(1, verb.c_str());
    } else if (verb == "shot") {
      cmd.kind = ScriptCommand::Kind::Shot;
      ok = p.count(2, "shot FILE.png");
      if (ok) cmd.text = words[1];
    } else if (verb == "until") {
      cmd.kind = ScriptCommand::Kind::UntilScene;
      // The comma sets the message and then yields false, so a wrong second word ends the chain
      // like any other failed check.
      ok = p.count(4, "until scene NAME SECONDS") && (words[1] == "scene" || (p.error = "expected 'until scene NAME SECONDS'", false)) &&
           p.seconds(3, cmd.seconds);
      if (ok) cmd.text = words[2];
    } else if (verb == "expect") {
      cmd.kind = ScriptCommand::Kind::ExpectScene;
      ok = p.count(3, "expect scene NAME") && (words[1] == "scene" || (p.error = "expected 'expect scene NAME'", false));
      if (ok) cmd.text = words[2];
    } else {
      p.error = "unknown command '" + verb + "'";
    }
    if (!ok) {
      // The good commands before the bad line are dropped too, so a script with an error can never
      // run halfway.
      result.commands.clear();
      result.error = "line " + std::to_string(lineNumber) + ": " + p.error;
      return result;
    }
    result.commands.push_back(std::move(cmd));
    if (end == text.size()) break;
  }
  return result;
}

}  // namespace stage
