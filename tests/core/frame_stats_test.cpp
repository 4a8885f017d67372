#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "stage/frame_stats.h"

namespace stage {
namespace {

TEST(FrameStats, PercentilesAreNearestRank) {
  std::vector<double> hundred;
  for (int i = 1; i <= 100; ++i) hundred.push_back(i);
  const std::pair<double, double> cases[] = {{0.5, 50}, {0.95, 95}, {0.99, 99}, {1.0, 100}, {0.0, 1}, {0.001, 1}};
  for (const auto& [q, expected] : cases) EXPECT_EQ(FrameStats::percentile(hundred, q), expected) << q;
  EXPECT_EQ(FrameStats::percentile({3.0}, 0.99), 3.0);
  EXPECT_EQ(FrameStats::percentile({}, 0.5), 0.0);
}

TEST(FrameStats, CountsFramesPerSceneAndEachChangeAsAHitch) {
  FrameStats stats(100);  // a 100-pixel screen
  // Menu: 3 quick frames, one over the budget; each fills 150 pixels.
  for (double t : {0.001, 0.002, 0.020}) stats.record("Menu", 0, t, 0, true, 150);
  // A transition frame, then Game with one frozen frame and one not drawn.
  stats.record("Fade>Game", 0.05, 0.001, 0.004, true, 200);
  stats.record("Game", 0.0667, 0.5, 0.3, true, 300);
  stats.record("Game", 0.0833, 0.001, 0, false, 0);
  stats.record("Menu", 0.1, 0.001, 0, true, 100);

  ASSERT_EQ(stats.scenes().size(), 3u);
  const auto& menu = stats.scenes()[0];
  EXPECT_EQ(menu.name, "Menu");
  EXPECT_EQ(menu.frameSeconds.size(), 4u);
  EXPECT_DOUBLE_EQ(stats.overdraw(menu), 1.375);  // (3 x 150 + 100) / 4 frames / 100
  const auto& game = stats.scenes()[2];
  EXPECT_EQ(game.drawnFrames, 1u);
  EXPECT_DOUBLE_EQ(stats.overdraw(game), 3.0);  // a frame that was not drawn is not averaged in

  ASSERT_EQ(stats.hitches().size(), 3u);
  EXPECT_EQ(stats.hitches()[1].from, "Fade>Game");
  EXPECT_EQ(stats.hitches()[1].to, "Game");
  EXPECT_DOUBLE_EQ(stats.hitches()[1].seconds, 0.8);

  const auto sum = stats.summary();
  EXPECT_EQ(sum.frames, 7u);
  EXPECT_EQ(sum.slowFrames, 2u);  // 20 ms and 800 ms
  EXPECT_EQ(sum.frozenFrames, 1u);
  EXPECT_EQ(sum.worstP99Scene, "Game");
  EXPECT_DOUBLE_EQ(sum.worstP99, 0.8);
  EXPECT_EQ(sum.worstOverdrawScene, "Game");
  // The first frame after each change: 5 ms into the fade, 800 into Game, 1 back in Menu.
  EXPECT_DOUBLE_EQ(sum.worstHitch, 0.8);
  EXPECT_EQ(sum.worstHitchScene, "Game");

  // The highest resident sample, with the pictures held at that moment (not the most held), and
  // their files, asked for at a new peak only.
  constexpr double kMb = 1 << 20;
  struct Sample {
    double resident, pictures;
    std::vector<std::string> files;
  };
  int asked = 0;
  for (const Sample& sample : {Sample{100 * kMb, 10 * kMb, {"a.png"}}, Sample{300 * kMb, 30 * kMb, {"b.png", "c.png"}},
                               Sample{200 * kMb, 50 * kMb, {"d.png"}}})
    stats.recordMemory(sample.resident, sample.pictures, [&] {
      ++asked;
      return sample.files;
    });
  EXPECT_DOUBLE_EQ(stats.peakResidentBytes(), 300 * kMb);
  EXPECT_DOUBLE_EQ(stats.picturesAtPeakBytes(), 30 * kMb);
  EXPECT_EQ(stats.pictureFilesAtPeak(), (std::vector<std::string>{"b.png", "c.png"}));
  EXPECT_EQ(asked, 2);

  std::ostringstream out;
  stats.write(out, 0.1, 0.9);
  EXPECT_NE(out.str().find("scene Game frames=2 drawn=1 p50=1.00 p95=800.00 p99=800.00 max=800.00 over_16.7ms=1 "
                           "over_700ms=1 overdraw=3.00"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("hitch 0.067 Fade>Game -> Game 800.00\n"), std::string::npos) << out.str();
  // Each frame over the budget, where and when; one not drawn fills nothing.
  EXPECT_NE(out.str().find("slow 0.000 Menu 20.00 update=20.00 draw=0.00 screens=1.50\n"
                           "slow 0.067 Game 800.00 update=500.00 draw=300.00 screens=3.00\n"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("total frames=7 virtual_s=0.100 wall_s=0.900 slow=2 frozen=1 worst_p99=800.00"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find(" worst_hitch=800.00 worst_hitch_scene=Game peak_rss_mb=300.0 pictures_at_peak_mb=30.0\n"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("peak_picture b.png\npeak_picture c.png\ntotal "), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("d.png"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace stage
