#include <gtest/gtest.h>

#include "CG_Main_Screen.h"
#include "LevelRouting.h"
#include "LevelScreen.h"
#include "Loading_AD.h"
#include "stage/texture_cache.h"
#include "shell_fixture.h"

namespace stage {
namespace {

using testing::ShellTest;

class MainMenuTest : public ShellTest {
 protected:
  CG_Main_Screen* openMenu() {
    launch("interstitial=0");
    // This is an EXPECT, so the function goes on after a timeout and the result may be null;
    // callers that need the menu assert it.
    EXPECT_TRUE(runner().advanceUntilScene("CG_Main_Screen", 20));
    return screen<CG_Main_Screen>();
  }
};

// The loading screen has the menu's pictures decoded before the bar is full,
// and the menu then loads exactly those.
TEST_F(MainMenuTest, TheLoadingScreenHasTheMenusPicturesDecodedAhead) {
  launch();  // no interstitial: a step every 0.6 s from 1.5 s, the menu at the hundredth
  auto& cache = TextureCache::getInstance();
  seconds(1.5 + 91 * 0.6 + 0.3);
  EXPECT_EQ(cache.getPrefetchedForKey("CG_MS_BG.png"), nullptr);
  seconds(0.6);  // the 92nd step: eight before the end
  for (const std::string& name : CG_Main_Screen::pictureFiles())
    EXPECT_TRUE(cache.getPrefetchedForKey(name) || cache.getTextureForKey(name)) << name;
  ASSERT_TRUE(runner().advanceUntilScene("CG_Main_Screen", 6));
  const std::pair<const char*, const char*> loaded[] = {{"CG_MS_", "CG_MS_Wood.png"},
                                                         {"FV_", "FV_FireAnimation_6.png"},
                                                         {"Character_", "Character_3.png"},
                                                         {"Particle_Tex_", "Particle_Tex_Star.png"},
                                                         {"Ad_frame_", "Ad_frame_New.png"}};
  for (const auto& [prefix, expected] : loaded)
    testing::expectListsItsPictures(CG_Main_Screen::pictureFiles(), prefix, expected);
}

TEST_F(MainMenuTest, InputOpensOneSecondAfterTheMenuIsBuilt) {
  CG_Main_Screen* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  seconds(0.9);
  tapNode(menu->playBase());
  // An accepted tap would leave after a 1 s jump and a 1 s fade, so 3 s is enough to show that the
  // early one was dropped.
  seconds(3);
  EXPECT_EQ(runner().runningSceneName(), "CG_Main_Screen");
  tapNode(menu->playBase());
  EXPECT_TRUE(runner().advanceUntilScene("LevelScreen", 2.5));  // a 1 s jump, then a 1 s fade
}

// Play: the grid's pictures decode during the button's jump, and the grid
// then loads exactly those.
TEST_F(MainMenuTest, PlayHasTheGridsPicturesDecodedDuringTheJump) {
  CG_Main_Screen* menu = openMenu();
  seconds(1.1);
  tapNode(menu->playBase());
  auto& cache = TextureCache::getInstance();
  for (const std::string& name : LevelScreen::pictureFiles())
    EXPECT_TRUE(cache.getPrefetchedForKey(name) || cache.getTextureForKey(name)) << name;
  ASSERT_TRUE(runner().advanceUntilScene("LevelScreen", 2.5));
  testing::expectListsItsPictures(LevelScreen::pictureFiles(), "LSN_", "LSN_Frame_10.png");
}

TEST_F(MainMenuTest, SoundOffThenOnLeavesTheMusicAtPointTwoAndBlocksASecondPressFor200ms) {
  CG_Main_Screen* menu = openMenu();
  seconds(1.1);
  tapNode(menu->soundButton());
  EXPECT_EQ(isSound, 0);
  EXPECT_FLOAT_EQ(audio().musicVolume(), 0);
  EXPECT_FLOAT_EQ(audio().effectsVolume(), 0);
  tapNode(menu->soundButton());  // within 0.2 s: ignored
  EXPECT_EQ(isSound, 0);
  seconds(0.2);
  tapNode(menu->soundButton());
  EXPECT_EQ(isSound, 1);
  EXPECT_FLOAT_EQ(audio().musicVolume(), 0.2f);
  EXPECT_FLOAT_EQ(audio().effectsVolume(), 1.0f);
  // The effects volume must be the last one set, after the music's.
  const auto volumes = trace().linesOfKind("volume");
  EXPECT_EQ(volumes.back(), "volume sfx 1");
}

TEST_F(MainMenuTest, WithSoundOffAReopenedMenuKeepsTheOffPictureAndZeroVolumes) {
  CG_Main_Screen* menu = openMenu();
  seconds(1.1);
  tapNode(menu->soundButton());
  // The new menu is built while sound is off, so the zero volumes below must survive its
  // construction.
  Director::getInstance()->replaceScene(CG_Main_Screen::createScene());
  frames(1);
  menu = screen<CG_Main_Screen>();
  ASSERT_NE(menu, nullptr);
  EXPECT_FLOAT_EQ(audio().musicVolume(), 0);
  EXPECT_FLOAT_EQ(audio().effectsVolume(), 0);
}

TEST_F(MainMenuTest, TheBackKeyQuits) {
  openMenu();
  seconds(1.1);
  runner().back();
  frames(1);
  EXPECT_TRUE(Director::getInstance()->isEnded());
}

class LevelGridTest : public ShellTest {
 protected:
  LevelScreen* openGrid() {
    launchWithTestLevels();
    Director::getInstance()->replaceScene(LevelScreen::createScene());
    frames(1);
    return screen<LevelScreen>();
  }
};

TEST_F(LevelGridTest, TwoQuickTapsOnTwoFramesStartOnlyTheFirstLevel) {
  LevelScreen* grid = openGrid();
  tapNode(grid->frame(4));
  tapNode(grid->frame(7));
  // The choice is stored at the tap, while the scene opens later; the second tap must not
  // overwrite the 4.
  EXPECT_EQ(isSelectedLevel, 4);
  seconds(0.5);
  // Level 4 (built or the stand-in): the first scene of the first level tapped.
  EXPECT_NE(screen<LevelScene>(), nullptr);
  const auto calls = hostCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "host interstitialAd"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "host bannerAdTop"), calls.end());
}

