// The simulated host's stand-ins, drawn only when asked for (standins=yes),
// claim every touch they take: the tap that closes the full-screen ad is the
// ad's, not the game's under it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Level 2 (once the interstitial of choosing it has gone by itself), back,
// yes: the popup's yes shows an interstitial over the level grid, and the
// stand-in's close cross lies over level frame 4.
constexpr const char* kCloseTheAdOverTheGrid = R"(until scene CG_Main_Screen 80
wait 1.1
tap 320 287
until scene LevelScreen 10
tap 383.7 603.6
until scene Shopping_Home_View 5
wait 4.5
back
wait 0.2
tap 940 600
until scene LevelScreen 5
wait 0.2
tap 809 635
wait 1.5
)";

std::string traceOf(const std::string& host) {
  const std::string dir = "/tmp/busyday-stand-ins-" + std::to_string(::getpid()) + "-" + host.substr(host.size() - 2);
  const std::string script = dir + ".txt";
  std::ofstream(script) << kCloseTheAdOverTheGrid;
  const std::string cmd = std::string("\"") + BUSYDAY_PROGRAM + "\" --headless --draw on-demand --trace --script " +
                          script + " --host " + host + " --assets \"" + BUSYDAY_ASSET_DIR + "\" --data " + dir +
                          " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  std::string text;
  std::array<char, 1024> line{};
  while (pipe && fgets(line.data(), line.size(), pipe.get())) text += line.data();
  std::remove(script.c_str());
  return text;
}

size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(HostStandIns, TheTapThatClosesTheFullScreenAdDoesNotReachTheGameUnderIt) {
  const std::string with = traceOf("interstitial=0,standins=yes");
  ASSERT_NE(with.find("scene Shopping_Home_View"), std::string::npos) << with;
  EXPECT_EQ(countOf(with, "host interstitialAd"), 2u) << with;
  EXPECT_EQ(with.find("scene Hair_Style_View"), std::string::npos) << with;

  // Without the stand-ins the same tap lands on frame 4 and opens level 4.
  const std::string without = traceOf("interstitial=0,standins=no");
  EXPECT_NE(without.find("scene Hair_Style_View"), std::string::npos) << without;
}

}  // namespace
