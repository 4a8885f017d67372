// Debug log: printf-style lines to standard error.
//
// Each call writes one line (a newline is added). A sink, when set, receives
// every line as well: the headless runner turns them into "log TEXT" trace lines.
#pragma once

#include <functional>
#include <string_view>

namespace stage {

// Writes one formatted line to stderr and to the sink.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The engine's own diagnostics (a missing asset, a malformed file): one line to
// stderr, prefixed "stage: ", never to the sink, so traces show only the game's log.
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Receives every logged line (without its newline); an empty function removes the sink.
void setLogSink(std::function<void(std::string_view)> sink);

// When false, lines go only to the sink (tests keep stderr quiet this way). Default true.
void setLogToStderr(bool enabled);

}  // namespace stage
