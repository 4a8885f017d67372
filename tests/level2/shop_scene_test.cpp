/*
 * Plays the shop scene from its opening to the tenth delivery and checks what is seen, heard and
 * touchable on the way. Times are counted from the moment the scene is made: the child arrives at
 * 6.5 s, the first request bubble opens at 7 s, and an opening bubble refuses touches for 0.5 s.
 * The tests pick up a shelf item, move it and let go, then read the scene's sprites, tags and
 * counters. requestedItem ties these together: it names the item that can be picked, the picture
 * in the bubble and the next delivery.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Exit_PopUp_Ad_View.h"
#include "shopping_fixture.h"

namespace stage {
namespace {

using testing::ShoppingLevelTest;
using testing::animationOf;
using testing::onScreen;
using testing::showsPicture;

class ShopScene : public ShoppingLevelTest {};

TEST_F(ShopScene, LaysTheShelvesOutWithTheirOwnMenuButtonAndTheBubbleClosed) {
  Shopping_View* shop = open<Shopping_View>();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(SHopView_stn->menuButton->getPosition(), Vec2(2000, 2000));
  EXPECT_EQ(SHopView_stn->moreGamesButton->getPosition(), Vec2(2000, 2000));
  EXPECT_EQ(shop->menuButton->getPosition(), Vec2(950.49f, 88.8f));
  EXPECT_EQ(shop->menuButton->getLocalZOrder(), 10);
  EXPECT_EQ(shop->shelfItem(1)->getPosition(), Vec2(602.58f, 477.18f));
  EXPECT_EQ(shop->shelfItem(38)->getPosition(), Vec2(5.37f, 297.98f));
  // Items 35 and 36 exist like the others, with picture and tag, but are parked far off screen
  // where no finger reaches. Tests that tap the whole shelf have to skip them.
  EXPECT_EQ(shop->shelfItem(35)->getPosition(), Vec2(100000000, 100000000));
  EXPECT_EQ(shop->shelfItem(36)->getPosition(), Vec2(100000000, 100000000));
  // Items in front of their neighbours; 21 stands in front of the taller 22.
  for (int k = 1; k <= Shopping_View::kShelfItems; ++k) {
    const int z = k == 33 ? 2 : (k == 3 || k == 34 || k == 21) ? 1 : 0;
    EXPECT_EQ(shop->shelfItem(k)->getLocalZOrder(), z) << "shelf item " << k;
    EXPECT_EQ(shop->shelfItem(k)->getTag(), -1) << "shelf item " << k;
    EXPECT_TRUE(showsPicture(shop->shelfItem(k), "SHopView_Shop_Item_" + std::to_string(k) + ".png"));
  }
  for (int k = 1; k <= Shopping_View::kBasketItems; ++k) {
    const Sprite* item = shop->basketItem(k);
    EXPECT_EQ(item->getParent(), shop->basketBack);
    EXPECT_FALSE(item->isVisible());
    // These positions are relative to basketBack, the parent of the items, so the ranges are small
    // numbers inside the basket and not places on screen.
    EXPECT_TRUE(item->getPositionX() >= 193 && item->getPositionX() <= 267) << item->getPositionX();
    EXPECT_TRUE(item->getPositionY() >= 160 && item->getPositionY() <= 175) << item->getPositionY();
  }
  EXPECT_EQ(shop->basketBack->getParent(), shop->child);
  EXPECT_EQ(shop->basketFront->getOrderOfArrival() > shop->basketBack->getOrderOfArrival(), true);
  EXPECT_EQ(shop->thoughtBubble->getAnchorPoint(), Vec2(0, 0));
  EXPECT_EQ(shop->thoughtBubble->getScale(), 0);
  EXPECT_EQ(shop->thoughtBubble->getTag(), 1);
  EXPECT_GE(shop->requestedItem, 1);
  EXPECT_LE(shop->requestedItem, Shopping_View::kBasketItems);
  // Items are numbered from 1, so 0 matches none of them and stands for no earlier request.
  EXPECT_EQ(shop->previousRequest, 0);
  EXPECT_TRUE(missingAssets().empty()) << missingAssets().front();
}

TEST_F(ShopScene, TheDoorSlidesOpenAndTheChildWalksInInSixAndAHalfSeconds) {
  Shopping_View* shop = open<Shopping_View>();
  const float doorX = shop->shopDoor->getPositionX();
  // Waits are given as a target time less sinceBuilt(), because open() has already run a frame.
  // The extra frame lets a slide that ends at 1.8 s make its last update before the position is
  // read.
  seconds(1.8 - sinceBuilt() + kFrame);
  EXPECT_FLOAT_EQ(shop->shopDoor->getPositionX(), doorX - 300);
  ASSERT_EQ(playTimes("Door_Sfx.mp3").size(), 1u);
  EXPECT_NEAR(playTimes("Door_Sfx.mp3")[0] - builtAt(), 0.5, kFrame + 1e-9);
  EXPECT_EQ(animationOf(shop->child), "Bath_Walk");

  const double arrived = whenTrue([&] { return animationOf(shop->child) == "Bath_Idal"; }, 6);
  // whenTrue returns the clock time at which the condition first held, so the start has to be
  // subtracted. If the limit runs out the result is negative, which fails this check as well.
  EXPECT_NEAR(arrived - builtAt(), 6.5, kFrame + 1e-9);
  EXPECT_EQ(shop->child->getPosition(), Vec2(1050.91f, 50));
  // The negative x scale mirrors the child; its size is 1.3 in both directions.
  EXPECT_FLOAT_EQ(shop->child->getScaleX(), -1.3f);
  EXPECT_FLOAT_EQ(shop->child->getScaleY(), 1.3f);
  for (int k : {2, 28, 29}) EXPECT_FLOAT_EQ(shop->basketItem(k)->getScale(), 0.5f);
  EXPECT_FLOAT_EQ(shop->basketItem(33)->getScale(), 0.34f);
  EXPECT_FLOAT_EQ(shop->basketItem(28)->getRotation(), 90);
  EXPECT_FLOAT_EQ(shop->basketItem(29)->getRotation(), 90);
}

// The first request is drawn at set-up: a child may take it while the shop
// still opens, before the bubble and the hand show it at 7 s.
TEST_F(ShopScene, TheFirstRequestCanBeTakenBeforeTheBubbleAndTheHandShowIt) {
  Shopping_View* shop = open<Shopping_View>();
  seconds(2 - sinceBuilt());
  const int first = shop->requestedItem;
  pick(shop, first);
  frames(1);
  EXPECT_TRUE(shop->isDragging);
  EXPECT_FALSE(shop->shelfItem(first)->isVisible());
  EXPECT_TRUE(showsPicture(shop->dragSprite, "SHopView_Shop_Item_" + std::to_string(first) + ".png"));
  EXPECT_EQ(playTimes("button_press.mp3").size(), 1u);
  moveTo(Shopping_View::kBasketRect.origin + Vec2(20, 20));
  // The move alone makes the delivery: the tag is already 1 while the finger is still down, and
  // the release that follows has nothing left to drop.
  EXPECT_EQ(shop->shelfItem(first)->getTag(), 1);
  release(basketDrop());
  // Picked before the hint: the hand never shows for it.
  seconds(7.5 - sinceBuilt());
  EXPECT_FALSE(Robot::isShown(SHopView_Hand->hand));
}

TEST_F(ShopScene, TheBubbleOpensAtSevenSecondsWithTheHandSlidingFromTheItemToTheBasket) {
  Shopping_View* shop = open<Shopping_View>();
  const int first = shop->requestedItem;
  const double opened = whenTrue([&] { return !playTimes("popup_on.mp3").empty(); }, 8);
  EXPECT_NEAR(opened - builtAt(), 7, kFrame + 1e-9);
  EXPECT_TRUE(showsPicture(shop->bubblePicture, "SHopView_Shop_Item_Popup_" + std::to_string(first) + ".png"));
  EXPECT_EQ(shop->bubblePicture->getPosition(), Vec2(110, 100));
  EXPECT_FALSE(inputOpen());
  seconds(0.45);
  EXPECT_FLOAT_EQ(shop->thoughtBubble->getScale(), 1);
  EXPECT_EQ(onScreen(SHopView_Hand->hand).x > 0, true);
  // The hand runs from the item towards the basket.
  const Vec2 start = onScreen(SHopView_Hand->hand);
  // The start is tested by comparing distances, because the item is drawn at random and has no
  // fixed position to name here. The second point is the hand's goal at the basket, reached 0.6 s
  // later.
  EXPECT_LT(start.distance(onScreen(shop->shelfItem(first))), start.distance(Vec2(750.92f, 140.02f)));
  seconds(0.6);
  EXPECT_LT(onScreen(SHopView_Hand->hand).distance(Vec2(750.92f, 140.02f)), 2);
  // The hint hides at the pick.
  pick(shop, first);
  frames(1);
  EXPECT_FALSE(Robot::isShown(SHopView_Hand->hand));
  // Letting go over the shelf, away from the basket, keeps this item as the request, so the
  // sparkle below can be checked against the same item.
  release(centre(shop->dragSprite));

  // Four seconds after opening the bubble breathes, chimes and sparkles on the item, every 7.4 s.
  const double chime = whenTrue([&] { return !playTimes("hintsound.mp3").empty(); }, 6);
  // Counted from the opening sound: 0.4 s for the bubble to open, 4 s of waiting and 0.4 s more
  // until the chime, 4.8 s in all.
  EXPECT_NEAR(chime - opened, 0.4 + 4 + 0.4, kFrame + 1e-9);
  EXPECT_EQ(shop->sparkle->getPosition(), shop->shelfItem(first)->getPosition());
  // One period of 7.4 s and a little more: long enough for the second chime, far too short for a
  // third.
  seconds(7.5);
  EXPECT_EQ(playTimes("hintsound.mp3").size(), 2u);
}

// The drop test is the dragged picture's box against the fixed rectangle, not the finger.
struct DropCase {
  const char* name;
  float dy;  // finger below the rectangle's bottom edge, as a share of the picture's half height
  bool delivered;
};

class ShopDrop : public ShoppingLevelTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(ShopDrop, DependsOnThePicturesBoxTouchingTheBasketRectangle) {
  Shopping_View* shop = openShop();
  const int item = shop->requestedItem;
  const float half = shop->shelfItem(item)->getContentSize().height / 2;
  // The picture is centred on the finger, so its top edge lies half a height above it. With a
  // picture 100 high, half is 50: a share of 0.9 puts the finger 45 below the rectangle and the
  // top edge 5 inside it, while 1.1 puts the finger 55 below and leaves the edge 5 short.
  const Vec2 finger{745, Shopping_View::kBasketRect.getMinY() - GetParam().dy * half};
  // The finger must be outside in both cases; otherwise a delivery could come from the finger's
  // own position and the test would prove nothing about the box.
  ASSERT_FALSE(Shopping_View::kBasketRect.containsPoint(finger));
  const size_t exits = playTimes("Tool_Exit.mp3").size();
  pick(shop, item);
  frames(1);
  moveTo(finger);
  EXPECT_EQ(shop->shelfItem(item)->getTag() == 1, GetParam().delivered);
  // In the case that misses, the finger is still down, so the item stays in hand and no exit sound
  // is added.
  EXPECT_EQ(shop->isDragging, !GetParam().delivered);
  EXPECT_EQ(playTimes("Tool_Exit.mp3").size(), exits + (GetParam().delivered ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Shop, ShopDrop,
                         ::testing::Values(DropCase{"TopEdgeJustInside", 0.9f, true},
                                           DropCase{"TopEdgeJustOutside", 1.1f, false}),
                         [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST_F(ShopScene, ADeliveryDropsTheItemSpinningIntoTheBasketAndOpensANewRequest) {
  Shopping_View* shop = openShop();
  const int item = shop->requestedItem;
  const Vec2 inBasket = shop->basketItem(item)->getPosition();
  // Counted before the delivery, so that nextRequestOpen can tell the coming opening from those
  // already heard.
  const size_t popups = playTimes("popup_on.mp3").size();
  pick(shop, item);
  frames(1);
  const double delivered = now();
  moveTo(basketDrop());
  EXPECT_FALSE(shop->isDragging);
  EXPECT_EQ(shop->dragSprite->getPosition(), Vec2(100000000, 100000000));
  EXPECT_EQ(playTimes("Tool_Exit.mp3").size(), 1u);
  EXPECT_EQ(shop->deliveredCount, 1);
  const Sprite* dropped = shop->basketItem(item);
  EXPECT_TRUE(dropped->isVisible());
  // The item starts 150 above its resting place and falls there in 0.3 s. moveTo has run one frame
  // of 1/60 s, an eighteenth of the fall, so it has come down by about 8.3 and is still about
  // 141.7 above its place.
  EXPECT_FLOAT_EQ(dropped->getPositionY(), inBasket.y + 150 - 150 * (1.0f / 60) / 0.3f);
  release(basketDrop());
  seconds(0.3);
  EXPECT_EQ(dropped->getPosition(), inBasket);
  EXPECT_NEAR(dropped->getRotation(), 360, 0.01);
  // The sparkle burst over the basket, a praise after it.
  ASSERT_EQ(playTimes("Sparkle_SFx.mp3").size(), 1u);
  // The delivery time was read before moveTo ran its frame, so the frame in which the item landed
  // is part of the 0.25 s.
  EXPECT_NEAR(playTimes("Sparkle_SFx.mp3")[0] - delivered, 0.25, kFrame + 1e-9);
  ASSERT_NE(SHopView_Hand->smallBurst, nullptr);
  EXPECT_EQ(SHopView_Hand->smallBurst->getPosition(), Vec2(746.12f, 252.93f));

  // The bubble shrinks away in 0.6 s and opens at once on another item.
  ASSERT_TRUE(nextRequestOpen(popups));
  EXPECT_NEAR(playTimes("popup_on.mp3").back() - delivered, 0.6, 2 * kFrame + 1e-9);
  EXPECT_NE(shop->requestedItem, item);
  // previousRequest already holds the item now being asked for, not the one just delivered.
  EXPECT_EQ(shop->previousRequest, shop->requestedItem);
  EXPECT_TRUE(showsPicture(shop->bubblePicture, "SHopView_Shop_Item_Popup_" + std::to_string(shop->requestedItem) + ".png"));
}

TEST_F(ShopScene, TouchesAreRefusedForHalfASecondEachTimeTheBubbleOpens) {
  Shopping_View* shop = openShop(3);
  const size_t popups = playTimes("popup_on.mp3").size();
  deliverRequest(shop);
  ASSERT_GE(whenTrue([&] { return playTimes("popup_on.mp3").size() > popups; }, 2), 0);
  const double opened = now();
  EXPECT_FALSE(inputOpen());
  const int next = shop->requestedItem;
  // At 0.45 s the refusal of 0.5 s is still running, so even a tap on the right item must leave it
  // standing on the shelf.
  seconds(0.45);
  tapOn(shop->shelfItem(next));
  frames(1);
  EXPECT_TRUE(shop->shelfItem(next)->isVisible()) << "refused";
  const double reopened = whenTrue([&] { return inputOpen(); }, 1);
  EXPECT_NEAR(reopened - opened, 0.5, kFrame + 1e-9);
  pick(shop, next);
  frames(1);
  EXPECT_TRUE(shop->isDragging);
}

TEST_F(ShopScene, OtherItemsAndBusyMomentsTakeNoTouchAndMakeNoSound) {
  Shopping_View* shop = openShop();
  const int asked = shop->requestedItem;
  const size_t sounds = effectCount();
  for (int k = 1; k <= Shopping_View::kShelfItems; ++k) {
    // The requested item would be picked up by the tap, and 35 and 36 are parked off screen.
    if (k == asked || k == 35 || k == 36) continue;
    // Only where no part of the requested item lies under the finger.
    if (shop->shelfItem(asked)->getBoundingBox().containsPoint(centre(shop->shelfItem(k)))) continue;
    tapOn(shop->shelfItem(k));
  }
  frames(1);
  EXPECT_EQ(effectCount(), sounds);
  EXPECT_FALSE(shop->isDragging);

  // A second finger on the requested item while the first one carries it.
  pick(shop, asked);
  frames(1);
  // The count is taken after the pick, which makes a sound of its own. Only a sound caused by the
  // second finger can change it.
  const size_t carrying = effectCount();
  runner().touchDown(onScreen(shop->shelfItem(asked)), 1);
  frames(1);
  EXPECT_EQ(effectCount(), carrying);
  runner().touchUp(onScreen(shop->shelfItem(asked)), 1);
  frames(1);
}

TEST_F(ShopScene, AnItemLetGoOutsideTheBasketFliesBackAndStaysTheRequest) {
  Shopping_View* shop = openShop();
  const int asked = shop->requestedItem;
  pick(shop, asked);
  frames(1);
  moveTo({400, 100});
  // Read before release() runs its frame, so the 0.2 s flight is measured from the moment the
  // finger lifts.
  const double letGo = now();
  release({400, 100});
  ASSERT_EQ(playTimes("Tool_Exit.mp3").size(), 1u);
  EXPECT_FALSE(shop->isDragging);
  // While it flies back nothing can be picked, not even the requested item.
  tapOn(shop->shelfItem(asked));
  frames(1);
  EXPECT_FALSE(shop->isDragging);
  const double shown = whenTrue([&] { return shop->shelfItem(asked)->isVisible(); }, 1);
  EXPECT_NEAR(shown - letGo, 0.2, kFrame + 1e-9);
  EXPECT_FALSE(shop->dragSprite->isVisible());
  // The drag picture ends the flight hidden at the item's own place, exactly where the shelf item
  // reappears.
  EXPECT_EQ(shop->dragSprite->getPosition(), shop->shelfItem(asked)->getPosition());
  EXPECT_EQ(shop->requestedItem, asked);
  EXPECT_EQ(shop->shelfItem(asked)->getTag(), -1);
  EXPECT_EQ(shop->deliveredCount, 0);
  // The same item can be picked again a frame after it reappears, so it was the flight, and not
  // the failed drop, that blocked the tap above.
  frames(1);
  pick(shop, asked);
  frames(1);
  EXPECT_TRUE(shop->isDragging);
}

TEST_F(ShopScene, AnItemLetGoWhileTheOpeningBubbleRefusesTouchesFliesBackWhenInputReturns) {
  // At 6.8 s input is open and the bubble is 0.2 s away, so the pick succeeds and the refusal then
  // begins in the middle of the drag.
  Shopping_View* shop = openShop(1, 6.8);
  const int asked = shop->requestedItem;
  pick(shop, asked);
  frames(1);
  moveTo({400, 100});
  ASSERT_GE(whenTrue([&] { return !inputOpen(); }, 1), 0) << "the first bubble opens at 7 s";
  release({400, 100});
  EXPECT_TRUE(shop->isDragging) << "the release itself is not heard";
  const double reopened = whenTrue([&] { return inputOpen(); }, 1);
  ASSERT_GE(reopened, 0);
  // whenTrue stops in the frame in which input opens, and the drag is already over there. The
  // release that went unheard is made good at that moment, as a normal miss with its exit sound
  // and its flight back.
  EXPECT_FALSE(shop->isDragging);
  EXPECT_EQ(playTimes("Tool_Exit.mp3").size(), 1u);
  EXPECT_GE(whenTrue([&] { return shop->shelfItem(asked)->isVisible(); }, 1), 0);
  EXPECT_EQ(shop->deliveredCount, 0);
}

TEST_F(ShopScene, AnItemHeldThroughTheRefusalIsStillCarried) {
  Shopping_View* shop = openShop(1, 6.8);
  const int asked = shop->requestedItem;
  pick(shop, asked);
  frames(1);
  moveTo({400, 100});
  ASSERT_GE(whenTrue([&] { return !inputOpen(); }, 1), 0);
  ASSERT_GE(whenTrue([&] { return inputOpen(); }, 1), 0);
  // One more frame with input open, so that an item dropped just after the refusal would be
  // noticed. The finger has stayed down here, unlike in the test before, and the drag must go on.
  frames(1);
  EXPECT_TRUE(shop->isDragging);
  EXPECT_TRUE(playTimes("Tool_Exit.mp3").empty());
  moveTo(basketDrop());
  release(basketDrop());
  EXPECT_EQ(shop->deliveredCount, 1);
}

// The first request can be carried in at any moment around the bubble's first
// opening at 7 s: the item is picked at 6 s and held, and is carried into the
// basket `frame` frames after 6.2 s (6.2 s to 7.2 s). Whatever the moment, the bubble
// goes on to ask for nine more items and the level completes.
class ShopFirstDelivery : public ShoppingLevelTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShopFirstDelivery, AnyMomentAroundTheFirstOpeningLeadsOnToTenDeliveries) {
  Shopping_View* shop = open<Shopping_View>();
  const int first = shop->requestedItem;
  seconds(6 - sinceBuilt());
  pick(shop, first);
  frames(1);
  ASSERT_TRUE(shop->isDragging);
  // A frame is 1/60 s, so parameter 48 gives 6.2 + 0.8 = 7.0 s, the moment of the opening itself.
  // Smaller numbers come before it and larger ones fall into the refusal.
  const double landAt = 6.2 + GetParam() * kFrame;
  seconds(landAt - sinceBuilt());
  EXPECT_NEAR(sinceBuilt(), landAt, kFrame + 1e-9);
  // The finger goes on moving over the basket: while the opening bubble
  // refuses touches (7 s to 7.5 s) its moves are not heard.
  const bool heard = inputOpen();
  // The condition does work of its own: each poll moves the finger over the basket and runs a
  // frame. The limit of 0.6 s is longer than the 0.5 s refusal, so a landing that starts just
  // after the opening still gets through once input returns.
  const double landed = whenTrue(
      [&] {
        moveTo(basketDrop());
        return shop->deliveredCount == 1;
      },
      0.6);
  ASSERT_GE(landed, 0);
  // The exact time is checked only if touches were heard at the start. Otherwise the landing waits
  // for the end of the refusal, and the limit above is the only bound on it.
  if (heard) {
    EXPECT_NEAR(landed - builtAt(), landAt + kFrame, kFrame + 1e-9);
  }
  release(basketDrop());

  // Starts at 1 because the first delivery is already made; nine more bring the count to ten.
  for (int i = 1; i < Shopping_View::kDeliveries; ++i) {
    // The next request: a new item, asked for in the bubble, with input open.
    ASSERT_GE(whenTrue(
                  [&] {
                    // The conditions are needed together. A bubble that has only begun to shrink
                    // is still larger than 0.9, so its size alone would pass too early, and the
                    // item's tag shows that the request is for something still on the shelf.
                    return shop->thoughtBubble->getTag() == Shopping_View::kRequestStands &&
                           shop->shelfItem(shop->requestedItem)->getTag() == Shopping_View::kOnShelf &&
                           shop->thoughtBubble->getScale() > 0.9f && inputOpen();
                  },
                  3),
              0)
        << "request " << i + 1 << " never stood";
    EXPECT_TRUE(showsPicture(shop->bubblePicture, "SHopView_Shop_Item_Popup_" + std::to_string(shop->requestedItem) + ".png"));
    deliverRequest(shop);
    ASSERT_EQ(shop->deliveredCount, i + 1) << "delivery " << i + 1 << " refused";
  }
  // The button to go on is shown as soon as the tenth delivery is counted, without waiting for the
  // closing burst.
  EXPECT_TRUE(Robot::isShown(SHopView_stn->nextItem));
}

// The upper end of Range is left out, so this runs frames 0 to 60: a full second in steps of one
// frame.
INSTANTIATE_TEST_SUITE_P(Shop, ShopFirstDelivery, ::testing::Range(0, 61),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Frame" + std::to_string(info.param);
                         });

// Going to the background in the middle of the shop stops its clock: the
// refusal of an opening bubble lasts its 0.5 s of the scene's time, however
// long the game was away, and an item held all the while is still carried.
TEST_F(ShopScene, TheBackgroundStopsTheRefusalWhereItWas) {
  Shopping_View* shop = openShop(3);
  const size_t popups = playTimes("popup_on.mp3").size();
  deliverRequest(shop);
  ASSERT_GE(whenTrue([&] { return playTimes("popup_on.mp3").size() > popups; }, 2), 0);
  const int next = shop->requestedItem;
  // Uses up 0.2 s of the 0.5 s refusal before the game goes away.
  seconds(0.2);
  runner().enterBackground();
  seconds(3);
  EXPECT_FALSE(inputOpen()) << "the refusal ran on in the background";
  runner().enterForeground();
  // The test clock runs on in the background while the scene's clock stands still, so times after
  // the return are measured from here and not from builtAt().
  const double back = now();
  const double reopened = whenTrue([&] { return inputOpen(); }, 1);
  // The remaining 0.5 - 0.2 = 0.3 s; the 3 s spent away count for nothing.
  EXPECT_NEAR(reopened - back, 0.3, kFrame + 1e-9);
  pick(shop, next);
  frames(1);
  EXPECT_TRUE(shop->isDragging);
}

TEST_F(ShopScene, AnItemHeldThroughTheBackgroundIsStillCarriedIn) {
  Shopping_View* shop = openShop(1, 6.8);
  const int asked = shop->requestedItem;
  pick(shop, asked);
  frames(1);
  moveTo({400, 300});
  runner().enterBackground();
  seconds(2);
  EXPECT_TRUE(playTimes("popup_on.mp3").empty()) << "the bubble opened in the background";
  runner().enterForeground();
  const double back = now();
  EXPECT_TRUE(shop->isDragging);
  EXPECT_EQ(shop->dragSprite->getPosition(), Vec2(400, 300));
  // The first opening still comes at 7 s of the scene's time, and its refusal
  // does not drop the item.
  const double opened = whenTrue([&] { return !playTimes("popup_on.mp3").empty(); }, 1);
  // The scene stood at 6.8 s plus the two frames run by the pick and the move, so about 0.167 s
  // were left until 7 s when the game went to the background.
  EXPECT_NEAR(opened - back, 7 - 6.8 - 2 * kFrame, kFrame + 1e-9);
  ASSERT_GE(whenTrue([&] { return inputOpen(); }, 1), 0);
  frames(1);
  EXPECT_TRUE(shop->isDragging);
  moveTo(basketDrop());
  release(basketDrop());
  EXPECT_EQ(shop->deliveredCount, 1);
}

// Item 22 stands behind item 21 and steps into its place once 21 is in the basket.
struct StepForwardCase {
  const char* name;
  // Items delivered one after the other, in this order.
  std::vector<int> order;
  bool stepsForward;
};

class ShopItemBehind : public ShoppingLevelTest, public ::testing::WithParamInterface<StepForwardCase> {};

TEST_P(ShopItemBehind, StepsForwardOnlyWhileItIsStillOnTheShelf) {
  Shopping_View* shop = openShop();
  for (int item : GetParam().order) {
    // Overwrites the random draw, so the order is the one in the table. deliverRequest reads
    // requestedItem to choose what to pick, and the bubble may still show another picture.
    shop->requestedItem = item;
    deliverRequest(shop);
    // After a delivery the next bubble opens at about 0.6 s and refuses touches for 0.5 s, so 1.2
    // s is enough for input to be open again before the next pick.
    seconds(1.2);
  }
  // Compared as a truth value so that one line serves both outcomes. In the order 22, 21 the place
  // in front becomes free only after item 22 has left the shelf, and it must not be moved there.
  EXPECT_EQ(shop->shelfItem(22)->getPosition() == Vec2(429.87f, 362.5f), GetParam().stepsForward);
}

INSTANTIATE_TEST_SUITE_P(Shop, ShopItemBehind,
                         ::testing::Values(StepForwardCase{"AfterItem21", {21}, true},
                                           StepForwardCase{"NotWhenItWentFirst", {22, 21}, false},
                                           StepForwardCase{"NotForOtherItems", {1, 3}, false}),
                         [](const ::testing::TestParamInfo<StepForwardCase>& info) {
                           return std::string(info.param.name);
                         });

class ShopRequests : public ShoppingLevelTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(ShopRequests, TenDifferentItemsAreAskedForThenTheLevelIsComplete) {
  // The seed fixes the draws, so each case repeats the same ten requests on every run.
  Shopping_View* shop = openShop(GetParam());
  std::vector<int> asked;
  std::set<int> inBasket;
  for (int i = 0; i < Shopping_View::kDeliveries; ++i) {
    const int item = shop->requestedItem;
    // Checked before the item is added to the set, so a count of 1 would mean it had been
    // delivered earlier.
    EXPECT_EQ(inBasket.count(item), 0u) << "asked again for " << item;
    EXPECT_EQ(shop->shelfItem(item)->getTag(), -1);
    if (!asked.empty()) {
      EXPECT_NE(item, asked.back());
    }
    asked.push_back(item);
    inBasket.insert(item);
    const size_t popups = playTimes("popup_on.mp3").size();
    deliverRequest(shop);
    // The tenth delivery opens no new bubble, so waiting for one would only run into the time
    // limit.
    if (i + 1 < Shopping_View::kDeliveries) {
      ASSERT_TRUE(nextRequestOpen(popups)) << "request " << i + 2;
    }
  }
  // deliverRequest runs one more frame for the release after the move that delivers. Taking that
  // frame off gives the time of the delivery, from which the 1 s to the burst is counted.
  const double done = now() - kFrame;
  EXPECT_EQ(shop->deliveredCount, 10);
  EXPECT_TRUE(Robot::isShown(SHopView_stn->nextItem));
  const double burst = whenTrue([&] { return !playTimes("View_Complete_Sfx.mp3").empty(); }, 2);
  EXPECT_NEAR(burst - done, 1, kFrame + 1e-9);
  EXPECT_EQ(SHopView_Hand->bigBurst->getPosition(), Vec2(512, 384));
  seconds(0.5);
  EXPECT_EQ(shop->thoughtBubble->getScale(), 0);
  EXPECT_EQ(playTimes("popup_on.mp3").size(), 10u) << "no eleventh request";
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShopRequests, ::testing::Values(1u, 2u, 77u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                           return "Seed" + std::to_string(info.param);
                         });

TEST_F(ShopScene, EveryTouchEndWritesItsNumberedLogLine) {
  openShop();
  tap(100.5f, 200.25f);
  tap(300, 400);
  const auto lines = trace().linesOfKind("log");
  // Reads the last two lines only, since the log may already hold lines written before these taps.
  ASSERT_GE(lines.size(), 2u);
  // openShop touches nothing, so the numbering starts at 1 with the first tap. Coordinates are
  // written with two decimals: 100.5 becomes 100.50.
  EXPECT_EQ(lines[lines.size() - 2], "log Shop_Item[1]->setPosition(Vec2(POSX*100.50, POSY*200.25));");
  EXPECT_EQ(lines.back(), "log Shop_Item[2]->setPosition(Vec2(POSX*300.00, POSY*400.00));");
}

TEST_F(ShopScene, ItsMenuButtonOpensOneQuitPopupAndAlwaysTaps) {
  Shopping_View* shop = openShop();
  // With open_check at 1 a popup counts as already open: the button still makes its sound, but no
  // second popup comes and the director is not paused. At 0 the same tap opens one and sets the
  // value back to 1.
  open_check = 1;
  tapOn(shop->menuButton);
  EXPECT_FALSE(Director::getInstance()->isPaused());
  EXPECT_EQ(playTimes("button_press.mp3").size(), 1u);
  open_check = 0;
  tapOn(shop->menuButton);
  EXPECT_EQ(playTimes("button_press.mp3").size(), 2u);
  EXPECT_TRUE(Director::getInstance()->isPaused());
  EXPECT_EQ(open_check, 1);
  int popups = 0;
  for (Node* child : shop->getChildren()) popups += dynamic_cast<Exit_PopUp_Ad_View*>(child) ? 1 : 0;
  EXPECT_EQ(popups, 1);
}

}  // namespace
}  // namespace stage
