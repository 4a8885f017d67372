// Inputs the fuzzer found that the script parser once accepted wrongly.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "stage/script.h"

using namespace stage;

// fuzz_script: "tap 1e48 4" parsed, and the touch went to an infinite point.
TEST(ScriptParser, RefusesPointsThatDoNotFitADesignCoordinate) {
  const std::string lines[] = {"tap 1e48 4", "down 3 -1e39", "move 1e300 1e300", "drag 0 0 4e38 0 1", "up 1 3.5e38"};
  for (const std::string& line : lines) {
    const ScriptParseResult script = parseScript("wait 1\n" + line + "\n");
    EXPECT_FALSE(script.ok()) << line;
    EXPECT_NE(script.error.find("line 2:"), std::string::npos) << script.error;
  }
  // The largest coordinates a float holds still pass, finite.
  const ScriptParseResult edge = parseScript("tap 3.4e38 -3.4e38\n");
  ASSERT_TRUE(edge.ok()) << edge.error;
  EXPECT_TRUE(std::isfinite(edge.commands[0].from.x));
  EXPECT_TRUE(std::isfinite(edge.commands[0].from.y));
}
