/*
 * Runs the shopping game: a thought bubble asks for one of the goods, the player drags it from the
 * shelf to the basket, and requests follow one another until kDeliveries are made. The state
 * shared by these steps is requestedItem, the tags of the shelf items and the tag of the bubble. A
 * touch runs through pickableItem(), Pick_Item() and Drag_Item() and ends in Deliver_Item() or
 * Return_Item(). A delivery closes the bubble and asks Random_Number_Create() for the next
 * request, which update() retries frame by frame until a draw fits. Items count from 1, their
 * arrays from 0.
 */
#include "Shopping_View.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Exit_PopUp_Ad_View.h"
#include "Globals.h"
#include "Shopping_Trip.h"
#include "SoundCues.h"
#include "stage/actions.h"
#include "stage/audio_engine.h"
#include "stage/director.h"
#include "stage/log.h"
#include "stage/random.h"

using namespace stage;
using shopping::design;

Hand_Indication* SHopView_Hand = nullptr;
CG_Setting_Panal* SHopView_stn = nullptr;

namespace {
// The scene opens no input of its own: the panel's Touch_Enable opens it after 1 s.
const LevelFrame kFrame{
    .hands = &SHopView_Hand, .handCount = 1, .handZ = 10, .panel = &SHopView_stn, .panelZ = 10,
    .panelFirst = false, .touchEnableAfter = std::nullopt, .tag = 1600, .adFrame = false};

// Points, far out of sight.
constexpr Vec2 kFarAway{100000000, 100000000};
// Where the panel's own menu and more-games buttons go (points): this scene has its own menu button.
constexpr Vec2 kPanelButtonsAway{2000, 2000};

// Design points unless said otherwise.
constexpr Vec2 kRoad{973.34f, 476.16f};
constexpr Vec2 kMenuButton{950.49f, 88.8f};
constexpr Vec2 kShopDoor{970.27f, 498.69f};
constexpr Vec2 kShopFront{1125.13f, 516.1f};
constexpr int kMenuButtonZ = 10;
constexpr int kShopFrontZ = 5;
// The sliding door opens by this much (points).
constexpr Vec2 kDoorSlide{-300, 0};
constexpr float kDoorSlideSeconds = 1.8f;

constexpr Vec2 kChildOutside{1650, 353};
constexpr Vec2 kChildInDoorway{1200, 353};
// x gets IPHONEWIDTH added after the design factor.
constexpr Vec2 kChildAtShelves{1050.91f, 50};
constexpr int kChildZ = 4;
constexpr float kChildScale = 0.7f;
constexpr float kChildNearScale = 1.3f;
constexpr float kBeforeWalkIn = 0.5f;
constexpr float kWalkInSeconds = 3;
constexpr float kWalkToShelvesSeconds = 3;

// The basket, in the child's skeleton space (times the design factors).
constexpr Vec2 kBasketInHand{251.78f, 34.82f};
constexpr float kBasketScale = 0.7f;
// Goods in the basket lie at random points of this box (points of the basket back).
constexpr int kBasketMinX = 193, kBasketMaxX = 267;
constexpr int kBasketMinY = 160, kBasketMaxY = 175;
// Long goods lie smaller in the basket, two of them on their side.
constexpr int kHalfSizeInBasket[] = {2, 28, 29};
constexpr float kHalfSize = 0.5f;
constexpr int kSack = 33;
constexpr float kSackSize = 0.34f;
constexpr int kLyingInBasket[] = {28, 29};
constexpr float kLying = 90;
// A delivered item drops spinning into the basket from this height (points).
constexpr float kDropHeight = 150;
constexpr float kDropSeconds = 0.3f;

// Entry k - 1 belongs to item k, so the first pair places item 1. The order must follow the
// picture numbers.
constexpr Vec2 kShelfPositions[Shopping_View::kShelfItems] = {
    {602.58f, 477.18f}, {738.45f, 616.45f}, {676.27f, 381.95f}, {443.68f, 608.26f}, {545.01f, 590.85f},
    {18.42f, 616.45f},  {56.04f, 615.42f},  {237.19f, 609.28f}, {285.55f, 612.35f}, {95.95f, 606.21f},
    {140.47f, 607.23f}, {185.76f, 605.18f}, {36.08f, 499.71f},  {124.35f, 465.92f}, {165.04f, 472.06f},
    {253.31f, 500.74f}, {454.43f, 477.18f}, {87.51f, 370.69f},  {191.9f, 382.98f},  {283.25f, 380.93f},
    {429.87f, 362.5f},  {429.87f, 385.02f}, {541.17f, 378.88f}, {637.12f, 360.45f}, {443.68f, 247.81f},
    {539.63f, 261.12f}, {660.92f, 264.19f}, {783.74f, 335.87f}, {814.44f, 376.83f}, {394.55f, 167.94f},
    {180.39f, 253.95f}, {273.27f, 247.81f}, {49.13f, 110.59f},  {96.72f, 74.75f},   {0, 0},
    {0, 0},             {198.04f, 148.48f}, {5.37f, 297.98f},
};
// Shelf decoration kept out of sight.
constexpr int kHiddenDecoration[] = {35, 36};
struct ShelfZ {
  int item;
  int z;
};
// Item 21 stands in front of the taller item 22 behind it, as 3, 34 and 33 stand
// in front of their neighbours.
constexpr ShelfZ kShelfZ[] = {{3, 1}, {34, 1}, {33, 2}, {21, 1}};
constexpr int kFrontItem = 21;
constexpr int kBackItem = 22;

// The bubble: anchor at its bottom-left corner; x gets IPHONEWIDTH added.
constexpr Vec2 kBubble{815, 483.82f};
constexpr int kBubbleZ = 5;
constexpr float kBubbleOpenSeconds = 0.4f;
constexpr float kBubbleRestSeconds = 4;
constexpr float kBubblePulseSeconds = 0.2f;
constexpr float kBubblePulseScale = 0.8f;
constexpr float kBubbleHintEvery = 7;
constexpr float kBubbleCloseDelay = 0.2f;
constexpr float kBubbleCloseSeconds = 0.4f;
constexpr float kFirstBubble = 7;
constexpr float kInputPauseSeconds = 0.5f;
constexpr int kSparkleZ = 10;
constexpr int kDragZ = 5;

// The first request's hint: a hand sliding from the item to the basket.
constexpr Vec2 kBasketHint{750.92f, 140.02f};
constexpr float kHintDelay = 7;
constexpr Vec2 kDeliveryBurst{746.12f, 252.93f};
constexpr float kDeliveryBurstDelay = 0.25f;
constexpr float kReturnSeconds = 0.2f;
constexpr float kReturnShowDelay = 0.2f;
constexpr float kCompletionBurstDelay = 1;
constexpr int kPopupZ = 100;

// The pattern must hold a single %d. A name longer than 63 characters would be cut off by
// snprintf, so keep patterns short.
std::string numbered(const char* pattern, int n) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}

