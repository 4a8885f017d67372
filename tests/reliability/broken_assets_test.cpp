// The game over a damaged assets folder: every file removed, cut short, or
// overwritten with random bytes. It must not crash: every file it cannot load
// is traced as missing, the shell still leads to the level grid, and the robot
// player ends its playthrough, reporting where it got stuck if it does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "Autoplay.h"
#include "CG_Main_Screen.h"
#include "LevelScreen.h"
#include "Robot.h"
#include "game_process.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

enum class Damage { Removed, Truncated, Garbage, Mixed };

const char* nameOf(Damage d) {
  switch (d) {
    case Damage::Removed: return "removed";
    case Damage::Truncated: return "truncated";
    case Damage::Garbage: return "garbage";
    case Damage::Mixed: return "mixed";
  }
  return "?";
}

std::vector<char> readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Writes a damaged copy of every asset file of `from` into `to`. Truncated
// files keep a random part of their start (possibly nothing); garbage files
// are random bytes of a random length up to their own; mixed picks one of
// removed, truncated, garbage or "right header, garbage after" per file.
void damageAssets(const fs::path& from, const fs::path& to, Damage damage, uint32_t seed) {
  std::mt19937 rng(seed);
  for (const auto& entry : fs::recursive_directory_iterator(from)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), from);
    if (relative.begin()->string() == "CMakeFiles") continue;  // the build's own bookkeeping
    Damage kind = damage;
    if (damage == Damage::Mixed) kind = static_cast<Damage>(rng() % 4);
    if (kind == Damage::Removed && damage != Damage::Mixed) continue;
    std::vector<char> bytes = readBytes(entry.path());
    const size_t size = bytes.size();
    switch (kind) {
      case Damage::Removed: continue;
      case Damage::Truncated: bytes.resize(size == 0 ? 0 : rng() % size); break;
      case Damage::Garbage:
        bytes.resize(size == 0 ? 0 : rng() % std::min<size_t>(size + 1, 1 << 16));
        for (char& b : bytes) b = static_cast<char>(rng());
        break;
      case Damage::Mixed: {
        // The first 32 bytes stay (signatures and headers), the rest is noise.
        for (size_t i = std::min<size_t>(32, size); i < size; ++i) bytes[i] = static_cast<char>(rng());
        break;
      }
    }
    fs::create_directories((to / relative).parent_path());
    std::ofstream(to / relative, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

class BrokenAssets : public ::testing::TestWithParam<Damage> {};

TEST_P(BrokenAssets, TheShellStillLeadsToTheLevelGridAndTracesWhatIsMissing) {
  ScratchDir assets("assets"), data("data");
  damageAssets(BUSYDAY_ASSET_DIR, assets.path(), GetParam(), 7);
  GameProcess game(assets.str(), data.str(), "interstitial=0");
  ASSERT_TRUE(game.launch());
  Robot robot(game.runner());
  ASSERT_TRUE(robot.waitUntil([&] { return robot.screen<CG_Main_Screen>() != nullptr; }, 80, "the main menu"));
  robot.wait(1.1);
  robot.tap(robot.screen<CG_Main_Screen>()->playBase());
  ASSERT_TRUE(robot.waitUntil([&] { return robot.screen<LevelScreen>() != nullptr; }, 10, "the level grid"));
  robot.wait(2);

  const std::vector<std::string> missing = game.trace().linesOfKind("missing");
  EXPECT_FALSE(missing.empty());
  // Damage is random per file in the mixed folder; everywhere else these pictures cannot load.
  if (GetParam() != Damage::Mixed) {
    for (const char* picture : {"Loading_Screen_Portrait_BG.png", "CG_MS_BG.png", "LSN_bg.png", "LSN_Frame_1.png"})
      EXPECT_NE(std::find(missing.begin(), missing.end(), std::string("missing ") + picture), missing.end())
          << picture;
  }
  // Each name is reported once.
  std::vector<std::string> sorted = missing;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST_P(BrokenAssets, TheRobotPlaysEveryLevelOrSaysWhereItGotStuck) {
  ScratchDir assets("assets"), data("data");
  damageAssets(BUSYDAY_ASSET_DIR, assets.path(), GetParam(), 11);
  GameProcess game(assets.str(), data.str(), "interstitial=0");
  ASSERT_TRUE(game.launch());
  std::vector<int> levels;
  ASSERT_TRUE(parseLevelList("all", levels));
  std::ostringstream progress;
  const AutoplayResult result = runAutoplay(game.runner(), levels, "", progress);
  if (!result.ok) {
    EXPECT_EQ(result.stuck.rfind("level ", 0), 0u) << result.stuck;
    EXPECT_NE(result.stuck.find(" stuck in "), std::string::npos) << result.stuck;
  }
  EXPECT_FALSE(game.trace().linesOfKind("missing").empty());
  RecordProperty("Autoplay", result.ok ? "played every level" : result.stuck);
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfDamage, BrokenAssets,
                         ::testing::Values(Damage::Removed, Damage::Truncated, Damage::Garbage, Damage::Mixed),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(nameOf(info.param)); });

}  // namespace
}  // namespace reliability
