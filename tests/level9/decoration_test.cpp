// The decoration panels of the vehicle wash and the level's completion.
#include <gtest/gtest.h>

#include "cleaning_fixture.h"

namespace stage {
namespace {

using testing::CleaningTest;
using Van = Outer_Cleaning_Room;

// Dresses a washed van from two panels and checks what each tap changes and when the level
// completes. The group panel and the item panel swap places: the one in use stands at x 0 and the
// other waits at x 500. A group opens its items, an item tap changes the van and marks the group,
// and the close button leads back. Each test starts from openWashedVan, and the waits between taps
// matter because taps during a slide are ignored.
class Decoration : public CleaningTest {
 protected:
  // Returns null when the van did not open, before washAll could use it; callers stop on that with
  // ASSERT_NE. Otherwise the group panel stands and input is open.
  Van* openWashedVan() {
    Van* van = openVan();
    if (!van) return nullptr;
    washAll(van);
    return van;
  }
  bool nextShown() { return Robot::isShown(OCR_Setting->nextItem); }
};

TEST_F(Decoration, AGroupTapSwapsInItsItemsAndAnItemTapDressesTheVanWithA02SecondLock) {
  Van* van = openWashedVan();
  ASSERT_NE(van, nullptr);
  ASSERT_EQ(van->groupLayer->getPosition(), Vec2(0, 0));
  openGroup(van, 3);
  EXPECT_EQ(van->groupLayer->getPositionX(), 500);
  EXPECT_EQ(van->itemLayer->getPosition(), Vec2(0, 0));
  EXPECT_EQ(van->currentGroup(), 3);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_TRUE(van->itemButton(k)->isVisible());
    EXPECT_FLOAT_EQ(van->itemButton(k)->getScaleX(), 1);
  }
  for (int k = 4; k <= 6; ++k) EXPECT_FALSE(van->itemButton(k)->isVisible());
  EXPECT_EQ(van->pageUp->getOpacity(), 0);

