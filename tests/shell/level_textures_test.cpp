// Leaving a level lets go of its pictures: once the level grid is back, the
// texture cache holds none that only the level loaded. A picture kept (by a
// global, a leaked node or a cycle) would stay resident for the whole run.
#include <set>
#include <string>

#include "game_harness.h"
#include "stage/texture_cache.h"

namespace stage::testing {
namespace {

class LevelTextures : public GameTest {
 protected:
  static std::set<std::string> cachedNames() {
    const auto names = TextureCache::getInstance().getTextureNames();
    return {names.begin(), names.end()};
  }
};

TEST_F(LevelTextures, NoPictureOfALevelStaysCachedAfterTheLevelIsLeft) {
  launchToLevelGrid();
  const std::set<std::string> grid = cachedNames();
  ASSERT_FALSE(grid.empty());
  for (int level = 1; level <= 10; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    openLevel(level);
    seconds(2);
    std::set<std::string> own;
    for (const std::string& name : cachedNames())
      if (!grid.count(name)) own.insert(name);
    EXPECT_FALSE(own.empty()) << "the level loaded no picture of its own";
    Director::getInstance()->replaceScene(LevelScreen::createScene());
    frames(3);
    ASSERT_NE(screen<LevelScreen>(), nullptr);
    for (const std::string& name : cachedNames()) EXPECT_FALSE(own.count(name)) << name << " is still cached";
  }
}

}  // namespace
}  // namespace stage::testing
