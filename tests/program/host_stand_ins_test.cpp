// The simulated host's stand-ins are drawn over the game and change nothing of
// it: a robot run with them and without them has the same trace, host calls
// included, line for line and time for time.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// Drawing on demand: what is compared is what the game does, which the
// stand-ins' pictures cannot change; their touches and timers run either way.
std::string traceWithOverlay(const std::string& overlay) {
  const std::string cmd = std::string("\"") + BUSYDAY_PROGRAM +
                          "\" --headless --draw on-demand --autoplay 1 --trace --host interstitial=0,icon=yes,overlay=" + overlay +
                          " --assets \"" + BUSYDAY_ASSET_DIR + "\" --data /tmp/busyday-stand-ins-" + overlay + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  std::string text;
  std::array<char, 1024> line{};
  while (pipe && fgets(line.data(), line.size(), pipe.get())) text += line.data();
  return text;
}

TEST(HostStandIns, TheGamePlaysTheSameWithThemAsWithout) {
  const std::string with = traceWithOverlay("yes"), without = traceWithOverlay("no");
  // The run passes the parts the stand-ins show: the icon slot and an interstitial.
  ASSERT_NE(with.find("host showIconAd 870 607 100 100"), std::string::npos) << with;
  ASSERT_NE(with.find("host interstitialAd"), std::string::npos) << with;
  ASSERT_NE(with.find("level 1 complete"), std::string::npos) << with;
  EXPECT_EQ(with, without);
}

}  // namespace
