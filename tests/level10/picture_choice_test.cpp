/*
 * Plays the picture choice of level 10 through taps, the back key and simulated time, then reads
 * back node positions, globals, sounds and the texture cache. The tests set the global
 * Color_PainSelection, open the level through openOn and follow the same global as the arrows
 * change it. Input opens one second after the screen appears, so tests that tap first let 1.1 s
 * pass, and they wait 0.6 s where the half-second lock after a slide must be over. A
 * Color_Selection pointer belongs to one opening of the screen and has to be fetched again after
 * the next.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Exit_PopUp_Ad_View.h"
#include "colouring_fixture.h"
#include "stage/director.h"
#include "stage/texture_cache.h"

namespace stage::testing {
namespace {

// The two waiting places are not mirror images around the middle: -2509 lies 3018 to the left of
// 509, while 2509 lies 2000 to the right.
constexpr float kMiddleX = 509, kLeftX = -2509, kRightX = 2509;

class PictureChoiceTest : public GameTest {
 protected:
  // The level grid's routing opens the picture choice on picture s.
  Color_Selection* openOn(int s) {
    // Set before the level opens, because the screen places its pictures and dims its arrows from
    // this value.
    Color_PainSelection = s;
    openLevel(10);
    return screen<Color_Selection>();
  }
  // Returns the first popup among the direct children, or null. A popup closed with no stays a
  // child, so after a second opening this finds the old one.
  Exit_PopUp_Ad_View* popup(Color_Selection* choice) {
    for (Node* child : choice->getChildren())
      if (auto* p = dynamic_cast<Exit_PopUp_Ad_View*>(child)) return p;
    return nullptr;
  }
  size_t popups(Color_Selection* choice) {
    size_t n = 0;
    // The comparison adds 0 or 1 per child. Closed popups that are still attached are counted too.
    for (Node* child : choice->getChildren()) n += dynamic_cast<Exit_PopUp_Ad_View*>(child) != nullptr;
    return n;
  }
  // A running total since the launch, so a test takes it before a tap and compares afterwards.
  size_t taps() { return audio().playedNamed("button_press.mp3").size(); }
};

TEST_F(PictureChoiceTest, OpensOnTheLastPictureWithTheArrowsLitOnlyWhereThereIsMore) {
  launch();
  // Both ends and one picture in between, so each arrow is seen dim and lit.
  for (int s : {1, 7, 11}) {
    // Starts from 1 so that the 0 read below shows that opening the choice resets it, on every
    // pass of the loop.
    ColorLevelSelection = 1;
    Color_Selection* choice = openOn(s);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(ColorLevelSelection, 0);
    EXPECT_EQ(choice->getTag(), 300);
    EXPECT_EQ(choice->getScaleX(), 1.0f);
    for (int k = 1; k <= Color_Selection::kPictures; ++k) {
      // With s = 7, pictures 1 to 6 wait at -2509, picture 7 stands at 509 and those from 8 on
      // wait at 2509.
      const float expected = k == s ? kMiddleX : (k < s ? kLeftX : kRightX);
      EXPECT_EQ(choice->picture(k)->getPositionX(), expected) << "picture " << k << " with " << s << " chosen";
      EXPECT_EQ(choice->picture(k)->getPositionY(), 343);
    }
    EXPECT_EQ(choice->previousArrow()->getOpacity(), s <= 1 ? 150 : 255) << s;
    EXPECT_EQ(choice->nextArrow()->getOpacity(), s > 10 ? 150 : 255) << s;
    // The particle system waits, stopped, above the pictures.
    EXPECT_FALSE(choice->particle()->isActive());
    EXPECT_EQ(choice->particle()->getLocalZOrder(), 10);
  }
  EXPECT_EQ(FileUtils::getInstance().missingNames(), std::vector<std::string>{});
}

TEST_F(PictureChoiceTest, ArrowsSlideTheCarouselDimAtTheEndsAndLockItForHalfASecond) {
  launch();
  // Picture 10 is one short of the end, so a single tap on next reaches 11 and dims that arrow.
  Color_Selection* choice = openOn(10);
  const Vec2 next = Robot::centreOf(choice->nextArrow());
  const Vec2 previous = Robot::centreOf(choice->previousArrow());

  // Input opens at 1 s.
  seconds(0.9);
  tap(next.x, next.y);
  EXPECT_EQ(Color_PainSelection, 10);
  // 0.9 s and 0.2 s add up to 1.1 s, just past the moment input opens.
  seconds(0.2);
  const size_t before = taps();
  tap(next.x, next.y);
  EXPECT_EQ(taps(), before + 1);
  EXPECT_EQ(Color_PainSelection, 11);
  EXPECT_EQ(choice->nextArrow()->getOpacity(), 150);
  EXPECT_EQ(choice->previousArrow()->getOpacity(), 255);
  // The slide is over after these 0.2 s while the lock still holds, so the next tap meets resting
  // pictures and a lit arrow, and the lock alone can refuse it.
  seconds(0.2);
  EXPECT_EQ(choice->picture(10)->getPositionX(), kLeftX);
  EXPECT_EQ(choice->picture(11)->getPositionX(), kMiddleX);

  // During the lock even a lit arrow does nothing.
  tap(previous.x, previous.y);
  EXPECT_EQ(Color_PainSelection, 11);
  // With the 0.2 s above this fills the half second of the lock, so what follows tests the dimming
  // and not the lock.
  seconds(0.3);
  // A dimmed arrow does nothing at all, not even a sound.
  const size_t atEnd = taps();
  tap(next.x, next.y);
  EXPECT_EQ(Color_PainSelection, 11);
  EXPECT_EQ(taps(), atEnd);

  // The lit arrow answers at this same point, which confirms that the lock had run out when the
  // dimmed one stayed silent.
  tap(previous.x, previous.y);
  EXPECT_EQ(Color_PainSelection, 10);
  EXPECT_EQ(choice->nextArrow()->getOpacity(), 255);
  seconds(0.6);
  EXPECT_EQ(choice->picture(11)->getPositionX(), kRightX);
  EXPECT_EQ(choice->picture(10)->getPositionX(), kMiddleX);
}

TEST_F(PictureChoiceTest, GoingBackToTheFirstPictureDimsThePreviousArrow) {
  launch();
  Color_Selection* choice = openOn(2);
  seconds(1.1);
  const Vec2 previous = Robot::centreOf(choice->previousArrow());
  tap(previous.x, previous.y);
  EXPECT_EQ(Color_PainSelection, 1);
  EXPECT_EQ(choice->previousArrow()->getOpacity(), 150);
  // Outlasts the lock, so the second tap is refused because the arrow is dim. Otherwise the
  // selection would fall from 1 to 0.
  seconds(0.6);
  tap(previous.x, previous.y);
  EXPECT_EQ(Color_PainSelection, 1);
}

TEST_F(PictureChoiceTest, ATapOnTheMiddlePictureOpensItsCanvasAtOnce) {
  launch();
  Color_Selection* choice = openOn(7);
  seconds(1.1);
  const Vec2 middle = Robot::centreOf(choice->picture(7));
  // The finger goes down and stays down: the sound and the canvas must come from the touch itself,
  // without waiting for the release.
  runner().touchDown(middle);
  EXPECT_EQ(audio().playedNamed("tap_item.mp3").size(), 1u);
  frames(1);
  EXPECT_FALSE(runner().inTransition());
  ColorView* canvas = screen<ColorView>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->picture(), 7);
  EXPECT_EQ(ColorLevelSelection, 1);
  runner().touchUp(middle);

  // Reopened, the choice shows picture 7 in the middle.
  ASSERT_TRUE(openPictureChoice());
  frames(1);
  // The earlier pointer belongs to the screen that the canvas replaced, so the new one is looked
  // up.
  choice = screen<Color_Selection>();
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->picture(7)->getPositionX(), kMiddleX);
  EXPECT_EQ(choice->picture(6)->getPositionX(), kLeftX);
  EXPECT_EQ(choice->picture(8)->getPositionX(), kRightX);
}

// The canvas of the picture in the middle decodes while the child looks at
// the choice, and the canvas then loads exactly those pictures.
TEST_F(PictureChoiceTest, TheMiddlePicturesCanvasIsDecodedAheadAndTheListsAreWhatTheScenesLoad) {
  launch();
  auto& cache = TextureCache::getInstance();
  // A file counts as ready whether it is still waiting as a prefetched image or is already a
  // texture.
  const auto ahead = [&](const std::string& name) {
    return cache.getPrefetchedForKey(name) != nullptr || cache.getTextureForKey(name) != nullptr;
  };
  Color_Selection* choice = openOn(7);
  for (const std::string& name : ColorView::pictureFiles(7)) EXPECT_TRUE(ahead(name)) << name;
  // The choice's own list (the screens before it prefetch it) is what it loads.
  const std::vector<std::string> own = Color_Selection::pictureFiles();
  std::vector<const Sprite*> shown{choice->background(), choice->menuSprite(), choice->nextArrow(),
                                   choice->previousArrow()};
  for (int k = 1; k <= Color_Selection::kPictures; ++k) shown.push_back(choice->picture(k));
  // Checks one direction: what the screen shows must be in its list. A listed file that no sprite
  // uses would not be noticed here.
  for (const Sprite* sprite : shown)
    EXPECT_NE(std::find(own.begin(), own.end(), sprite->getTexture()->getName()), own.end())
        << sprite->getTexture()->getName();
  seconds(1.1);
  const Vec2 next = Robot::centreOf(choice->nextArrow());
  tap(next.x, next.y);
  seconds(0.6);
  for (const std::string& name : ColorView::pictureFiles(8)) EXPECT_TRUE(ahead(name)) << name;
  EXPECT_EQ(cache.getPrefetchedForKey("CV_Image_7_1.png"), nullptr) << "the last picture's are let go";

  const Vec2 middle = Robot::centreOf(choice->picture(8));
  tap(middle.x, middle.y);
  frames(1);
  ColorView* canvas = screen<ColorView>();
  ASSERT_NE(canvas, nullptr);
  const std::vector<std::string> files = ColorView::pictureFiles(8);
  // Opening the canvas turns the prefetched images into textures, so each name must be found in
  // the second place and be gone from the first.
  for (const std::string& name : files) {
    EXPECT_NE(cache.getTextureForKey(name), nullptr) << name;
    EXPECT_EQ(cache.getPrefetchedForKey(name), nullptr) << name;
  }
  // The loop above shows that all listed files are loaded. This one shows the reverse, that the
  // canvas's sprites use no file outside the list.
  std::vector<const Sprite*> sprites{canvas->outline(), canvas->background(), canvas->toolPanel(),
                                     canvas->colourPanel(), canvas->pageUp(), canvas->pageDown(),
                                     canvas->closeButton()};
  for (int k = 1; k <= canvas->regions(); ++k) sprites.push_back(canvas->region(k));
  for (int k = 1; k <= ColorView::kTools; ++k) sprites.push_back(canvas->toolButton(k));
  for (int k = 1; k <= ColorView::kSwatches; ++k) sprites.push_back(canvas->swatch(k));
  for (const Sprite* sprite : sprites) {
    const std::string& name = sprite->getTexture()->getName();
    EXPECT_NE(std::find(files.begin(), files.end(), name), files.end()) << name;
  }
  EXPECT_EQ(FileUtils::getInstance().missingNames(), std::vector<std::string>{});
}

TEST_F(PictureChoiceTest, TheBackKeyAndTheMenuOpenOneQuitPopupAndYesLeavesForTheGrid) {
  launch();
  Color_Selection* choice = openOn(1);
  // Closed during the first second.
  seconds(0.5);
  runner().back();
  EXPECT_EQ(popups(choice), 0u);
  // Brings the wait to 1.1 s, so the same key that did nothing at 0.5 s now opens the popup.
  seconds(0.6);
  runner().back();
  ASSERT_EQ(popups(choice), 1u);
  // The grid that yes leads to decodes while the popup waits, and the canvas stays named for a no.
  auto& cache = TextureCache::getInstance();
  std::vector<std::string> ahead = LevelScreen::pictureFiles();
  for (const std::string& name : ColorView::pictureFiles(1)) ahead.push_back(name);
  for (const std::string& name : ahead)
    EXPECT_TRUE(cache.getPrefetchedForKey(name) || cache.getTextureForKey(name)) << name;
  // This global is 1 while the popup is open and returns to 0 when no closes it.
  EXPECT_EQ(open_check, 1);
  EXPECT_TRUE(Director::getInstance()->isPaused());
  EXPECT_EQ(popup(choice)->getLocalZOrder(), 100);
  runner().back();
  EXPECT_EQ(popups(choice), 1u);
  // The popup's backdrop takes every tap, the menu sprite's too: no second
  // popup, and no tap sound.
  const size_t quiet = taps();
  const Vec2 underneath = Robot::centreOf(choice->menuSprite());
  tap(underneath.x, underneath.y);
  EXPECT_EQ(popups(choice), 1u);
  EXPECT_EQ(taps(), quiet);

  // No closes it; the menu sprite opens a fresh one, with the tap sound.
  tap(Robot::centreOf(popup(choice)->noButton).x, Robot::centreOf(popup(choice)->noButton).y);
  EXPECT_EQ(open_check, 0);
  const size_t before = taps();
  const Vec2 menu = Robot::centreOf(choice->menuSprite());
  tap(menu.x, menu.y);
  // Two, because the popup closed with no is still a child beside the fresh one.
  EXPECT_EQ(popups(choice), 2u);
  EXPECT_EQ(taps(), before + 1);

  // The loop runs on without a break to keep the last match. The popup helper would return the
  // closed one, whose yes button is not the one to tap.
  Exit_PopUp_Ad_View* fresh = nullptr;
  for (Node* child : choice->getChildren())
    if (auto* p = dynamic_cast<Exit_PopUp_Ad_View*>(child)) fresh = p;
  // The canvas decoded ahead for the middle picture will not open now: it is let go.
  ASSERT_FALSE(TextureCache::getInstance().getPrefetchedNames().empty());
  tap(Robot::centreOf(fresh->yesButton).x, Robot::centreOf(fresh->yesButton).y);
  frames(1);
  EXPECT_NE(screen<LevelScreen>(), nullptr);
  EXPECT_TRUE(TextureCache::getInstance().getPrefetchedNames().empty());
  EXPECT_EQ(TextureCache::getInstance().getPrefetchedForKey(ColorView::pictureFiles(1).front()), nullptr);
}

TEST_F(PictureChoiceTest, APictureNumberOutOfRangeStillLeadsBackToThePictures) {
  launch();
  // No picture has the number 0, so none stands in the middle until next moves the selection to 1.
  Color_Selection* choice = openOn(0);
  EXPECT_EQ(choice->previousArrow()->getOpacity(), 150);
  seconds(1.1);
  tap(Robot::centreOf(choice->nextArrow()).x, Robot::centreOf(choice->nextArrow()).y);
  EXPECT_EQ(Color_PainSelection, 1);
  seconds(0.6);
  EXPECT_EQ(choice->picture(1)->getPositionX(), kMiddleX);

  choice = openOn(15);
  EXPECT_EQ(choice->nextArrow()->getOpacity(), 150);
  seconds(1.1);
  // Each tap moves one picture, 15 to 14, 13, 12 and then 11, and the 0.6 s lets the lock run out
  // before the next tap.
  for (int i = 0; i < 4; ++i) {
    tap(Robot::centreOf(choice->previousArrow()).x, Robot::centreOf(choice->previousArrow()).y);
    seconds(0.6);
  }
  EXPECT_EQ(Color_PainSelection, 11);
  EXPECT_EQ(choice->picture(11)->getPositionX(), kMiddleX);
}

}  // namespace
}  // namespace stage::testing
