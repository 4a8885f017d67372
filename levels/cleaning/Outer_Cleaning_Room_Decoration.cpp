// The decoration part of the vehicle wash: the group panel, the item panel
// with its two pages, and the level's completion.
#include "Cleaning_Common.h"
#include "Outer_Cleaning_Room.h"
#include "SoundCues.h"

using namespace stage;
using cleaning::design;
using cleaning::numbered;

namespace {

// Design points inside the panels' layers.
constexpr Vec2 kPanel{940, 334};
constexpr std::array<Vec2, 3> kGroupButtons{{{940, 460}, {940, 332}, {940, 196}}};
// Both pages show their three items at these places.
constexpr std::array<Vec2, 3> kItemPlaces{{{940, 494}, {940, 327}, {940, 162}}};
// Groups of five items show items 4 and 5 here on the second page.
constexpr Vec2 kFourthOfFive{938, 409}, kFifthOfFive{940, 240};
// Far outside the layer, so that a button put here can be neither seen nor hit by a tap. It is
// used as it stands, not passed through design().
constexpr Vec2 kParked{100000000, 100000000};
constexpr Vec2 kClose{865, 587}, kPageUp{937, 602}, kPageDown{937, 68};

// The delay equals the slide time: the incoming panel waits 0.5 s, just as long as the outgoing
// one needs to leave.
constexpr float kSlideDelay = 0.5f, kSlide = 0.5f;
constexpr float kItemBounce = 0.5f;
// The rests follow the press and keep the button busy: 0.1 + 0.1 + 0.2 = 0.4 s for a page button,
// 0.1 + 0.1 + 0.5 = 0.7 s for the close button. Panel_Touch ignores a button with a running
// action.
constexpr float kPress = 0.1f, kPressScale = 0.9f, kPageRest = 0.2f, kCloseRest = 0.5f;
constexpr float kItemLock = 0.2f;
constexpr float kViewDoneAfter = 0.5f;
constexpr Vec2 kScreenCentre{512, 384};
constexpr float kFinalBurstDelay = 2.0f;
const char* const kDone = "Done";

}  // namespace

void Outer_Cleaning_Room::Main_Layer_Create() {
  auto layer = Layer::create();
  layer->setPositionX(kLayerHiddenX);
  addChild(layer, 0);
  groupLayer = layer.get();
  groupPanel = cleaning::addSprite(groupLayer, "OCR_Main_Panel.png", kPanel);
  for (int g = 1; g <= kGroups; ++g)
    groupButtons[static_cast<size_t>(g - 1)] = cleaning::addSprite(
        groupLayer, numbered("OCR_Main_Panel_Thumb_%d.png", g), kGroupButtons[static_cast<size_t>(g - 1)]);
  // Item 1 counts as already chosen in each group, so a tap on it does nothing until another item
  // has been picked.
  chosen_ = {1, 1, 1};
}

// Items 4 to 6 start at the places of items 1 to 3, since (4 - 1) % 3 = 0. Next_Prev_Function
// decides later which of them show and moves the second page to suit the group.
void Outer_Cleaning_Room::Side_Layer_Create() {
  auto layer = Layer::create();
  layer->setPositionX(kLayerHiddenX);
  addChild(layer, 0);
  itemLayer = layer.get();
  itemPanel = cleaning::addSprite(itemLayer, "OCR_Side_Panel.png", kPanel);
  for (int k = 1; k <= kItemButtons; ++k)
    itemButtons[static_cast<size_t>(k - 1)] =
        cleaning::addSprite(itemLayer, numbered("OCR_Thumb_1_%d.png", k), kItemPlaces[static_cast<size_t>((k - 1) % 3)]);
  closeButton = cleaning::addSprite(itemLayer, "OCR_Close_Btn.png", kClose);
  pageUp = cleaning::addSprite(itemLayer, "OCR_Up_Btn.png", kPageUp);
  pageDown = cleaning::addSprite(itemLayer, "OCR_Up_Btn.png", kPageDown);
  pageDown->setFlippedY(true);
}

// The argument is ignored: the call brings the group panel in and sends the item panel out.
void Outer_Cleaning_Room::Main_Layer_Entry_Exit(int) {
  groupLayer->runAction(Sequence::create(DelayTime::create(kSlideDelay), CallFunc::create([] { PanalCome_SOUND(); }),
                                         EaseBackOut::create(MoveTo::create(kSlide, {0, 0}))));
  // On the first opening the item layer still waits at its hidden x, so there is no second slide
  // and no out sound.
  if (itemLayer->getPositionX() != kLayerHiddenX) {
    PanalOut_SOUND();
    itemLayer->runAction(EaseBackIn::create(MoveTo::create(kSlide, {kLayerHiddenX, 0})));
  }
}

void Outer_Cleaning_Room::Side_Layer_Entry_Exit(int) {
  itemLayer->runAction(Sequence::create(DelayTime::create(kSlideDelay), CallFunc::create([this] {
                                          PanalCome_SOUND();
                                          // The items are filled in when the slide starts, from
                                          // the group_ and page_ that Panel_Touch set before the
                                          // call.
                                          Next_Prev_Function();
                                        }),
                                        EaseBackOut::create(MoveTo::create(kSlide, {0, 0}))));
}