// Draws among the basket's items and not the shelf's, so whatever is asked for also has a sprite
// to show in the basket.
int randomRequest() { return Random::getInstance().uniformInt(1, Shopping_View::kBasketItems); }

}  // namespace

RefPtr<Scene> Shopping_View::createScene() { return Scene::createWithLayer<Shopping_View>(); }

std::vector<std::string> Shopping_View::pictureFiles() {
  std::vector<std::string> files{"SHopView_Road.png",        "CG_btn_menu.png",   "SHopView_Door_Close.png",
                                 "SHopView_Bg.png",          "SHopView_Bg_Up.png", "SHopView_Basket_Back.png",
                                 "SHopView_Basket_Front.png", "SHopView_Popup.png"};
  // The shelf's items; the basket's are the same pictures.
  for (int k = 1; k <= std::max(kShelfItems, kBasketItems); ++k)
    files.push_back(numbered("SHopView_Shop_Item_%d.png", k));
  return files;
}

bool Shopping_View::init() {
  if (!beginFrame(kFrame)) return false;
  SHopView_stn->menuButton->setPosition(kPanelButtonsAway);
  SHopView_stn->moreGamesButton->setPosition(kPanelButtonsAway);

  // previousRequest takes the value from before the first draw, not the first request itself. What
  // keeps the first request from being drawn again after its delivery is its kInBasket tag.
  previousRequest = requestedItem;
  logCounter = 1;
  // Shelf item 2 stays an ordinary item: every item 1..33 can be asked for and
  // taken, the first request included.
  requestedItem = randomRequest();

  // The order matters: addBasket() hangs its sprites on the child, and the sliding hint further
  // down reads the position of a shelf item.
  addShopAndChild();
  addBasket();
  addShelfItems();
  addThoughtBubble();

  auto burst = ParticleSystem::create("indication_particle.plist");
  burst->setScale(1);
  burst->stopSystem();
  addChild(burst, kSparkleZ);
  sparkle = burst.get();

  scheduleUpdate();

  shopDoor->runAction(MoveBy::create(kDoorSlideSeconds, kDoorSlide));
  Walk_In();

  auto drag = Sprite::create();
  addChild(drag, kDragZ);
  dragSprite = drag.get();
  // The string is just the timer's key. The call goes to First_Popup(), which first checks whether
  // the request has already been delivered.
  scheduleOnce([this](float) { First_Popup(); }, "Thinking_Popup_Create", kFirstBubble);

  SHopView_Hand->OneWayMove(shelfItem(requestedItem)->getPosition(), design(kBasketHint), 0, kHintDelay, 1, -1);

  endFrame(kFrame);
  // Its key-released handler does nothing: the panel takes the back key.
  setKeyboardEnabled(true);
  return true;
}