// The screens that open a level have its first scene's pictures decoded
// ahead, where the level lists them: the grid from the tap, half a second
// before the level opens, and the between-level screen as its bar starts to
// fill, five seconds before.
TEST_F(LevelGridTest, TheGridAndTheBetweenLevelScreenHaveTheLevelsPicturesDecodedAhead) {
  auto& cache = TextureCache::getInstance();
  for (const bool grid : {true, false}) {
    SCOPED_TRACE(grid ? "level grid" : "between-level screen");
    LevelScreen* screen = openGrid();
    registerLevelFirstScenePictures(4, [] { return std::vector<std::string>{"CGS_BG.png", "CGS_next.png"}; });
    cache.prefetch({});
    if (grid) {
      tapNode(screen->frame(3));  // a level that lists nothing
      EXPECT_EQ(cache.getPrefetchedForKey("CGS_BG.png"), nullptr);
      openGrid();
      registerLevelFirstScenePictures(4, [] { return std::vector<std::string>{"CGS_BG.png", "CGS_next.png"}; });
      tapNode(this->screen<LevelScreen>()->frame(4));
    } else {
      isSelectedLevel = 4;
      Director::getInstance()->replaceScene(Loading_AD::createScene());
      frames(1);
      EXPECT_EQ(cache.getPrefetchedForKey("CGS_BG.png"), nullptr) << "not in its first frames";
      seconds(2);  // the bar starts filling
    }
    EXPECT_NE(cache.getPrefetchedForKey("CGS_BG.png"), nullptr);
    EXPECT_NE(cache.getPrefetchedForKey("CGS_next.png"), nullptr);
    registerLevelFirstScenePictures(4, nullptr);
  }
}

TEST_F(LevelGridTest, HomeWithinHalfASecondCancelsTheLevel) {
  LevelScreen* grid = openGrid();
  tapNode(grid->frame(2));
  seconds(0.2);
  tapNode(grid->homeButton());
  // The level would open half a second after its tap. Waiting 2 s more shows that it was really
  // cancelled and not just late.
  seconds(2);
  EXPECT_EQ(runner().runningSceneName(), "CG_Main_Screen");
}

TEST_F(LevelGridTest, TheBackKeyWorksFromATenthOfASecond) {
  openGrid();
  // At about 0.05 s the key is still ignored; the further 0.1 s below takes the grid past its
  // limit.
  seconds(0.05);
  runner().back();
  frames(2);
  EXPECT_EQ(runner().runningSceneName(), "LevelScreen");
  seconds(0.1);
  runner().back();
  frames(2);
  EXPECT_EQ(runner().runningSceneName(), "CG_Main_Screen");
}

TEST_F(LevelGridTest, ARandomFramePulsesEverySecond) {
  LevelScreen* grid = openGrid();
  seconds(0.2 + 0.1);
  int pulsing = 0;
  // The comparison adds 1 for each frame with a running action, so the sum counts pulsing frames.
  for (int i = 1; i <= 10; ++i) pulsing += grid->frame(i)->getNumberOfRunningActions() > 0;
  EXPECT_EQ(pulsing, 1);
}

TEST(LevelRouting, ANumberOutsideOneToTenOrALevelNotBuiltOpensNothing) {
  clearLevelRegistry();
  // Level 3 is in range but fails because the registry was just emptied; the other four numbers
  // are out of range.
  for (int level : {0, -1, 11, 1 << 30, 3}) EXPECT_FALSE(openLevelFirstScene(level)) << level;
  Director::destroyInstance();
}

}  // namespace
}  // namespace stage
