// Headless scripts from arbitrary bytes: parsing never crashes, and a script
// either parses whole, with every number inside its limits, or names its bad line.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "stage/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const stage::ScriptParseResult script =
      stage::parseScript(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!script.ok()) {
    if (script.error.empty()) std::abort();
    return 0;
  }
  int lastLine = 0;
  for (const stage::ScriptCommand& command : script.commands) {
    if (command.line <= lastLine) std::abort();
    lastLine = command.line;
    if (!std::isfinite(command.seconds) || command.seconds < 0 || command.seconds > stage::kMaxScriptSeconds) std::abort();
    for (const stage::Vec2 p : {command.from, command.to})
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) std::abort();
  }
  return 0;
}