// Road, door and room share z 0 and are added in this order, so the room's picture is painted over
// the door and the door over the road. The front piece has a z above the child's, so the child
// passes behind it.
void Shopping_View::addShopAndChild() {
  auto street = Sprite::create("SHopView_Road.png");
  street->setPosition(design(kRoad));
  addChild(street, 0);
  road = street.get();

  auto menu = Sprite::create("CG_btn_menu.png");
  menu->setPosition(POSX * kMenuButton.x + static_cast<float>(IPHONEHEIGHT), POSY * kMenuButton.y);
  addChild(menu, kMenuButtonZ);
  menuButton = menu.get();

  auto door = Sprite::create("SHopView_Door_Close.png");
  door->setPosition(design(kShopDoor));
  addChild(door, 0);
  shopDoor = door.get();

  auto room = Sprite::create("SHopView_Bg.png");
  room->setPosition(winSize().width / 2, winSize().height / 2);
  addChild(room, 0);
  shop = room.get();

  auto front = Sprite::create("SHopView_Bg_Up.png");
  front->setPosition(design(kShopFront));
  addChild(front, kShopFrontZ);
  shopFront = front.get();

  // The negative x scale mirrors the child, who walks in from the right, from x 1650 to 1200.
  // Walk_In() keeps the sign when it grows the child from -0.7 to -1.3; a positive target would
  // flip the figure on the way.
  auto kid = shopping::createChild(design(kChildOutside), -kChildScale, kChildScale, "Bath_Walk");
  addChild(kid, kChildZ);
  child = kid.get();
}

// Back, goods and front are added to the child in that order at z 0, so the goods lie between the
// two halves of the basket. As children of the child's skeleton they walk, grow and mirror with
// it.
void Shopping_View::addBasket() {
  const Vec2 inHand(kBasketInHand.x * POSX, kBasketInHand.y * POSY);
  auto back = Sprite::create("SHopView_Basket_Back.png");
  back->setPosition(inHand);
  back->setScale(kBasketScale);
  child->addChild(back, 0);
  basketBack = back.get();

  auto& random = Random::getInstance();
  // Each basket item is made now, at a random resting place, and stays hidden until Deliver_Item()
  // shows it. The place is drawn once, so the drop animation must end where it began.
  for (int k = 1; k <= kBasketItems; ++k) {
    auto item = Sprite::create(numbered("SHopView_Shop_Item_%d.png", k));
    const int x = random.uniformInt(kBasketMinX, kBasketMaxX);
    const int y = random.uniformInt(kBasketMinY, kBasketMaxY);
    item->setPosition(static_cast<float>(x), static_cast<float>(y));
    item->setVisible(false);
    basketBack->addChild(item, 0);
    basketItems[static_cast<size_t>(k - 1)] = item.get();
  }

  auto front = Sprite::create("SHopView_Basket_Front.png");
  front->setPosition(inHand);
  front->setScale(kBasketScale);
  child->addChild(front, 0);
  basketFront = front.get();
}

void Shopping_View::addShelfItems() {
  for (int k = 1; k <= kShelfItems; ++k) {
    auto item = Sprite::create(numbered("SHopView_Shop_Item_%d.png", k));
    addChild(item, 0);
    shelfItems[static_cast<size_t>(k - 1)] = item.get();
  }
  // The raised z values have to be set after the items are added, since shelfItem() reads the
  // array filled by the loop above.
  for (const ShelfZ& row : kShelfZ) reorderChild(shelfItem(row.item), row.z);
  for (int k = 1; k <= kShelfItems; ++k) shelfItem(k)->setPosition(design(kShelfPositions[k - 1]));
  // The table holds {0, 0} for items 35 and 36, so without this step both would show at the lower
  // left corner.
  for (int k : kHiddenDecoration) shelfItem(k)->setPosition(kFarAway);
}

