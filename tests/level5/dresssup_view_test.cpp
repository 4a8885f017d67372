/*
 * Drives the dress-up scene with taps, drags and waits, and checks what it shows, which sounds it
 * plays and what it remembers. Each test opens its own scene; the order runs from the layout
 * through categories and pages to putting clothes on and completing the level. A category tap
 * fills the slots, a slot tap sends a copy flying to the child, and the landing changes the worn
 * picture and may complete the scene. Delays are measured from a time taken near the touch, with a
 * frame or two of slack. Many tests clear the sound log after their preparation, so later counts
 * cover the steps being tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Exit_PopUp_Ad_View.h"
#include "dressup_fixture.h"

namespace stage {
namespace {

using testing::DressupTest;
using testing::pulsing;
using testing::showsPicture;

// The copies of thumbnails flying onto the child: sprites of the scene's own layer at z 1.
std::vector<Sprite*> flyingCopies(Dresssup_View* scene) {
  // Both conditions matter: a child at z 1 that is no Sprite is skipped, and so is a Sprite at
  // another z. The pointers are borrowed from the scene, so use them before the copy lands and
  // leaves the child list. An empty result means nothing is flying.
  std::vector<Sprite*> copies;
  for (Node* child : scene->getChildren())
    if (auto* s = dynamic_cast<Sprite*>(child); s && child->getLocalZOrder() == 1) copies.push_back(s);
  return copies;
}

// --- The layout ------------------------------------------------------------------

using DressupLayout = DressupTest;

TEST_F(DressupLayout, BuildsTheFrameAndTheChildInItsDefaultOutfit) {
  Dresssup_View* scene = open();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->getTag(), 500);
  ASSERT_EQ(scene->framePanel(), Dresssup_Setting);
  ASSERT_EQ(scene->frameHand(), Dresssup_Hand);
  EXPECT_EQ(Dresssup_Setting->getLocalZOrder(), 10);
  EXPECT_EQ(Dresssup_Hand->getLocalZOrder(), 10);
  // Both nodes have z 10, and cocos2d breaks such a tie by order of arrival. The smaller number is
  // drawn first, so the hand appears over the panel.
  EXPECT_LT(Dresssup_Setting->getOrderOfArrival(), Dresssup_Hand->getOrderOfArrival());
  ASSERT_NE(scene->adFrame(), nullptr);
  EXPECT_FALSE(Robot::isShown(scene->adFrame()));
  EXPECT_TRUE(showsPicture(scene->background, "DV_Bg.png"));

  // The child's pictures in drawing order, then the four worn pictures.
  struct Piece {
    Sprite* sprite;
    const char* file;
    Vec2 at;
  };
  const Piece pieces[] = {
      {scene->shadow, "DV_Shadow.png", {547, 96}},      {scene->eyeBack, "DV_Eyeback.png", {549, 528}},
      {scene->leftEye, "DV_Eye.png", {507, 527}},       {scene->rightEye, "DV_Eye.png", {592, 527}},
      {scene->body, "DV_Body.png", {554, 375}},         {scene->eyebrow, "DV_Eyebrow.png", {549, 559}},
      {scene->eyeLash, "DV_EyeLash.png", {549, 528}},   {scene->lips, "DV_Lips.png", {550, 468}},
  };
  // Collects the eight pieces at z 0 and then worn(1) to worn(4). The comparison is with the
  // layer's whole child list, so an extra, missing or misplaced child fails too.
  std::vector<Node*> order;
  for (const Piece& p : pieces) {
    EXPECT_TRUE(showsPicture(p.sprite, p.file)) << p.file;
    EXPECT_EQ(p.sprite->getPosition(), p.at) << p.file;
    EXPECT_EQ(p.sprite->getLocalZOrder(), 0) << p.file;
    order.push_back(p.sprite);
  }
  for (int k = 1; k <= 4; ++k) order.push_back(scene->worn(k));
  EXPECT_EQ(scene->characterLayer->getChildren(), order);

  struct Worn {
    const char* file;
    Vec2 at;
    int z;
  };
  // Indexed by k - 1, so category 2 reads the second row. The z values put the T-shirt (3) over
  // the trousers (2), and the trousers over the shoes (1).
  const Worn worn[] = {{"DV_Hair_Use_1_5.png", {549, 563}, 1},
                       {"DV_Tshirt_Use_2_5.png", {554, 340}, 3},
                       {"DV_Pant_Use_3_5.png", {554, 208}, 2},
                       {"DV_Shoes_Use_4_5.png", {555, 128}, 1}};
  for (int k = 1; k <= 4; ++k) {
    const Worn& w = worn[k - 1];
    EXPECT_TRUE(showsPicture(scene->worn(k), w.file)) << w.file;
    EXPECT_EQ(scene->worn(k)->getPosition(), w.at) << w.file;
    EXPECT_EQ(scene->wornPosition(k), w.at);
    EXPECT_EQ(scene->worn(k)->getLocalZOrder(), w.z) << w.file;
    // Item 5 is the default outfit in all four categories. Wearing it from the start does not
    // count as dressed, which is what keeps the level incomplete until the player changes
    // something.
    EXPECT_EQ(scene->current(k), 5);
    EXPECT_FALSE(scene->isDressed(k));
  }
  // The two numbers are category and item, in that order, and both end up in the file name. The
  // word before them follows the category.
  EXPECT_EQ(scene->thumbName(2, 3), "DV_Tshirt_Thumb_2_3.png");
  EXPECT_EQ(scene->useName(4, 1), "DV_Shoes_Use_4_1.png");
  EXPECT_FALSE(scene->completed);
  EXPECT_TRUE(missingAssets().empty()) << missingAssets().front();
}

TEST_F(DressupLayout, TheSidePanelWaitsOffTheRightEdgeWithItsSlotsEmptyAndHidden) {
  Dresssup_View* scene = open();
  ASSERT_NE(scene, nullptr);
  // With the layer at x 500, a picture at x 700 inside it stands at 500 + 700 = 1200. The last
  // check of this test confirms that its left edge also lies beyond 1024.
  EXPECT_EQ(scene->sidePanelLayer->getPosition(), Vec2(500, -70));
  EXPECT_EQ(scene->sidePanelLayer->getLocalZOrder(), 0);
  EXPECT_TRUE(showsPicture(scene->thumbnailPanel, "DV_Thumb_Panel.png"));
  EXPECT_EQ(scene->thumbnailPanel->getPosition(), Vec2(700, 355));
  // Slots 1 and 2 share the first page, 200 points apart; slots 3 to 5 share the second, 150
  // points apart. The two sets overlap on screen, so they must never be visible together.
  const Vec2 slots[] = {{700, 450}, {700, 250}, {700, 500}, {700, 350}, {700, 200}};
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(scene->slot(n)->getPosition(), slots[n - 1]) << "slot " << n;
    EXPECT_FALSE(scene->slot(n)->isVisible()) << "slot " << n;
    // No thumbnail is loaded yet: a slot gets its picture when a category opens.
    EXPECT_EQ(scene->slot(n)->getTexture(), nullptr) << "slot " << n;
  }
  // The worn item's slot is already pulsing, for when its page shows.
  EXPECT_TRUE(pulsing(scene->slot(5)));
  EXPECT_TRUE(showsPicture(scene->downButton, "DV_UP_Btn.png"));
  // Both arrows use the same picture, and the vertical flip is what turns this one into the down
  // arrow.
  EXPECT_TRUE(scene->downButton->isFlippedY());
  EXPECT_EQ(scene->downButton->getPosition(), Vec2(700, 100));
  EXPECT_EQ(scene->downButton->getOpacity(), 255);
  EXPECT_TRUE(showsPicture(scene->upButton, "DV_UP_Btn.png"));
  EXPECT_FALSE(scene->upButton->isFlippedY());
  EXPECT_EQ(scene->upButton->getPosition(), Vec2(700, 610));
  // Opacity 150 marks an arrow with no page to turn to. Before page 1 there is none, so up starts
  // dimmed and down starts at the full 255.
  EXPECT_EQ(scene->upButton->getOpacity(), 150);
  // Nothing of it is on screen.
  EXPECT_GT(scene->sidePanelLayer->convertToWorldSpace(scene->thumbnailPanel->getBoundingBox().origin).x, 1024);
}

TEST_F(DressupLayout, TheCategoryListHoldsFourButtonsWithoutZoomTheLastCutOffUntilScrolled) {
  Dresssup_View* scene = open();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->mainPanelLayer->getLocalZOrder(), 3);
  EXPECT_TRUE(showsPicture(scene->mainPanelPicture, "DV_Main_Panel.png"));
  EXPECT_EQ(scene->mainPanelPicture->getPosition(), Vec2(920, 382));
  ScrollView* list = scene->categoryList;
  EXPECT_EQ(list->getDirection(), ScrollView::Direction::VERTICAL);
  EXPECT_EQ(list->getContentSize(), Size(165, 510));
  EXPECT_EQ(list->getPosition(), Vec2(844, 130));
  EXPECT_TRUE(list->isBounceEnabled());
  EXPECT_FALSE(list->isScrollBarEnabled());
  const float h = scene->categoryButton(1)->getContentSize().height;
  // The container is five button heights tall for four buttons, which leaves room for the gaps.
  // The drag test below finds 40 points of scrolling, so 5h - 510 = 40 and h is 110.
  EXPECT_EQ(list->getInnerContainerSize(), Size(165, 5 * h));

  const Rect window{0, 0, 165, 510};
  for (int k = 1; k <= 4; ++k) {
    Button* button = scene->categoryButton(k);
    EXPECT_EQ(button->getTag(), k);
    EXPECT_FLOAT_EQ(button->getZoomScale(), 0);
    EXPECT_EQ(button->getParent(), list->getInnerContainer());
    EXPECT_TRUE(showsPicture(button->getRendererNormal(), "DV_Main_Thumb_" + std::to_string(k) + ".png"));
    // Where the list shows it at rest, in the view's own space.
    const Vec2 inView = list->convertToNodeSpace(button->getParent()->convertToWorldSpace(button->getPosition()));
    EXPECT_FLOAT_EQ(inView.x, 75) << "button " << k;
    // With h = 110 the buttons are 130 points apart: 420, 290, 160 and 30 for k = 1 to 4.
    EXPECT_FLOAT_EQ(inView.y, 420 - (h + 20) * static_cast<float>(k - 1)) << "button " << k;
    // Inside the container, so that scrolling can bring all of it into view.
    const Rect box = button->getBoundingBox();
    EXPECT_GE(box.getMinY(), 0) << "button " << k;
    EXPECT_LE(box.getMaxY(), 5 * h) << "button " << k;
    // The box is in container coordinates, and adding the container's y moves it into the list's.
    // For button 4 the bottom edge is 15 - 40 = -25, below the window; for button 3 it is 145 - 40
    // = 105, fully inside.
    const bool whole = box.getMinY() + list->getInnerContainerPosition().y >= window.getMinY();
    EXPECT_EQ(whole, k < 4) << "button " << k;
  }
}

TEST_F(DressupLayout, TheCategoryPanelSlidesInFromTheLeftHalfASecondAfterTheSceneOpens) {
  // This test needs the panel still at its starting place, so that the whole entrance can be
  // timed.
  openLevel(5);
  Dresssup_View* scene = screen<Dresssup_View>();
  ASSERT_NE(scene, nullptr);
  // The scene counts as built one frame before the present time; the delays below are all measured
  // from that moment.
  const double built = now() - kFrame;
  EXPECT_EQ(scene->mainPanelLayer->getPosition(), Vec2(-1024, -100));
  const double starts = whenTrue([&] { return scene->mainPanelLayer->getPositionX() != -1024; });
  // The sound comes at 0.5 s, while the first visible change of position is expected a frame
  // later, hence the extra kFrame in the target.
  EXPECT_NEAR(starts - built, 0.5 + kFrame, kFrame);
  ASSERT_EQ(playTimes("Panel_Entry.mp3").size(), 1u);
  EXPECT_NEAR(playTimes("Panel_Entry.mp3")[0] - built, 0.5, kFrame);
  // Here pulsing() serves as a sign of movement, and turns false when the slide ends: 0.5 s of
  // waiting plus 0.5 s of sliding gives 1.0 s.
  const double arrives = whenTrue([&] { return !pulsing(scene->mainPanelLayer); });
  EXPECT_NEAR(arrives - built, 1.0, kFrame);
  EXPECT_EQ(scene->mainPanelLayer->getPosition(), Vec2(-820, -100));
  // On screen now: the list's left edge at x 24.
  EXPECT_FLOAT_EQ(scene->categoryList->convertToWorldSpace({0, 0}).x, 24);
}

// --- Categories --------------------------------------------------------------------

using DressupCategories = DressupTest;

TEST_F(DressupCategories, ATapSendsTheSidePanelOutAndBringsItBackOnPageOneOfThatCategory) {
  Dresssup_View* scene = open();
  ASSERT_NE(scene, nullptr);
  // The category panel's entrance plays Panel_Entry.mp3 as well. Without clearing the log, the
  // wait for that sound further down would end at once.
  audio().clearPlayed();
  tapOn(scene->categoryButton(2));
  const double tapped = now();
  EXPECT_EQ(scene->selectedCategory, 2);
  EXPECT_EQ(scene->page, 1);
  ASSERT_EQ(playTimes("button_press.mp3").size(), 1u);
  EXPECT_NEAR(playTimes("button_press.mp3")[0], tapped, kFrame);

  // Out to x 1000 in 0.5 s, with its sound; the thumbnails change at 0.51 s, while it is away.
  const double out = whenTrue([&] { return scene->sidePanelLayer->getPositionX() == 1000; });
  EXPECT_NEAR(out - tapped, 0.5, kFrame);
  ASSERT_EQ(playTimes("Tool_Exit.mp3").size(), 1u);
  EXPECT_NEAR(playTimes("Tool_Exit.mp3")[0], tapped + kFrame, kFrame);
  EXPECT_FALSE(scene->slot(1)->isVisible());
  const double filled = whenTrue([&] { return scene->slot(1)->isVisible(); });
  EXPECT_NEAR(filled - tapped, 0.51, kFrame);
  EXPECT_EQ(scene->sidePanelLayer->getPositionX(), 1000);
  for (int n = 1; n <= 5; ++n) {
    // Page 1 holds two thumbnails, so slots 3 to 5 must stay hidden even though they belong to the
    // same category.
    EXPECT_EQ(scene->slot(n)->isVisible(), n <= 2) << "slot " << n;
    if (n <= 2) {
      EXPECT_TRUE(showsPicture(scene->slot(n), scene->thumbName(2, n)));
    }
  }
  EXPECT_EQ(scene->upButton->getOpacity(), 150);
  EXPECT_EQ(scene->downButton->getOpacity(), 255);

  // Back in, to x 240, from 0.6 s to 1.1 s.
  const double back = whenTrue([&] { return !playTimes("Panel_Entry.mp3").empty(); });
  EXPECT_NEAR(back - tapped, 0.6, 2 * kFrame);
  const double in = whenTrue([&] { return !pulsing(scene->sidePanelLayer); });
  // The return starts at 0.6 s and takes 0.5 s, like the way out. At layer x 240 the panel picture
  // stands at 240 + 700 = 940, on screen.
  EXPECT_NEAR(in - tapped, 1.1, kFrame);
  EXPECT_EQ(scene->sidePanelLayer->getPosition(), Vec2(240, -70));

  // The open category keeps pulsing; the others stand still at scale 1.
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(pulsing(scene->categoryButton(k)), k == 2) << "button " << k;
  // A result below zero would mean that the scale never passed 1.05 within 0.4 s. This checks that
  // the button really grows, beyond merely having an action running.
  EXPECT_GE(whenTrue([&] { return scene->categoryButton(2)->getScaleX() > 1.05f; }, 0.4), 0);
  EXPECT_FLOAT_EQ(scene->categoryButton(1)->getScale(), 1);
}

TEST_F(DressupCategories, TheOpenCategoryAndEveryTapWhileTheSidePanelMovesAreIgnored) {
  Dresssup_View* scene = open();
  ASSERT_NE(scene, nullptr);
  tapOn(scene->categoryButton(1));
  audio().clearPlayed();

  // Another category while the panel is out, a thumbnail while it comes back.
  seconds(0.3);
  tapOn(scene->categoryButton(3));
  seconds(0.5);
  // These two assertions prove that the tap below meets a moving panel and a visible thumbnail.
  // Otherwise it could be ignored for the wrong reason and the test would still pass.
  ASSERT_TRUE(pulsing(scene->sidePanelLayer));
  ASSERT_TRUE(scene->slot(1)->isVisible());
  tapOn(scene->slot(1));
  EXPECT_EQ(scene->selectedCategory, 1);
  EXPECT_FALSE(pulsing(scene->categoryButton(3)));
  EXPECT_TRUE(playTimes("button_press.mp3").empty());
  EXPECT_TRUE(flyingCopies(scene).empty());
  EXPECT_EQ(scene->current(1), 5);

  // At rest: the open category, pulsing, still does nothing; another one opens.
  seconds(0.5);
  // About 1.3 s have passed since the first tap, so the return is over and any tap ignored from
  // here on is ignored because its category is already open.
  ASSERT_FALSE(pulsing(scene->sidePanelLayer));
  tapOn(scene->categoryButton(1));
  EXPECT_FALSE(pulsing(scene->sidePanelLayer));
  EXPECT_TRUE(playTimes("button_press.mp3").empty());
  tapOn(scene->categoryButton(3));
  EXPECT_EQ(scene->selectedCategory, 3);
  EXPECT_TRUE(pulsing(scene->sidePanelLayer));
  EXPECT_FALSE(pulsing(scene->categoryButton(1)));
  EXPECT_FLOAT_EQ(scene->categoryButton(1)->getScale(), 1);
  EXPECT_EQ(playTimes("button_press.mp3").size(), 1u);
}

TEST_F(DressupCategories, ADragInTheListScrollsItAndOpensNothingWhileAWobblyTapStillOpens) {
  Dresssup_View* scene = open();
  ASSERT_NE(scene, nullptr);
  ScrollView* list = scene->categoryList;
  // At rest the container hangs 40 points low, at y -40, with its top in view. Scrolled to the end
  // it reaches 0, which is the restY + 40 expected below.
  const float restY = list->getInnerContainerPosition().y;
  audio().clearPlayed();

  // Up by 60 points from button 3, slowly, resting before the lift: the list
  // moves up to its end (40 points) and springs back from the overshoot.
  const Vec2 from = centre(scene->categoryButton(3));
  // The drag begins on a button on purpose: the list must take the touch over, and the button must
  // not answer when the finger lifts.
  runner().drag(from, from + Vec2(0, 60), 0.5);
  seconds(0.5);
  EXPECT_FALSE(list->isScrolling());
  EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, restY + 40);
  EXPECT_TRUE(playTimes("button_press.mp3").empty());
  EXPECT_FALSE(pulsing(scene->sidePanelLayer));
  for (int k = 1; k <= 4; ++k) EXPECT_FALSE(pulsing(scene->categoryButton(k))) << "button " << k;
  // The shoes are in full view now.
  const Rect button4 = scene->categoryButton(4)->getBoundingBox();
  // The button's bottom edge is at 15 in the container, which now stands at 0, so nothing is cut
  // off any more.
  EXPECT_GE(button4.getMinY() + list->getInnerContainerPosition().y, 0);

  // A finger that moves a few points while tapping still taps.
  const Vec2 shoes = centre(scene->categoryButton(4));
  runner().drag(shoes, shoes + Vec2(0, 4), 0.1);
  EXPECT_EQ(scene->selectedCategory, 4);
  EXPECT_TRUE(pulsing(scene->sidePanelLayer));
  EXPECT_EQ(playTimes("button_press.mp3").size(), 1u);
}

TEST_F(DressupCategories, TheSceneIgnoresTheBackKeyWhichOpensTheQuitPopupThroughThePanel) {
  Dresssup_View* scene = open();
  ASSERT_NE(scene, nullptr);
  runner().back();
  frames(1);
  // The quit popup shows itself through two pieces of global state, this flag and the paused
  // director. The frame before gives the key press time to take effect.
  EXPECT_EQ(open_check, 1);
  EXPECT_TRUE(Director::getInstance()->isPaused());
}

// --- Pages ---------------------------------------------------------------------------

using DressupPages = DressupTest;

TEST_F(DressupPages, TheLitArrowTurnsThePageAndTheDimmedOneDoesNotAnswer) {
  Dresssup_View* scene = open();
  ASSERT_NE(scene, nullptr);
  openCategory(scene, 4);
  audio().clearPlayed();

  // Page 1: the up arrow is dimmed.
  tapOn(scene->upButton);
  EXPECT_EQ(scene->page, 1);
  EXPECT_TRUE(scene->slot(1)->isVisible());
  // Silence shows that the dimmed arrow did not react at all; an unchanged page number alone would
  // also fit a press that was accepted and had no effect.
  EXPECT_TRUE(playTimes("button_press.mp3").empty());

  tapOn(scene->downButton);
  EXPECT_EQ(scene->page, 2);
  EXPECT_EQ(playTimes("button_press.mp3").size(), 1u);
  EXPECT_TRUE(pulsing(scene->downButton));
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(scene->slot(n)->isVisible(), n >= 3) << "slot " << n;
    if (n >= 3) {
      EXPECT_TRUE(showsPicture(scene->slot(n), scene->thumbName(4, n)));
    }
  }
  EXPECT_EQ(scene->upButton->getOpacity(), 255);
  EXPECT_EQ(scene->downButton->getOpacity(), 150);

  // The worn item's thumbnail: one short pulse as the page shows, then for ever from 0.5 s.
  const double shown = now();
  // By 0.4 s the short pulse has ended and the scale is back at exactly 1, so the next change of
  // scale must be the start of the endless pulse.
  seconds(0.4);
  EXPECT_FLOAT_EQ(scene->slot(5)->getScaleX(), 1);
  const double pulses = whenTrue([&] { return scene->slot(5)->getScaleX() != 1; });
  EXPECT_NEAR(pulses - shown, 0.5, 2 * kFrame);
  seconds(1);
  // One second on, the slot still pulses, which a single short pulse would not. Slot 4 is on the
  // same page but is not worn, so it stands still.
  EXPECT_TRUE(pulsing(scene->slot(5)));
  EXPECT_FALSE(pulsing(scene->slot(4)));

  // Page 2: the down arrow is dimmed now.
  tapOn(scene->downButton);
  EXPECT_EQ(scene->page, 2);
  // The log has not been cleared since the first page turn, so a count still at 1 means this tap
  // made no sound.
  EXPECT_EQ(playTimes("button_press.mp3").size(), 1u);
  tapOn(scene->upButton);
  EXPECT_EQ(scene->page, 1);
  EXPECT_TRUE(scene->slot(1)->isVisible());
  EXPECT_FALSE(scene->slot(5)->isVisible());
  EXPECT_EQ(scene->upButton->getOpacity(), 150);
}

TEST_F(DressupPages, AnotherCategoryOpensOnPageOneWithItsOwnThumbnails) {
  Dresssup_View* scene = open();
  ASSERT_NE(scene, nullptr);
  openCategory(scene, 1);
  // Leaves the first category on page 2, so that finding page 1 after the switch proves a reset.
  tapOn(scene->downButton);
  seconds(0.5);
  tapOn(scene->categoryButton(2));
  // The whole exchange of the side panel takes 1.1 s; waiting 1.2 s puts the checks after it.
  seconds(1.2);
  EXPECT_EQ(scene->page, 1);
  EXPECT_TRUE(showsPicture(scene->slot(1), "DV_Tshirt_Thumb_2_1.png"));
  EXPECT_TRUE(showsPicture(scene->slot(2), "DV_Tshirt_Thumb_2_2.png"));
  EXPECT_FALSE(scene->slot(3)->isVisible());
  EXPECT_EQ(scene->upButton->getOpacity(), 150);
  EXPECT_EQ(scene->downButton->getOpacity(), 255);
}

// --- Putting clothes on ------------------------------------------------------------------

using DressupApply = DressupTest;

TEST_F(DressupApply, AThumbnailFliesOntoTheChildWhoThenWearsItAndInputRestsForASecond) {
  Dresssup_View* scene = open();
  ASSERT_NE(scene, nullptr);
  openCategory(scene, 1);
  audio().clearPlayed();
  // Taken in world coordinates because the slot belongs to the side panel and the copy to the
  // scene, so their own positions cannot be compared directly.
  const Vec2 slotOnScreen = centre(scene->slot(1));
  tapOn(scene->slot(1));
  const double tapped = now() - kFrame;  // the touch went down a frame ago

  // Asserted before front() is called, which is undefined on an empty vector.
  ASSERT_EQ(flyingCopies(scene).size(), 1u);
  Sprite* copy = flyingCopies(scene).front();
  EXPECT_TRUE(showsPicture(copy, "DV_Hair_Thumb_1_1.png"));
  EXPECT_EQ(playTimes("button_press.mp3").size(), 1u);
  EXPECT_EQ(scene->chosenSlot, 1);
  // The scene records the choice at the tap, while the child's picture changes at the landing. For
  // about 0.2 s the two therefore disagree, as the check of the worn picture below shows.
  EXPECT_EQ(scene->current(1), 1);
  EXPECT_TRUE(scene->isDressed(1));
  EXPECT_TRUE(pulsing(scene->slot(1)));
  EXPECT_FALSE(inputOpen());
  // Still wearing item 5 while the copy flies; it started from the thumbnail
  // and has flown one frame of its twelve.
  EXPECT_TRUE(showsPicture(scene->worn(1), "DV_Hair_Use_1_5.png"));
  const float flight = (scene->convertToWorldSpace(scene->wornPosition(1)) - slotOnScreen).length();
  // A flight of 0.2 s at 60 frames a second has twelve steps. If the way were 600 points long, the
  // copy would be 50 points from the slot now, give or take 1.
  EXPECT_NEAR((scene->convertToWorldSpace(copy->getPosition()) - slotOnScreen).length(), flight / 12, 1);

  // The picture changes in the same moment as the copy disappears, so the copy pointer must not be
  // used after this wait.
  const double landed = whenTrue([&] { return showsPicture(scene->worn(1), "DV_Hair_Use_1_1.png"); });
  EXPECT_NEAR(landed - tapped, 0.2, kFrame);
  EXPECT_TRUE(flyingCopies(scene).empty());
  frames(1);
  ASSERT_EQ(playTimes("Sparkle_SFx.mp3").size(), 1u);
  EXPECT_NEAR(playTimes("Sparkle_SFx.mp3")[0], landed, kFrame);
  ASSERT_NE(Dresssup_Hand->smallBurst, nullptr);
  EXPECT_EQ(Dresssup_Hand->smallBurst->getPosition(), scene->wornPosition(1));

  // A tap during the rest does nothing; input opens one second after the thumbnail tap.
  tapOn(scene->slot(2));
  EXPECT_EQ(scene->current(1), 1);
  const double opened = whenTrue([&] { return inputOpen(); });
  EXPECT_NEAR(opened - tapped, 1.0, kFrame);
  EXPECT_FALSE(scene->completed);
}

struct SlotCase {
  const char* name;
  std::vector<int> taps;  // thumbnails tapped in turn, in the trousers category
  int worn;               // the item worn afterwards
  // Tells whether the category counts as changed, which is not the same as what is worn: after {1,
  // 1} the child wears default item 5 again, yet this stays true.
  bool dressed;
  size_t answered;        // taps that made a sound
  size_t flights;         // copies that flew onto the child
};

// A flight happens when an item goes on, not when it comes off. In {2, 2, 2} item 2 goes on, off
// and on again: three sounds, two flights.
const SlotCase kSlotCases[] = {
    {"TheWornItemTappedAgainComesOffAndStillCounts", {1, 1}, 5, true, 2, 1},
    {"TheDefaultItemWornDoesNothing", {5}, 5, false, 0, 0},
    {"TheDefaultItemAfterAnotherFliesOnAndCounts", {3, 5}, 5, true, 2, 2},
    {"AnotherItemReplacesTheOneWorn", {1, 4}, 4, true, 2, 2},
    {"AnItemTakenOffGoesOnAgain", {2, 2, 2}, 2, true, 3, 2},
};

class DressupSlots : public DressupTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(DressupSlots, TapsOnThumbnails) {
  const SlotCase& c = GetParam();
  Dresssup_View* scene = open();
  ASSERT_NE(scene, nullptr);
  openCategory(scene, 3);
  audio().clearPlayed();
  for (int n : c.taps) choose(scene, n);
  EXPECT_TRUE(showsPicture(scene->worn(3), scene->useName(3, c.worn)));
  EXPECT_EQ(scene->current(3), c.worn);
  EXPECT_EQ(scene->isDressed(3), c.dressed);
  // The one arrow tap to reach page 2 also sounds.
  const size_t pageTurns = std::any_of(c.taps.begin(), c.taps.end(), [](int n) { return n >= 3; }) ? 1 : 0;
  // Items 3 to 5 are on page 2, so {3, 5} gives 2 answered taps + 1 arrow tap = 3 sounds. No row
  // goes from page 2 back to page 1; a row that did would need another arrow tap and break this
  // sum.
  EXPECT_EQ(playTimes("button_press.mp3").size(), c.answered + pageTurns);
  EXPECT_EQ(playTimes("Sparkle_SFx.mp3").size(), c.flights);
  EXPECT_TRUE(inputOpen());
  // The worn item's thumbnail is the one pulsing.
  for (int n = 1; n <= 5; ++n) {
    // Hidden slots are left out because they can pulse unseen, as slot 5 does from the start.
    // After {1, 1} the worn item 5 is on the hidden page, so both visible slots must stand still.
    if (scene->slot(n)->isVisible()) {
      EXPECT_EQ(pulsing(scene->slot(n)), n == c.worn) << "slot " << n;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Trousers, DressupSlots, ::testing::ValuesIn(kSlotCases),
                         [](const ::testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

// --- Completion -----------------------------------------------------------------------

using DressupCompletion = DressupTest;

TEST_F(DressupCompletion, TheFourthCategoryChangedBringsTheBurstAndTheNextButtonOnce) {
  Dresssup_View* scene = open();
  ASSERT_NE(scene, nullptr);
  // Three categories, one of them taken off again: not yet.
  for (int k : {1, 2, 3}) {
    openCategory(scene, k);
    choose(scene, 2);
  }
  // The trousers are still the open category, so choosing item 2 again takes them off. They keep
  // counting as changed, and with three categories of four the level stays incomplete.
  choose(scene, 2);
  EXPECT_FALSE(scene->completed);
  EXPECT_FALSE(Dresssup_Setting->nextButton->isVisible());
  EXPECT_TRUE(playTimes("View_Complete_Sfx.mp3").empty());

  // Shoes are at the bottom of the list: scroll to them first.
  const Vec2 from = centre(scene->categoryButton(3));
  // The drag of 50 points goes past the 40 that the list can scroll; the half second afterwards
  // lets it spring back before the shoes button is looked for.
  runner().drag(from, from + Vec2(0, 50), 0.5);
  seconds(0.5);
  openCategory(scene, 4);
  tapOn(scene->slot(1));
  const double tapped = now() - kFrame;
  const double landed = whenTrue([&] { return scene->completed; });
  // Completion waits for the landing, 0.2 s after the touch, and the next button appears at that
  // same moment.
  EXPECT_NEAR(landed - tapped, 0.2, kFrame);
  EXPECT_TRUE(Dresssup_Setting->nextButton->isVisible());
  EXPECT_TRUE(Dresssup_Setting->nextItem->isVisible());
  // The closing sound follows the landing by 0.2 s, so 0.3 s is enough for it to be in the log.
  seconds(0.3);
  ASSERT_EQ(playTimes("View_Complete_Sfx.mp3").size(), 1u);
  EXPECT_NEAR(playTimes("View_Complete_Sfx.mp3")[0] - landed, 0.2, kFrame);
  ASSERT_NE(Dresssup_Hand->bigBurst, nullptr);
  EXPECT_EQ(Dresssup_Hand->bigBurst->getPosition(), Vec2(512, 384));

  // Dressing on keeps working but completes nothing again.
  seconds(1);
  choose(scene, 2);
  EXPECT_TRUE(showsPicture(scene->worn(4), "DV_Shoes_Use_4_2.png"));
  // Longer than the 0.2 s delay of the closing sound, so a second completion would have been heard
  // by now. The log is not cleared in this test, and a count of 1 therefore covers all of it.
  seconds(0.5);
  EXPECT_EQ(playTimes("View_Complete_Sfx.mp3").size(), 1u);
}

}  // namespace
}  // namespace stage