// Resets all six buttons to hidden and tiny, then pops in one page. Opacity doubles as the page
// buttons' on/off switch: Panel_Touch accepts them only at 255.
void Outer_Cleaning_Room::Next_Prev_Function() {
  pageUp->setOpacity(255);
  pageDown->setOpacity(255);
  for (int k = 1; k <= kItemButtons; ++k) {
    Sprite* item = itemButton(k);
    // A pop-in lasts 0.5 s, longer than a page button's 0.4 s pause, so one from the last page may
    // still be growing its item.
    item->stopAllActions();
    item->setScale(0);
    item->setVisible(false);
    item->setTexture(numbered("OCR_Thumb_%d_%d.png", group_, k));
  }
  auto popIn = [](Sprite* item) {
    item->runAction(EaseBounceOut::create(ScaleTo::create(kItemBounce, 1.0f)));
    item->setVisible(true);
  };
  if (page_ == 0) {
    for (int k = 1; k <= 3; ++k) popIn(itemButton(k));
    pageUp->setOpacity(0);
    return;
  }
  // Set on every showing of page two, because the last group may have had another item count and
  // left items 4 to 6 elsewhere.
  if (kItemsInGroup[static_cast<size_t>(group_ - 1)] == kItemButtons) {
    for (int k = 4; k <= 6; ++k) itemButton(k)->setPosition(design(kItemPlaces[static_cast<size_t>(k - 4)]));
  } else {
    itemButton(4)->setPosition(design(kFourthOfFive));
    itemButton(5)->setPosition(design(kFifthOfFive));
    // The loop below makes item 6 visible even in a group of five; only its place keeps it out of
    // reach.
    itemButton(6)->setPosition(kParked);
  }
  for (int k = 4; k <= 6; ++k) popIn(itemButton(k));
  pageDown->setOpacity(0);
}

// Handles a tap only while both layers stand still. Each layer has its own converted point: in a
// layer waiting at x 500 the tap lies 500 points further left, so it misses the hidden panel's
// buttons.
void Outer_Cleaning_Room::Panel_Touch(Vec2 location) {
  if (groupLayer->getNumberOfRunningActions() > 0 || itemLayer->getNumberOfRunningActions() > 0) return;
  const Vec2 inGroups = groupLayer->convertToNodeSpace(location);
  const Vec2 inItems = itemLayer->convertToNodeSpace(location);

  for (int g = 1; g <= kGroups; ++g) {
    if (!groupButton(g)->getBoundingBox().containsPoint(inGroups)) continue;
    TAP_SOUND();
    group_ = g;
    page_ = 0;
    PanalOut_SOUND();
    groupLayer->runAction(EaseBackIn::create(MoveTo::create(kSlide, {kLayerHiddenX, 0})));
    Side_Layer_Entry_Exit(1);
    break;
  }
  for (int k = 1; k <= kItemButtons; ++k) {
    Sprite* item = itemButton(k);
    // Items of the other page wait hidden where this page's items show.
    if (!item->isVisible() || !item->getBoundingBox().containsPoint(inItems)) continue;
    if (k != chosenItem(group_)) Item_Chosen(k);
    break;
  }
  // At page 0 pageUp has opacity 0 and at page 1 pageDown has, so these tests keep page_ within 0
  // and 1. Page_Button itself checks no range.
  if (pageDown->getBoundingBox().containsPoint(inItems) && pageDown->getNumberOfRunningActions() == 0 &&
      pageDown->getOpacity() == 255) {
    Page_Button(pageDown, +1);
    return;
  }
  if (pageUp->getBoundingBox().containsPoint(inItems) && pageUp->getNumberOfRunningActions() == 0 &&
      pageUp->getOpacity() == 255) {
    Page_Button(pageUp, -1);
    return;
  }
  if (closeButton->getBoundingBox().containsPoint(inItems) && closeButton->getNumberOfRunningActions() == 0) {
    TAP_SOUND();
    closeButton->runAction(Sequence::create(ScaleTo::create(kPress, kPressScale),
                                            CallFunc::create([this] { Main_Layer_Entry_Exit(1); }),
                                            ScaleTo::create(kPress, 1.0f), DelayTime::create(kCloseRest)));
  }
}

void Outer_Cleaning_Room::Page_Button(Sprite* button, int change) {
  TAP_SOUND();
  button->runAction(
      Sequence::create(ScaleTo::create(kPress, kPressScale), ScaleTo::create(kPress, 1.0f), DelayTime::create(kPageRest)));
  page_ += change;
  Next_Prev_Function();
}

void Outer_Cleaning_Room::Item_Chosen(int k) {
  TAP_SOUND();
  chosen_[static_cast<size_t>(group_ - 1)] = k;
  // The name stays once set: choosing item 3 and then item 1 again still leaves the group done.
  groupButton(group_)->setName(kDone);
  part(group_)->setTexture(numbered("OCR_Use_%d_%d.png", group_, k));
  partSparkles[static_cast<size_t>(group_ - 1)]->resetSystem();
  Appriciation();
  AudioEngine::getInstance().playEffect("particle_ToolComplete.mp3");
  Touch_Disable();
  scheduleTouchEnable(kItemLock);
  // Each new item asks for this check, so View_Done must bear being called again after the level
  // is complete.
  scheduleOnce([this](float dt) { View_Done(dt); }, "View_Done", kViewDoneAfter);
}

void Outer_Cleaning_Room::View_Done(float) {
  for (Sprite* button : groupButtons)
    if (button->getName() != kDone) return;
  // The tag is tested and changed before the closing effects, so a later call ends here and does
  // not repeat them.
  if (background->getTag() != -1) return;
  background->setTag(0);
  OCR_Hand[4]->Particle(design(kScreenCentre), kFinalBurstDelay, true);
  OCR_Setting->Level_Complatestn();
}