// The bubble starts at scale 0, out of sight but ready for the opening action, and its bottom-left
// anchor makes it grow out of that corner.
void Shopping_View::addThoughtBubble() {
  auto bubble = Sprite::create("SHopView_Popup.png");
  bubble->setPosition(POSX * kBubble.x + static_cast<float>(IPHONEWIDTH), POSY * kBubble.y);
  bubble->setAnchorPoint({0, 0});
  bubble->setScale(0);
  // A request already stands when the scene starts, so update() must not draw another one before
  // the first delivery.
  bubble->setTag(kRequestStands);
  addChild(bubble, kBubbleZ);
  thoughtBubble = bubble.get();

  auto picture = Sprite::create();
  // The content size is the bubble's unscaled size, so the picture is centred correctly although
  // the bubble's scale is 0 here. As a child it then grows and shrinks with the bubble.
  const Size size = thoughtBubble->getContentSize();
  picture->setPosition(size.width / 2, size.height / 2);
  thoughtBubble->addChild(picture, 0);
  bubblePicture = picture.get();
}

// The child waits 0.5 s, reaches the doorway at 3.5 s and the shelves at 6.5 s, just before the
// first bubble is due at 7 s. The door has finished sliding at 1.8 s, well before the child gets
// there.
void Shopping_View::Walk_In() {
  child->runAction(Sequence::create(
      DelayTime::create(kBeforeWalkIn), CallFunc::create([] { AudioEngine::getInstance().playEffect("Door_Sfx.mp3"); }),
      MoveTo::create(kWalkInSeconds, design(kChildInDoorway)),
      Spawn::create(MoveTo::create(kWalkToShelvesSeconds, Vec2(POSX * kChildAtShelves.x + static_cast<float>(IPHONEWIDTH),
                                                               POSY * kChildAtShelves.y)),
                    ScaleTo::create(kWalkToShelvesSeconds, -kChildNearScale, kChildNearScale)),
      CallFunc::create([this] { Entrance_Done(); })));
}

void Shopping_View::Entrance_Done() {
  child->clearTracks();
  child->setAnimation(0, "Bath_Idal", true);
  for (int k : kHalfSizeInBasket) basketItem(k)->setScale(kHalfSize);
  basketItem(kSack)->setScale(kSackSize);
  for (int k : kLyingInBasket) basketItem(k)->setRotation(kLying);
}

// --- Requests ------------------------------------------------------------------

void Shopping_View::update(float) {
  if (thoughtBubble->getTag() == kRequestToDraw) Random_Number_Create();
}

// Makes a single draw per call instead of looping until one fits. A refused draw leaves the
// bubble's tag at kRequestToDraw, and update() calls again on the next frame.
void Shopping_View::Random_Number_Create() {
  requestedItem = randomRequest();
  // A draw fits if it differs from the last request and is not in the basket. With item 5 just
  // delivered, a draw of 5 is refused, while a draw of 12 still on the shelf is taken. This needs
  // an undelivered item to be left, so kDeliveries must not exceed kBasketItems, or the draws
  // would never end.
  if (requestedItem != previousRequest && shelfItem(requestedItem)->getTag() != kInBasket) {
    previousRequest = requestedItem;
    thoughtBubble->setTag(kRequestStands);
    Thinking_Popup_Create();
    return;
  }
  // The bubble keeps waiting; the next frame draws again.
  requestedItem = randomRequest();
}

void Shopping_View::First_Popup() {
  // The first request can be carried in before the bubble ever opens. Up to
  // 0.6 s after that delivery the bubble is still closing on it: opening it
  // now would stop the closing before it draws the next request, and would ask
  // again for goods already in the basket. The closing opens the next request.
  if (shelfItem(requestedItem)->getTag() == kInBasket) return;
  Thinking_Popup_Create();
}

