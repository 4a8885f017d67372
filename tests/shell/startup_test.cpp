/*
 * Drives the game headless from launch through the loading screen to the main menu and checks the
 * start-up state, the stored first-run flags, the music and the banner squeeze. Each test launches
 * the game itself, in places with a settings string that decides when an interstitial or a banner
 * is there, and then advances a clock of 1/60 s frames. A relaunch keeps the settings folder, so
 * it shows what a second start sees. Because time is simulated, the expected moments can be worked
 * out by hand and compared to within a frame or two.
 */
#include <gtest/gtest.h>

#include "Vantaro.h"
#include "lodingscreen.h"
#include "shell_fixture.h"
#include "stage/settings_store.h"

namespace stage {
namespace {

using testing::ShellTest;

class StartupTest : public ShellTest {};

TEST_F(StartupTest, LaunchSetsUpTheDesignSpaceAndStartsTheMenuMusic) {
  launch();
  EXPECT_EQ(Director::getInstance()->getWinSize(), Size(1024, 768));
  EXPECT_FLOAT_EQ(POSX, 1);
  EXPECT_FLOAT_EQ(POSY, 1);
  EXPECT_EQ(audio().currentMusic(), "LEVEL SCREEN MUSIC.mp3");
  EXPECT_FLOAT_EQ(audio().musicVolume(), 0.4f);
  EXPECT_EQ(trace().lines().front(), "0.000 log Framesize.width=1024.000000 ,Framesize.height=768.000000");
}

TEST_F(StartupTest, TheFirstLaunchMarksFirstTimeAndALaterLaunchWritesNothing) {
  launch();
  EXPECT_TRUE(SettingsStore::getInstance().getBoolForKey("FIRST_TIME"));
  const auto file = dataDir() / SettingsStore::kFileName;
  ASSERT_TRUE(std::filesystem::exists(file));
  // Time and size are both kept, so even a rewrite with the same content would show.
  const auto written = std::filesystem::last_write_time(file);
  const auto size = std::filesystem::file_size(file);
  relaunch();
  EXPECT_TRUE(SettingsStore::getInstance().getBoolForKey("FIRST_TIME"));
  EXPECT_EQ(std::filesystem::last_write_time(file), written);
  EXPECT_EQ(std::filesystem::file_size(file), size);
}

TEST_F(StartupTest, TheLoadingScreenOpensTheMenuAfterTheSlideInAndAHundredSlowSteps) {
  launch();
  EXPECT_EQ(runner().runningSceneName(), "lodingscreen");
  EXPECT_TRUE(runner().advanceUntilScene("CG_Main_Screen", 70));
  // The hundredth step falls at 1.5 + 60 = 61.5 s; the limit of 70 lets a slightly late menu fail
  // here, with its real time.
  EXPECT_NEAR(runner().now(), 1.5 + 100 * 0.6, 1.0 / 60);
  EXPECT_EQ(hostCalls().back(), "host showIconAd 0 768 0 0");  // the menu hides the icon ad: no icon loaded
}

TEST_F(StartupTest, AnInterstitialReadyAtTheTenthStepMakesTheRestTwentyStepsASecond) {
  // Steps every 0.6 s from 1.5 s; the poll runs every second from 2.5 s. Ready at 7.5 s
  // (the 10th step is at 7.5 s), seen by the poll at 7.5 s: 90 steps of 0.05 s follow.
  launch("interstitial=7.4");
  // The ninth step falls at 1.5 + 9 * 0.6 = 6.9 s and the tenth at 7.5 s, so 7.45 s is just before
  // the change of pace.
  seconds(7.45);
  auto* loading = screen<lodingscreen>();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->stepCounter(), 9);
  EXPECT_TRUE(runner().advanceUntilScene("CG_Main_Screen", 10));
  const int fastSteps = 100 - 10;
  EXPECT_NEAR(runner().now(), 7.5 + fastSteps * 0.05, 2.0 / 60);
}

TEST_F(StartupTest, RateUsManageIsZeroOnTheFirstLaunchAndOneFromTheSecond) {
  launch("interstitial=0");
  ASSERT_TRUE(runner().advanceUntilScene("CG_Main_Screen", 20));
  EXPECT_EQ(RateUsManage, 0);
  EXPECT_TRUE(SettingsStore::getInstance().getBoolForKey("FirstTimeRateUs"));
  relaunch("interstitial=0");
  ASSERT_TRUE(runner().advanceUntilScene("CG_Main_Screen", 20));
  EXPECT_EQ(RateUsManage, 1);
}

TEST_F(StartupTest, TheCounterStopsAtAHundred) {
  launch("interstitial=0");
  auto* loading = screen<lodingscreen>();
  RefPtr<Node> keep(loading);  // read it after the scene has gone
  ASSERT_TRUE(runner().advanceUntilScene("CG_Main_Screen", 20));
  // Two more seconds would fit 40 further steps of 0.05 s if the counter still ran.
  seconds(2);
  EXPECT_EQ(loading->stepCounter(), 100);
  EXPECT_FLOAT_EQ(loading->progressTimer()->getPercentage(), 100);
}

TEST_F(StartupTest, BackgroundAndForegroundPauseAndResumeTheSameMusicAndEffects) {
  launch();
  const EffectHandle loop = AudioEngine::getInstance().playEffect("walking.mp3", true);
  runner().enterBackground();
  EXPECT_TRUE(audio().isMusicPaused());
  EXPECT_TRUE(audio().isPaused(loop));
  const double before = runner().now();
  // Were frames running, the fifth step would come at 4.5 s.
  seconds(5);  // no frames run while in the background
  EXPECT_EQ(screen<lodingscreen>()->stepCounter(), 0);
  runner().enterForeground();
  EXPECT_FALSE(audio().isMusicPaused());
  EXPECT_EQ(audio().currentMusic(), "LEVEL SCREEN MUSIC.mp3");
  EXPECT_FALSE(audio().isPaused(loop));
  EXPECT_GT(runner().now(), before);
}

TEST_F(StartupTest, GetBannerHeightSqueezesOnceWhenTheHostReportsABanner) {
  launch("banner=0");
  auto layer = Layer::create();
  Device_Resosultion_Height = 1080;
  AppDelegate::GetBannerHeight(layer.get());
  EXPECT_FLOAT_EQ(layer->getScaleY(), 1.0f);  // no banner shown yet: 0 pixels

  relaunch("banner=90");
  Device_Resosultion_Height = 1080;
  Vantaro::showBannerAdsTop();
  AppDelegate::GetBannerHeight(layer.get());
  EXPECT_NEAR(layer->getScaleY(), 1 - 90.0f / 1080, 1e-5);
  EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0));
  // A second squeeze on top of the first would give about 0.840 instead of 0.917.
  AppDelegate::GetBannerHeight(layer.get());
  EXPECT_NEAR(layer->getScaleY(), 1 - 90.0f / 1080, 1e-5);
}

TEST_F(StartupTest, GetBannerHeightRestartsStoppedMusic) {
  launch();
  // Launch already starts this track, so without the stop the check below would pass whatever the
  // call did.
  AudioEngine::getInstance().stopBackgroundMusic();
  auto layer = Layer::create();
  AppDelegate::GetBannerHeight(layer.get());
  EXPECT_EQ(audio().currentMusic(), "LEVEL SCREEN MUSIC.mp3");
}

}  // namespace
}  // namespace stage
