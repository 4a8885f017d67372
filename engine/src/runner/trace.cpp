/*
 * Builds events as lines of time, kind and text, sends them to an optional stream, and can keep
 * them in memory for linesOfKind to search.
 */
#include "stage/trace.h"

#include <cstdio>

namespace stage {

std::string Trace::formatTime(double seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", seconds);
  return buf;
}

void Trace::record(std::string_view kind, std::string_view text) {
  std::string line = formatTime(clock_ ? clock_() : 0.0);
  line += ' ';
  line += kind;
  if (!text.empty()) {
    line += ' ';
    // One event a line, whatever the text holds.
    for (char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
  }
  if (out_) {
    *out_ << line << '\n';
    out_->flush();
  }
  if (keepLines_) lines_.push_back(std::move(line));
}

std::vector<std::string> Trace::linesOfKind(std::string_view kind) const {
  std::vector<std::string> out;
  for (const auto& line : lines_) {
    const auto space = line.find(' ');
    if (space == std::string::npos) continue;
    std::string_view rest(line);
    rest.remove_prefix(space + 1);
    // The kind must end at a space or at the line's end: "tap" finds "tap 3" but not "tapped 3".
    // The time is left out of the result.
    if (rest.substr(0, kind.size()) == kind && (rest.size() == kind.size() || rest[kind.size()] == ' '))
      out.emplace_back(rest);
  }
  return out;
}

}  // namespace stage