void Shopping_View::Thinking_Popup_Create() {
  // Ends the old pulse before the new opening. When the call comes from the last step of
  // Deliver_Item()'s closing sequence, that sequence itself is stopped, which loses nothing
  // because no step follows.
  thoughtBubble->stopAllActions();
  AudioEngine::getInstance().playEffect("popup_on.mp3");
  // The reminder looks up requestedItem when it runs, not when it is made, so the sparkle appears
  // at the item wanted at that moment.
  auto remind = CallFunc::create([this] {
    AudioEngine::getInstance().playEffect("hintsound.mp3");
    sparkle->resetSystem();
    sparkle->setPosition(shelfItem(requestedItem)->getPosition());
  });
  // The first reminder comes after 0.4 + 4 + 0.2 + 0.2 = 4.8 s. After that the loop repeats every
  // 7.4 s, the 7 s wait plus one pulse, until the bubble's actions are stopped.
  thoughtBubble->runAction(Sequence::create(
      EaseBackOut::create(ScaleTo::create(kBubbleOpenSeconds, 1)), DelayTime::create(kBubbleRestSeconds),
      RepeatForever::create(Sequence::create(ScaleTo::create(kBubblePulseSeconds, kBubblePulseScale),
                                             ScaleTo::create(kBubblePulseSeconds, 1), remind,
                                             DelayTime::create(kBubbleHintEvery)))));
  bubblePicture->setTexture(numbered("SHopView_Shop_Item_Popup_%d.png", requestedItem));
  Disable_touch();
  // Dropping a pending timer first makes the pause count a full 0.5 s from the latest opening.
  unschedule("Enable_touch");
  scheduleOnce([this](float dt) { Enable_touch(dt); }, "Enable_touch", kInputPauseSeconds);
}

// A drag can be under way when input goes off, for instance when First_Popup() opens the bubble at
// 7 s while the first item is in the player's hand.
void Shopping_View::Enable_touch(float) {
  auto* dispatcher = Director::getInstance()->getEventDispatcher();
  dispatcher->setEnabled(true);
  // A finger lifted while input was off left its item hanging in mid-air: send it home.
  if (isDragging && !dispatcher->hasTouchDown()) Return_Item();
}

// This switches off the director's dispatcher and not just this layer's listener, so a call must
// be paired with a scheduled Enable_touch() or input stays off.
void Shopping_View::Disable_touch() { Director::getInstance()->getEventDispatcher()->setEnabled(false); }

void Shopping_View::Tap_Sound() { TAP_SOUND(); }

// Closes the bubble as after any other delivery but draws nothing new. The tag stays
// kRequestStands, so update() remains idle. Deliver_Item() has already stopped the bubble's pulse,
// which would otherwise compete with the closing scale.
void Shopping_View::View_Done(float) {
  thoughtBubble->runAction(Sequence::create(DelayTime::create(kBubbleCloseDelay),
                                            EaseBackIn::create(ScaleTo::create(kBubbleCloseSeconds, 0))));
  SHopView_Hand->Particle({winSize().width / 2, winSize().height / 2}, kCompletionBurstDelay, true);
  SHopView_stn->Level_Complatestn();
}

// --- Dragging ------------------------------------------------------------------

void Shopping_View::Open_Quit_Popup() {
  if (!open_check) {
    auto& audio = AudioEngine::getInstance();
    audio.pauseAllEffects();
    audio.pauseBackgroundMusic();
    Director::getInstance()->pause();
    addChild(Exit_PopUp_Ad_View::create(), kPopupZ);
  }
  // Played after pauseAllEffects(), so the tap is not among the sounds that call pauses.
  TAP_SOUND();
}

// Returns the touched item's number, or 0 for none, which is free to mean that because items count
// from 1. Goods that were not asked for are passed over, so a touch where two boxes overlap still
// finds the requested one.
int Shopping_View::pickableItem() const {
  for (int k = 1; k <= kShelfItems; ++k) {
    const Sprite* item = shelfItem(k);
    if (item->getBoundingBox().containsPoint(touchPoint) && item->getTag() == kOnShelf && k == requestedItem &&
        !isDragging)
      return k;
  }
  return 0;
}

void Shopping_View::Pick_Item(int item) {
  SHopView_Hand->HideHand();
  TAP_SOUND();
  draggedItem = item;
  // Return_Item() ends by hiding this one shared sprite, so it has to be shown again for each
  // pick.
  dragSprite->setVisible(true);
  dragSprite->setPosition(touchPoint);
  dragSprite->setTexture(numbered("SHopView_Shop_Item_%d.png", item));
  // The shelf sprite is hidden but not moved: its position is the target if the item has to fly
  // back.
  shelfItem(item)->setVisible(false);
  isDragging = true;
}

