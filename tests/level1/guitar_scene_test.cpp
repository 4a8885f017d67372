#include <gtest/gtest.h>

#include "music_fixture.h"
#include "stage/texture_cache.h"

namespace stage {
namespace {

using testing::MusicLevelTest;
using testing::animationOf;

class GuitarScene : public MusicLevelTest {};

TEST_F(GuitarScene, OpensWithTheChildPlayingTheGramophoneAndTheArrowOverTheChild) {
  Guitar_View* guitar = openGuitar();
  ASSERT_NE(guitar, nullptr);
  seconds(0.5);
  EXPECT_EQ(guitar->character->getOpacity(), 255);
  EXPECT_EQ(animationOf(guitar->character), "Instrument_Happy");
  EXPECT_TRUE(guitar->musicNotes->isActive());
  ASSERT_EQ(audio().playedNamed("snd_Gramaphone.mp3").size(), 1u);
  EXPECT_TRUE(audio().playedNamed("snd_Gramaphone.mp3")[0].loop);
  EXPECT_TRUE(Robot::isShown(GV_Hand->arrow));
  // It bounces up from where it was placed.
  EXPECT_EQ(GV_Hand->arrow->getPositionX(), 280);
  EXPECT_GE(GV_Hand->arrow->getPositionY(), 518);
  EXPECT_LE(GV_Hand->arrow->getPositionY(), 528.5f);
  // The child's box is the box of its pictures, right under the arrow.
  const Rect box = guitar->character->getBoundingBox();
  EXPECT_GT(box.size.width, 50);
  EXPECT_GT(box.size.height, 100);
  EXPECT_TRUE(box.containsPoint({280, 518 - 100}));
  EXPECT_TRUE(missingAssets().empty()) << missingAssets().front();
  // The list the level grid decodes at the tap names what the scene loads.
  testing::expectListsItsPictures(Guitar_View::pictureFiles(), "GV_", "GV_BG_Up.png");
  testing::expectListsItsPictures(Guitar_View::pictureFiles(), "Character_", "Character_3.png");
  testing::expectListsItsPictures(Guitar_View::pictureFiles(), "Particle_Tex_", "Particle_Tex_Note.png");
}

TEST_F(GuitarScene, ATapOutsideTheChildsBoxDoesNothing) {
  Guitar_View* guitar = openGuitar();
  seconds(1.1);
  ASSERT_TRUE(inputOpen());
  const Rect box = guitar->character->getBoundingBox();
  const size_t soundsBefore = audio().played().size();
  for (const Vec2 p : {Vec2(box.getMaxX() + 3, box.getMidY()), Vec2(box.getMidX(), box.getMaxY() + 3),
                       Vec2(700, 400), Vec2(900, 120)}) {
    tap(p.x, p.y);
    frames(2);
  }
  EXPECT_EQ(guitar->character->getOpacity(), 255);
  EXPECT_EQ(audio().played().size(), soundsBefore);
  EXPECT_TRUE(inputOpen());
  EXPECT_TRUE(Robot::isShown(GV_Hand->arrow));
}

TEST_F(GuitarScene, TheGramophoneStopsAtTheFirstTapAndNeverComesBack) {
  Guitar_View* guitar = openGuitar();
  seconds(1.1);
  const double tapped = now();
  Sleep_View* bedtime = goToBed(guitar);
  ASSERT_NE(bedtime, nullptr);
  ASSERT_TRUE(sleepAndWake(bedtime));
  seconds(1.5);
  tapOn(guitar->character);
  ASSERT_TRUE(runner().advanceUntilScene("Brush_View", 5));
  seconds(5);

  const auto gramophone = audio().playedNamed("snd_Gramaphone.mp3");
  ASSERT_EQ(gramophone.size(), 1u);
  EXPECT_NEAR(gramophone[0].stopTime, tapped, kFrame);
}

// Each tap starts on the next scene's pictures: they decode during the pause
// before bed and the walk to the bathroom, and the scenes load those.
TEST_F(GuitarScene, EachTapHasTheNextScenesPicturesDecodedBeforeItComes) {
  auto& cache = TextureCache::getInstance();
  const auto ahead = [&](const std::vector<std::string>& files) {
    for (const std::string& name : files)
      if (!cache.getPrefetchedForKey(name) && !cache.getTextureForKey(name)) return name;
    return std::string();
  };
  Guitar_View* guitar = openGuitar();
  seconds(1.1);
  tapOn(guitar->character);
  EXPECT_EQ(ahead(Sleep_View::pictureFiles()), "");
  ASSERT_TRUE(runner().advanceUntilScene("Sleep_View", 5));
  testing::expectListsItsPictures(Sleep_View::pictureFiles(), "SV_", "SV_Clock_2.png");
  ASSERT_TRUE(sleepAndWake(screen<Sleep_View>()));
  seconds(1.5);
  tapOn(guitar->character);
  EXPECT_EQ(ahead(Brush_View::pictureFiles()), "");
  ASSERT_TRUE(runner().advanceUntilScene("Brush_View", 5));
  testing::expectListsItsPictures(Brush_View::pictureFiles(), "BV_", "BV_Tap_Off.png");
}

// The fade-up into the bedtime scene would let the guitar scene run on beneath
// it; the scene stands still from the push instead, so its input pause and the
// wake-up wait for the return.
TEST_F(GuitarScene, StandsStillUnderTheBedtimeSceneUntilItPops) {
  Guitar_View* guitar = openGuitar();
  seconds(2.5);  // past KeyBackON: the scene's keyboard is on
  ASSERT_TRUE(guitar->isKeyboardEnabled());
  tapOn(guitar->character);
  EXPECT_FALSE(inputOpen());
  EXPECT_FALSE(guitar->isKeyboardEnabled());
  ASSERT_NE(goToBed(guitar), nullptr) << "the bedtime scene";
  seconds(6);
  EXPECT_EQ(animationOf(guitar->character), "Instrument_Happy");
  EXPECT_TRUE(guitar->isScheduled("Touch_Enable"));
  EXPECT_FALSE(guitar->isKeyboardEnabled());

  Director::getInstance()->popScene();
  const double popped = whenTrue([&] { return screen<Guitar_View>() == guitar; });
  ASSERT_GE(popped, 0);
  const double reopened = whenTrue([&] { return guitar->isKeyboardEnabled(); });
  EXPECT_NEAR(reopened - popped, 0.3, kFrame);
  const double woken = whenTrue([&] { return animationOf(guitar->character) == "Setting_Happy"; });
  EXPECT_NEAR(woken - popped, 1.0, kFrame);
  const double arrowBack = whenTrue([&] { return Robot::isShown(GV_Hand->arrow); });
  EXPECT_NEAR(arrowBack - popped, 1.2, kFrame);
  EXPECT_EQ(guitar->character->getOpacity(), 254);
  seconds(2);
  EXPECT_EQ(animationOf(guitar->character), "Setting_Idal");
}

// The bedtime scene leaves the engine-wide input switch on when it pops; the
// guitar scene's own pause still has 0.3 s to run, and a walk begun before the
// wake-up must not be interrupted by it.
TEST_F(GuitarScene, AfterBedInputWaitsItsLastThreeTenthsAndTheWalkIsNeverWokenUp) {
  Guitar_View* guitar = openGuitar();
  seconds(1.1);
  Sleep_View* bedtime = goToBed(guitar);
  ASSERT_NE(bedtime, nullptr);
  ASSERT_TRUE(sleepAndWake(bedtime));
  const double popped = now();
  EXPECT_FALSE(inputOpen());
  frames(3);
  tapOn(guitar->character);  // 0.05 s after the return: not taken
  EXPECT_NE(animationOf(guitar->character), "Bath_Walk");
  const double reopened = whenTrue([&] { return inputOpen(); });
  EXPECT_NEAR(reopened - popped, 0.3, kFrame);

  tapOn(guitar->character);
  ASSERT_EQ(animationOf(guitar->character), "Bath_Walk");
  const double walk = now();
  while (now() < walk + 2.1) {
    frames(1);
    ASSERT_EQ(animationOf(guitar->character), "Bath_Walk") << "at " << now() - walk << " s into the walk";
    ASSERT_FALSE(Robot::isShown(GV_Hand->arrow)) << "at " << now() - walk << " s into the walk";
  }
  EXPECT_TRUE(runner().advanceUntilScene("Brush_View", 1.1));
}

TEST_F(GuitarScene, TheSecondTapWalksTheChildOffWithSixFootstepsBeforeTheBathroom) {
  Guitar_View* guitar = openGuitar();
  seconds(1.1);
  Sleep_View* bedtime = goToBed(guitar);
  ASSERT_NE(bedtime, nullptr);
  ASSERT_TRUE(sleepAndWake(bedtime));
  seconds(1.5);
  const double walk = now();
  tapOn(guitar->character);
  EXPECT_EQ(animationOf(guitar->character), "Bath_Walk");
  EXPECT_FALSE(Robot::isShown(GV_Hand->arrow));

  const double replaced = whenTrue([&] { return runner().inTransition(); }, 3);
  EXPECT_NEAR(replaced - walk, 2.15, kFrame);
  std::vector<double> steps;
  for (double t : playTimes("walking.mp3"))
    if (t < replaced) steps.push_back(t - walk);
  ASSERT_EQ(steps.size(), 6u);
  for (size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(steps[i], 0.1 + 0.4 * static_cast<double>(i), kFrame);
  EXPECT_TRUE(runner().advanceUntilScene("Brush_View", 1.1));
}

// Input opens again 1.3 s into the 2.15 s walk; a tap on the walking child then
// must not start a second walk, which would replace the scene twice.
TEST_F(GuitarScene, IgnoresTapsOnTheChildWhileItWalksOff) {
  Guitar_View* guitar = openGuitar();
  seconds(1.1);
  Sleep_View* bedtime = goToBed(guitar);
  ASSERT_NE(bedtime, nullptr);
  ASSERT_TRUE(sleepAndWake(bedtime));
  seconds(1.5);
  const double walk = now();
  tapOn(guitar->character);
  seconds(1.5);
  ASSERT_TRUE(inputOpen());
  tapOn(guitar->character);
  ASSERT_TRUE(runner().advanceUntilScene("Brush_View", 3));
  Brush_View* bathroom = screen<Brush_View>();
  seconds(3);
  EXPECT_EQ(screen<Brush_View>(), bathroom);
  EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
  size_t steps = 0;
  for (double t : playTimes("walking.mp3")) steps += t < walk + 2.15 ? 1 : 0;
  EXPECT_EQ(steps, 6u);
}

}  // namespace
}  // namespace stage
