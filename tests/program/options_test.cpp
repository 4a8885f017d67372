/*
 * Feeds argument lists straight to parseOptions and checks what comes back, without starting the
 * game. The result carries the parsed options and an error text that stays empty when the
 * arguments are accepted. A level list takes two steps: parseOptions keeps the --autoplay value as
 * text, and parseLevelList turns that text into numbers or refuses it.
 */
#include <gtest/gtest.h>

#include "Autoplay.h"
#include "options.h"

namespace {

TEST(ProgramOptions, ReadsEveryOption) {
  const auto p = parseOptions({"--headless", "--size", "1280x800", "--assets", "a", "--data", "d", "--seed", "7",
                               "--host", "banner=90", "--script", "s.txt", "--trace", "--shots", "out",
                               "--frame-stats", "stats.txt", "--pace"});
  // Parsed on its own because --level-frames is refused beside --frame-stats, which the list above
  // already holds.
  const auto levels = parseOptions({"--headless", "--autoplay", "7", "--level-frames", "levels.txt"});
  // Asserted, not expected: after a refused parse the field checks below would only add noise.
  ASSERT_EQ(p.error, "");
  EXPECT_TRUE(p.options.headless);
  EXPECT_EQ(p.options.width, 1280);
  EXPECT_EQ(p.options.height, 800);
  EXPECT_EQ(p.options.assets, "a");
  EXPECT_EQ(p.options.data, "d");
  EXPECT_EQ(p.options.seed, 7u);
  EXPECT_EQ(p.options.host, "banner=90");
  EXPECT_EQ(p.options.script, "s.txt");
  EXPECT_TRUE(p.options.trace);
  EXPECT_EQ(p.options.shots, "out");
  EXPECT_EQ(p.options.frameStats, "stats.txt");
  EXPECT_TRUE(p.options.paced);
  EXPECT_FALSE(parseOptions({"--headless"}).options.paced);
  EXPECT_EQ(levels.error, "");
  EXPECT_EQ(levels.options.levelFrames, "levels.txt");
  // p was given no --draw, so this pins the default; the next line shows on-demand switching it
  // off.
  EXPECT_TRUE(p.options.drawEveryFrame);
  EXPECT_FALSE(parseOptions({"--headless", "--draw", "on-demand"}).options.drawEveryFrame);
  // --memory-every is refused without --monkey, so both are passed.
  EXPECT_EQ(parseOptions({"--headless", "--monkey", "100", "--memory-every", "25"}).options.memoryEvery, 25u);
}

TEST(ProgramOptions, AutoplayTakesAnOptionalLevelList) {
  // With nothing after it, --autoplay stands for the text "all".
  EXPECT_EQ(parseOptions({"--headless", "--autoplay"}).options.autoplayLevels, "all");
  EXPECT_EQ(parseOptions({"--headless", "--autoplay", "1,7,10", "--trace"}).options.autoplayLevels, "1,7,10");
  std::vector<int> levels;
  EXPECT_TRUE(parseLevelList("1,7,10", levels));
  EXPECT_EQ(levels, (std::vector<int>{1, 7, 10}));
  // The vector still holds 1, 7 and 10 from the call before; a size of 10, not 13, shows that the
  // call replaces the contents instead of appending.
  EXPECT_TRUE(parseLevelList("all", levels));
  EXPECT_EQ(levels.size(), 10u);
  // Levels run from 1 to 10, so 0 and 11 sit just outside. A doubled or trailing comma leaves an
  // empty item, and an empty list is refused rather than read as all.
  for (const char* bad : {"", "0", "11", "1,,2", "x", "1,2,", "-1", "100"}) EXPECT_FALSE(parseLevelList(bad, levels)) << bad;
}

TEST(ProgramOptions, BadOptionsGiveOneClearLine) {
  // The sizes fail in different ways: 12 has no height, 0x0 is under 16 and 16384x16384 is over
  // 8192. In "--level-frames --trace" the second word is an option, so it does not count as the
  // file name.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--bogus"}, "unknown option '--bogus' (busyday --help lists them)"},
      {{"--size", "12"}, "--size needs WxH in pixels from 16x16 to 8192x8192, for example 1024x768"},
      {{"--size", "0x0"}, "--size needs WxH in pixels from 16x16 to 8192x8192, for example 1024x768"},
      {{"--size", "16384x16384"}, "--size needs WxH in pixels from 16x16 to 8192x8192, for example 1024x768"},
      {{"--seed", "-1"}, "--seed needs a whole number from 0 to 4294967295"},
      {{"--seed"}, "--seed needs a whole number from 0 to 4294967295"},
      {{"--data"}, "--data needs a folder"},
      {{"--script", "s.txt"}, "--script, --autoplay, --monkey, --frame-stats and --pace need --headless"},
      {{"--frame-stats", "f.txt"}, "--script, --autoplay, --monkey, --frame-stats and --pace need --headless"},
      {{"--pace"}, "--script, --autoplay, --monkey, --frame-stats and --pace need --headless"},
      {{"--headless", "--frame-stats"}, "--frame-stats needs a file"},
      {{"--level-frames", "l.txt"}, "--level-frames needs --headless"},
      {{"--headless", "--level-frames", "--trace"}, "--level-frames needs a file"},
      {{"--headless", "--frame-stats", "f.txt", "--level-frames", "l.txt"},
       "--frame-stats and --level-frames cannot run together"},
      {{"--headless", "--draw", "sometimes"}, "--draw takes on-demand or every-frame"},
      {{"--draw", "on-demand"}, "--draw on-demand needs --headless"},
      {{"--headless", "--monkey", "0"}, "--monkey needs a number of events"},
      {{"--headless", "--monkey", "10", "--memory-every", "0"}, "--memory-every needs a number of events"},
      {{"--headless", "--memory-every", "10"}, "--memory-every needs --monkey"},
      // An empty value is no value: not the user's own data folder, not the default run.
      {{"--data", ""}, "--data needs a folder"},
      {{"--headless", "--script", ""}, "--script needs a file"},
      {{"--headless", "--shots", ""}, "--shots needs a folder"},
      {{"--headless", "--script", "s.txt", "--autoplay"}, "--script cannot run together with --autoplay or --monkey"},
      {{"--headless", "--monkey", "10", "--script", "s.txt"}, "--script cannot run together with --autoplay or --monkey"},
  };
  // The whole message is compared, so rewording one in the parser means changing it here too.
  for (const auto& [args, error] : cases) EXPECT_EQ(parseOptions(args).error, error);
}

}  // namespace
