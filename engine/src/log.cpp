/*
 * Formats messages for stderr and, for plain log lines only, for an optional sink. Switching
 * stderr off silences warnings altogether, while the sink goes on receiving log lines.
 */
#include "stage/log.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace stage {

namespace {
std::function<void(std::string_view)>& sink() {
  static std::function<void(std::string_view)> s;
  return s;
}
bool toStderr = true;
}  // namespace

void log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // Measuring uses up an argument list, so the first pass works on a copy and the second on the
  // original.
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line;
  if (n > 0) {
    line.resize(static_cast<size_t>(n));
    // The extra byte is for the terminating zero, which lands on the string's own terminator.
    std::vsnprintf(line.data(), line.size() + 1, format, args);
  }
  va_end(args);
  if (toStderr) std::fprintf(stderr, "%s\n", line.c_str());
  if (sink()) sink()(line);
}

void logWarning(const char* format, ...) {
  if (!toStderr) return;
  va_list args;
  va_start(args, format);
  std::fputs("stage: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  va_end(args);
}

void setLogSink(std::function<void(std::string_view)> s) { sink() = std::move(s); }

void setLogToStderr(bool enabled) { toStderr = enabled; }

}  // namespace stage