  tapOn(van->itemButton(2));
  // One frame is taken off so that the time counts from the tap itself rather than from the frame
  // after it.
  const double tapped = now() - kFrame;
  EXPECT_EQ(van->chosenItem(3), 2);
  EXPECT_EQ(van->groupButton(3)->getName(), "Done");
  // The sparkles are indexed from 0 and the groups from 1, so group 3 has entry 2.
  EXPECT_TRUE(van->partSparkles[2]->isActive());
  EXPECT_FALSE(inputOpen());
  const double open = whenTrue([&] { return inputOpen(); }, 1);
  // The tiny extra tolerance keeps a difference of exactly one frame from failing through
  // rounding.
  EXPECT_NEAR(open - tapped, 0.2, kFrame + 1e-9);
  EXPECT_FALSE(nextShown());
}

// An untouched group already reports item 1, so tapping it changes nothing: no mark, no lock, no
// sound.
TEST_F(Decoration, ItemOneOfAGroupStillShowingItemOneDoesNothing) {
  Van* van = openWashedVan();
  ASSERT_NE(van, nullptr);
  openGroup(van, 1);
  audio().clearPlayed();
  tapOn(van->itemButton(1));
  EXPECT_EQ(van->chosenItem(1), 1);
  EXPECT_NE(van->groupButton(1)->getName(), "Done");
  EXPECT_TRUE(inputOpen());
  EXPECT_TRUE(audio().playedNamed("particle_ToolComplete.mp3").empty());
}

TEST_F(Decoration, TheSecondPageShowsThreeItemsForWindowsButOnlyTwoElsewhereAtOtherPlaces) {
  Van* van = openWashedVan();
  ASSERT_NE(van, nullptr);
  struct Page {
    int group;
    std::vector<Vec2> places;  // items 4, 5, 6
  };
  // The huge coordinates put item 6 of group 2 far out of reach, which is how its page comes to
  // show two items.
  const Page pages[] = {{1, {{940, 494}, {940, 327}, {940, 162}}},
                        {2, {{938, 409}, {940, 240}, {100000000, 100000000}}}};
  for (const Page& p : pages) {
    openGroup(van, p.group);
    tapOn(van->pageDown);
    EXPECT_EQ(van->page(), 1);
    EXPECT_EQ(van->pageDown->getOpacity(), 0);
    EXPECT_EQ(van->pageUp->getOpacity(), 255);
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(van->itemButton(k)->isVisible());
    // Items 4 to 6 map to entries 0 to 2.
    for (int k = 4; k <= 6; ++k) EXPECT_EQ(van->itemButton(k)->getPosition(), p.places[static_cast<size_t>(k - 4)]);
    // A page button that has just been pressed is at rest again only 0.4 s later.
    tapOn(van->pageUp);
    EXPECT_EQ(van->page(), 0);
    seconds(0.5);
    tapOn(van->closeButton);
    seconds(1.1);
    EXPECT_EQ(van->groupLayer->getPosition(), Vec2(0, 0));
    EXPECT_EQ(van->itemLayer->getPositionX(), 500);
  }
}

TEST_F(Decoration, TapsDuringAPanelSlideAreIgnored) {
  Van* van = openWashedVan();
  ASSERT_NE(van, nullptr);
  tapOn(van->groupButton(1));
  // The item panel is on its way in: its items take no tap.
  seconds(0.7);
  // Proves that the slide is still running; otherwise the ignored tap below would show nothing.
  ASSERT_GT(van->itemLayer->getNumberOfRunningActions(), 0u);
  tapOn(van->itemButton(2));
  EXPECT_EQ(van->chosenItem(1), 1);
}

struct Order {
  const char* name;
  std::array<int, 3> groups;
};

// WithParamInterface adds the parameter alone, since Decoration already brings in the gtest base
// class.
class DecorationOrder : public Decoration, public ::testing::WithParamInterface<Order> {};

TEST_P(DecorationOrder, TheLevelCompletesOnceAfterTheThirdGroupWhateverTheOrder) {
  Van* van = openWashedVan();
  ASSERT_NE(van, nullptr);
  for (size_t i = 0; i < 3; ++i) {
    const int g = GetParam().groups[i];
    openGroup(van, g);
    // Item 3 is used because item 1 would do nothing in a group that still shows it.
    tapOn(van->itemButton(3));
    const double tapped = now() - kFrame;
    if (i < 2) {
      // One second is twice the 0.5 s in which the button appears after the third group, so a
      // wrong early completion would show.
      seconds(1);
      EXPECT_FALSE(nextShown()) << "after group " << g;
      tapOn(van->closeButton);
      seconds(1.1);
      continue;
    }
    const double shown = whenTrue([&] { return nextShown(); }, 2);
    EXPECT_NEAR(shown - tapped, 0.5, kFrame + 1e-9);
    EXPECT_EQ(van->background->getTag(), 0);
  }
  // The big burst comes 2 s later. Another item then changes the picture but completes nothing again.
  seconds(2.1);
  EXPECT_EQ(audio().playedNamed("View_Complete_Sfx.mp3").size(), 1u);
  tapOn(van->itemButton(1));
  EXPECT_EQ(van->chosenItem(GetParam().groups[2]), 1);
  // Longer than the 2 s the burst takes to come, so a second completion would be heard.
  seconds(3);
  EXPECT_EQ(audio().playedNamed("View_Complete_Sfx.mp3").size(), 1u);
  EXPECT_EQ(isSelectedLevel, 9);
}

// The two orders are opposite, so the last group differs, and each order's name becomes the ending
// of its test's name.
INSTANTIATE_TEST_SUITE_P(Groups, DecorationOrder,
                         ::testing::Values(Order{"InOrder", {1, 2, 3}}, Order{"Backwards", {3, 2, 1}}),
                         [](const ::testing::TestParamInfo<Order>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace stage