void Shopping_View::Drag_Item() {
  dragSprite->setPosition(touchPoint);
  // The drop needs no release of the finger. As soon as the dragged picture's box touches the
  // basket area, the item counts as delivered.
  if (dragSprite->getBoundingBox().intersectsRect(kBasketRect)) Deliver_Item();
}

void Shopping_View::Deliver_Item() {
  // Cleared first, so the remaining moves and the lifting of the same finger neither deliver the
  // item twice nor send it home.
  isDragging = false;
  dragSprite->setPosition(kFarAway);
  AudioEngine::getInstance().playEffect("Tool_Exit.mp3");
  SHopView_Hand->Particle(design(kDeliveryBurst), kDeliveryBurstDelay, false);

  Sprite* inBasket = basketItem(draggedItem);
  inBasket->setVisible(true);
  // The sprite is lifted by 150 and then moved down by the same 150, so an item resting at y 165
  // starts at 315 and ends at 165 again. The full turn likewise leaves its rotation as it was,
  // including the 90 degrees of the lying goods.
  inBasket->setPositionY(inBasket->getPositionY() + kDropHeight);
  inBasket->runAction(
      Spawn::create(RotateBy::create(kDropSeconds, 360), MoveBy::create(kDropSeconds, {0, -kDropHeight})));
  // Set the tag before the test below, which reads it. Once item 21 is gone, item 22 moves from
  // design y 385.02 to 362.5; later deliveries set the same position again, which changes nothing.
  shelfItem(draggedItem)->setTag(kInBasket);
  // The item that stood behind steps forward into the gap.
  if (shelfItem(kFrontItem)->getTag() == kInBasket && shelfItem(kBackItem)->getTag() != kInBasket)
    shelfItem(kBackItem)->setPosition(design(kShelfPositions[kFrontItem - 1]));

  ++deliveredCount;
  thoughtBubble->stopAllActions();
  // The last delivery leaves here, before a new request could be drawn.
  if (deliveredCount == kDeliveries) {
    View_Done();
    return;
  }
  thoughtBubble->runAction(Sequence::create(DelayTime::create(kBubbleCloseDelay),
                                            EaseBackIn::create(ScaleTo::create(kBubbleCloseSeconds, 0)),
                                            CallFunc::create([this] {
                                              // The tag goes first: if the draw right after it is
                                              // refused, update() finds the tag and keeps trying.
                                              // A draw that fits sets it back.
                                              thoughtBubble->setTag(kRequestToDraw);
                                              Random_Number_Create();
                                            })));
}

void Shopping_View::Return_Item() {
  AudioEngine::getInstance().playEffect("Tool_Exit.mp3");
  Sprite* home = shelfItem(draggedItem);
  home->runAction(Sequence::create(DelayTime::create(kReturnShowDelay), Show::create()));
  dragSprite->runAction(
      Sequence::create(EaseIn::create(MoveTo::create(kReturnSeconds, home->getPosition()), 1), Hide::create()));
  isDragging = false;
}

bool Shopping_View::onTouchBegan(Touch* touch, Event*) {
  // pickableItem(), Pick_Item() and Drag_Item() read touchPoint instead of taking an argument, so
  // it must be updated before they are called.
  touchPoint = convertToNodeSpace(touch->getLocation());
  if (menuButton->getBoundingBox().containsPoint(touchPoint)) Open_Quit_Popup();
  // No new pick while the last one flies back to its shelf.
  if (dragSprite->getNumberOfRunningActions() > 0) return true;
  if (const int item = pickableItem()) Pick_Item(item);
  return true;
}

void Shopping_View::onTouchMoved(Touch* touch, Event*) {
  touchPoint = convertToNodeSpace(touch->getLocation());
  if (isDragging) Drag_Item();
}

void Shopping_View::onTouchEnded(Touch* touch, Event*) {
  touchPoint = convertToNodeSpace(touch->getLocation());
  // After a delivery isDragging is already false, so lifting the finger over the basket does
  // nothing more.
  if (isDragging) Return_Item();
  log("Shop_Item[%d]->setPosition(Vec2(POSX*%0.2f, POSY*%0.2f));", logCounter, touchPoint.x, touchPoint.y);
  ++logCounter;
}
