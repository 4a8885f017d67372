/*
 * Runs the dress-up from category tap to worn item. Main_Panel_Event picks the category and sends
 * the side panel out and back; while it is away Next_Prev_Function loads the slots. A tap on a
 * slot goes through Choose_Slot to Apply_Function, whose flying copy changes the worn picture on
 * landing and calls View_Complete. selectedCategory, page and currentItem are shared by these
 * steps, and running actions act as locks: a moving side panel blocks taps, and a pulsing button
 * marks the open category. Categories, items and slots count from 1, with index() shifting them
 * into the arrays.
 */
#include "Dresssup_View.h"

#include <cstdio>

#include "Globals.h"
#include "SoundCues.h"
#include "stage/actions.h"
#include "stage/director.h"

using namespace stage;

Hand_Indication* Dresssup_Hand = nullptr;
CG_Setting_Panal* Dresssup_Setting = nullptr;

namespace {

const LevelFrame kFrame{
    .hands = &Dresssup_Hand,
    .handCount = 1,
    .handZ = 10,
    .panel = &Dresssup_Setting,
    .panelZ = 10,
    .panelFirst = true,
    .touchEnableAfter = 1.0f,
    .tag = 500,
    .adFrame = true,
};

// Category k (1..4): its name prefix and the z-order of its worn picture on the child.
struct Category {
  const char* prefix;
  int wornZ;
  Vec2 wornAt;  // design
};
// Row order is the category number, which also appears in the picture file names and button tags.
// The T-shirt at z 3 overlaps the trousers at 2, and both cover hair and shoes at 1.
constexpr Category kCategories[Dresssup_View::kCategoryCount] = {
    {"DV_Hair", 1, {549, 563}},
    {"DV_Tshirt", 3, {554, 340}},
    {"DV_Pant", 2, {554, 208}},
    {"DV_Shoes", 1, {555, 128}},
};
// Every worn picture is added at this z; the T-shirt and trousers are moved up afterwards.
constexpr int kWornAddedZ = 1;

// The child's own pictures, in drawing order (design).
struct Piece {
  const char* file;
  Vec2 position;
  Sprite* Dresssup_View::*member;
};
const Piece kChild[] = {
    {"DV_Shadow.png", {547, 96}, &Dresssup_View::shadow},
    {"DV_Eyeback.png", {549, 528}, &Dresssup_View::eyeBack},
    {"DV_Eye.png", {507, 527}, &Dresssup_View::leftEye},
    {"DV_Eye.png", {592, 527}, &Dresssup_View::rightEye},
    {"DV_Body.png", {554, 375}, &Dresssup_View::body},
    {"DV_Eyebrow.png", {549, 559}, &Dresssup_View::eyebrow},
    {"DV_EyeLash.png", {549, 528}, &Dresssup_View::eyeLash},
    {"DV_Lips.png", {550, 468}, &Dresssup_View::lips},
};

// The side panel's own space, points. It waits off the right edge, leaves
// further right and comes in to kSideIn.
constexpr float kSideParkedX = 500, kSideOutX = 1000, kSideInX = 240, kSideY = -70;
constexpr Vec2 kThumbPanel{700, 355};
// Slot n (1..5) shows item n: page 1 items 1-2, page 2 items 3-5.
constexpr Vec2 kSlotPositions[Dresssup_View::kSlotCount] = {{700, 450}, {700, 250}, {700, 500}, {700, 350}, {700, 200}};
constexpr int kFirstSlotOfPage[3] = {0, 1, 3};
constexpr int kLastSlotOfPage[3] = {0, 2, 5};
constexpr Vec2 kDownButton{700, 100};
constexpr Vec2 kUpButton{700, 610};

// The main panel's own space, points. It waits off the left edge and slides in to kMainIn.
constexpr float kMainParkedX = -1024, kMainInX = -820, kMainY = -100;
constexpr Vec2 kMainPanelPicture{920, 382};
constexpr Vec2 kListAt{844, 130};
constexpr Size kListSize{165, 510};
// Button k sits at (75, 420 - (h + 20)(k - 1)) in the list as it first shows, h a button's height.
constexpr float kButtonX = 75, kFirstButtonY = 420, kButtonGap = 20;
// The inner container is five buttons high: room to scroll the last one fully into view.
constexpr float kContainerButtons = 5;

constexpr int kMainPanelZ = 3;
// Above the child and the side panel, both at z 0, and below the main panel at 3, so the flying
// copy passes over the thumbnails.
constexpr int kFlyingZ = 1;

constexpr float kPulseSeconds = 0.2f;
constexpr float kPagePulseSeconds = 0.15f;
constexpr float kPulseGrowth = 0.1f;
constexpr float kWornPulseDelay = 0.5f;
constexpr float kMainPanelDelay = 0.5f;
constexpr float kPanelMoveSeconds = 0.5f;
constexpr float kSideReturnDelay = 0.6f;
// The thumbnails change while the side panel is off screen.
constexpr float kPageFillAfter = 0.51f;
constexpr float kFlightSeconds = 0.2f;
constexpr float kTouchPauseSeconds = 1;
constexpr float kCompleteBurstDelay = 0.2f;

const char* const kPageFillKey = "Next_Prev_Function";

}  // namespace

RefPtr<Scene> Dresssup_View::createScene() { return Scene::createWithLayer<Dresssup_View>(); }

bool Dresssup_View::init() {
  if (!beginFrame(kFrame)) return false;
  // Must come before Characer_Create, which builds file names from these prefixes.
  for (int k = 1; k <= kCategoryCount; ++k) categoryPrefixes[index(k)] = kCategories[index(k)].prefix;

  auto bg = Sprite::create("DV_Bg.png");
  bg->setPosition(winSize().width / 2, winSize().height / 2);
  bg->setScale(POSX, POSY);
  addChild(bg, 0);
  background = bg.get();

  Characer_Create();
  Side_Panel_Create();
  Main_Panel_Create();
  endFrame(kFrame);
  return true;
}

std::string Dresssup_View::thumbName(int k, int n) const {
  char name[64];
  std::snprintf(name, sizeof name, "%s_Thumb_%d_%d.png", prefix(k).c_str(), k, n);
  return name;
}

std::string Dresssup_View::useName(int k, int n) const {
  char name[64];
  std::snprintf(name, sizeof name, "%s_Use_%d_%d.png", prefix(k).c_str(), k, n);
  return name;
}

// --- Layout ------------------------------------------------------------------

void Dresssup_View::Characer_Create() {
  auto layer = Layer::create();
  addChild(layer, 0);
  characterLayer = layer.get();

  for (const Piece& piece : kChild) {
    auto sprite = Sprite::create(piece.file);
    sprite->setPosition(designPoint(piece.position));
    characterLayer->addChild(sprite, 0);
    this->*piece.member = sprite.get();
  }

  // These points are in characterLayer's space, but Apply_Function also uses them as points of
  // this layer. That holds because characterLayer is left at its default position; moving it would
  // send the flying copies to the wrong place.
  for (int k = 1; k <= kCategoryCount; ++k) wornPositions[index(k)] = designPoint(kCategories[index(k)].wornAt);
  for (int k = 1; k <= kCategoryCount; ++k) {
    auto picture = Sprite::create(useName(k, kDefaultItem));
    characterLayer->addChild(picture, kWornAddedZ);
    picture->setPosition(wornPosition(k));
    wornPictures[index(k)] = picture.get();
  }
  for (int k = 1; k <= kCategoryCount; ++k)
    if (kCategories[index(k)].wornZ != kWornAddedZ) characterLayer->reorderChild(worn(k), kCategories[index(k)].wornZ);
}

void Dresssup_View::Side_Panel_Create() {
  auto layer = Layer::create();
  layer->setPosition(static_cast<float>(IPHONEHEIGHT) + kSideParkedX, kSideY);
  addChild(layer, 0);
  sidePanelLayer = layer.get();

  auto panel = Sprite::create("DV_Thumb_Panel.png");
  panel->setPosition(kThumbPanel);
  sidePanelLayer->addChild(panel, 0);
  thumbnailPanel = panel.get();

  for (int n = 1; n <= kSlotCount; ++n) {
    // The slots start empty and hidden: their textures depend on the category, and slotAt skips
    // hidden ones, so none can be tapped before a page is filled.
    auto slotSprite = Sprite::create();
    slotSprite->setPosition(kSlotPositions[index(n)]);
    slotSprite->setVisible(false);
    sidePanelLayer->addChild(slotSprite, 0);
    slots[index(n)] = slotSprite.get();
  }

  auto down = Sprite::create("DV_UP_Btn.png");
  down->setPosition(kDownButton);
  down->setFlippedY(true);
  sidePanelLayer->addChild(down, 0);
  downButton = down.get();

  auto up = Sprite::create("DV_UP_Btn.png");
  up->setPosition(kUpButton);
  up->setOpacity(kDimmed);
  sidePanelLayer->addChild(up, 0);
  upButton = up.get();
}

void Dresssup_View::Main_Panel_Create() {
  auto layer = Layer::create();
  layer->setPosition(kMainParkedX - static_cast<float>(IPHONEHEIGHT), kMainY);
  addChild(layer, kMainPanelZ);
  mainPanelLayer = layer.get();

  auto picture = Sprite::create("DV_Main_Panel.png");
  picture->setPosition(kMainPanelPicture);
  mainPanelLayer->addChild(picture, 0);
  mainPanelPicture = picture.get();

  auto list = ScrollView::create();
  list->setDirection(ScrollView::Direction::VERTICAL);
  list->setContentSize(kListSize);
  list->setScrollBarEnabled(false);
  list->setBounceEnabled(true);
  list->setPosition(kListAt);
  mainPanelLayer->addChild(list, 0);
  categoryList = list.get();

  float buttonHeight = 0;
  for (int k = 1; k <= kCategoryCount; ++k) {
    char file[40];
    std::snprintf(file, sizeof file, "DV_Main_Thumb_%d.png", k);
    auto button = Button::create(file);
    button->setTag(k);
    button->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) { Main_Panel_Event(sender, type); });
    button->setZoomScale(0);
    if (k == 1) buttonHeight = button->getContentSize().height;
    categoryList->addChild(button.get(), 0);
    categoryButtons[index(k)] = button.get();
    currentItem[index(k)] = kDefaultItem;
  }
  categoryList->setInnerContainerSize({kListSize.width, kContainerButtons * buttonHeight});
  // The column stands where the list shows it at rest, the container's top edge
  // at the view's top; the container reaches below the view by the rest of its
  // height, so a drag brings the last button fully into view.
  const float hidden = categoryList->getInnerContainerSize().height - kListSize.height;
  // Positions are in the container's space. With POSY 1 and a button height of 130 as an example,
  // hidden is 5 * 130 - 510 = 140, so button 1 stands at 420 + 140 = 560 and each next one 150
  // lower, button 4 at 110. The first button's height is used for all.
  for (int k = 1; k <= kCategoryCount; ++k)
    categoryButton(k)->setPosition(
        {kButtonX * POSX, kFirstButtonY * POSY - (buttonHeight + kButtonGap) * static_cast<float>(k - 1) + hidden});

  // Every category starts with item 5 worn, so its slot gets the pulse; the side panel must
  // already exist here.
  Scale_Action(0, kRepeating, slot(kDefaultItem), kPulseSeconds, 1);

  // A 0.5 s wait plus a 0.5 s slide brings the panel to rest at 1 s, the same time as the frame's
  // touchEnableAfter.
  mainPanelLayer->runAction(Sequence::create(
      DelayTime::create(kMainPanelDelay),
      Spawn::create(EaseBackOut::create(MoveTo::create(kPanelMoveSeconds, {kMainInX - static_cast<float>(IPHONEHEIGHT), kMainY})),
                    CallFunc::create([] { PanalCome_SOUND(); }))));
}

// --- Steps -------------------------------------------------------------------

void Dresssup_View::Scale_Action(float delay, unsigned count, Node* node, float duration, float scale) {
  if (!node) return;
  // From scale 1 the node goes to 1.1 wide and 0.9 high, then back, so one round lasts twice the
  // duration. The delay comes once, before the first round. With kRepeating the action in effect
  // never ends, so the node keeps reporting a running action until it is stopped; Main_Panel_Event
  // depends on that.
  auto squash = EaseIn::create(ScaleTo::create(duration, scale + kPulseGrowth, scale - kPulseGrowth), 1);
  auto back = EaseIn::create(ScaleTo::create(duration, scale), 1);
  node->runAction(Sequence::create(DelayTime::create(delay), Repeat::create(Sequence::create(squash, back), count)));
}

void Dresssup_View::Main_Panel_Event(Ref* sender, Widget::TouchEventType type) {
  if (type != Widget::TouchEventType::ENDED) return;
  auto* tapped = dynamic_cast<Button*>(sender);
  if (!tapped || tapped->getTag() < 1 || tapped->getTag() > kCategoryCount) return;
  // The open category (it pulses) and any tap while the side panel moves are ignored.
  if (sidePanelLayer->getNumberOfRunningActions() > 0 || tapped->getNumberOfRunningActions() > 0) return;

  page = 1;
  selectedCategory = tapped->getTag();
  TAP_SOUND();
  // Every button is stopped and reset before the new pulse starts. The reverse order would stop
  // that pulse too, and the open category would no longer be recognised.
  for (Button* button : categoryButtons) {
    button->stopAllActions();
    button->setScale(1);
  }
  Scale_Action(0, kRepeating, tapped, kPulseSeconds, 1);
  Side_Panel_Entry();
}

void Dresssup_View::Side_Panel_Exit() {
  sidePanelLayer->runAction(
      Spawn::create(EaseBackIn::create(MoveTo::create(kPanelMoveSeconds, {static_cast<float>(IPHONEHEIGHT) + kSideOutX, kSideY})),
                    CallFunc::create([] { PanalOut_SOUND(); })));
}

void Dresssup_View::Side_Panel_Entry() {
  // Both actions start together on one layer: the exit takes 0.5 s, while the return waits 0.6 s
  // and then takes 0.5 s. The layer therefore has a running action for 1.1 s, during which
  // category, slot and arrow taps are ignored.
  Side_Panel_Exit();
  sidePanelLayer->runAction(Sequence::create(
      DelayTime::create(kSideReturnDelay),
      Spawn::create(EaseBackOut::create(MoveTo::create(kPanelMoveSeconds, {static_cast<float>(IPHONEHEIGHT) + kSideInX, kSideY})),
                    CallFunc::create([] { PanalCome_SOUND(); }))));
  page = 1;
  unschedule(kPageFillKey);
  // 0.51 s falls after the exit ends at 0.5 s and before the return begins at 0.6 s; keep it
  // inside that gap if the timings change, or the swap will be seen.
  scheduleOnce([this](float) { Next_Prev_Function(); }, kPageFillKey, kPageFillAfter);
}

void Dresssup_View::Next_Prev_Function() {
  Reset_Side_Panel();
  upButton->setOpacity(kLit);
  downButton->setOpacity(kLit);
  if (page <= 1) upButton->setOpacity(kDimmed);
  else downButton->setOpacity(kDimmed);

  const int shown = page <= 1 ? 1 : 2;
  for (int n = kFirstSlotOfPage[shown]; n <= kLastSlotOfPage[shown]; ++n) {
    slot(n)->setTexture(thumbName(selectedCategory, n));
    slot(n)->setVisible(true);
    // This single pulse ends after 0.3 s, before the worn slot's repeating pulse starts at 0.5 s,
    // so the two do not fight over the scale.
    Scale_Action(0, 1, slot(n), kPagePulseSeconds, 1);
  }
}

void Dresssup_View::Reset_Side_Panel() {
  for (Sprite* s : slots) {
    s->stopAllActions();
    s->setScale(1);
    s->setRotation(0);
    s->setVisible(false);
  }
  Scale_Action(kWornPulseDelay, kRepeating, slot(current(selectedCategory)), kPulseSeconds, 1);
}

// With item 3 worn, tapping 3 puts item 5 back at once without a flight, and tapping 4 sends a
// copy flying and makes 4 current immediately, though the picture changes only on landing. Taking
// an item off leaves dressed untouched, so the category still counts towards completion.
void Dresssup_View::Choose_Slot(int n) {
  const int k = selectedCategory;
  TAP_SOUND();
  for (Sprite* s : slots) {
    s->stopAllActions();
    s->setScale(1);
  }
  chosenSlot = n;
  if (n == current(k)) {
    // Tapping the worn item takes it off.
    worn(k)->setTexture(useName(k, kDefaultItem));
    Scale_Action(0, kRepeating, slot(kDefaultItem), kPulseSeconds, 1);
    currentItem[index(k)] = kDefaultItem;
  } else {
    Apply_Function();
    Scale_Action(0, kRepeating, slot(n), kPulseSeconds, 1);
    currentItem[index(k)] = n;
  }
  // The 1 s pause outlasts the 0.2 s flight, so the item has landed before touches are enabled
  // again.
  Touch_Disable();
  scheduleTouchEnable(kTouchPauseSeconds);
}

void Dresssup_View::Apply_Function() {
  const int k = selectedCategory;
  const int n = chosenSlot;
  const Sprite* from = slot(n);
  // The slot's position is in the side panel's space while the copy is a child of this layer, so
  // the point goes through world space.
  const Vec2 start = convertToNodeSpace(from->getParent()->convertToWorldSpace(from->getPosition()));
  auto copy = Sprite::create(thumbName(k, n));
  copy->setPosition(start);
  addChild(copy, kFlyingZ);
  dressed[index(k)] = true;
  // The category and item travel with the copy: they are what lands.
  copy->runAction(Sequence::create(MoveTo::create(kFlightSeconds, wornPosition(k)), CallFunc::create([this, k, n] {
                                     worn(k)->setTexture(useName(k, n));
                                     Dresssup_Hand->Particle(wornPosition(k), 0, false);
                                     View_Complete();
                                   }),
                                   RemoveSelf::create()));
}

void Dresssup_View::View_Complete() {
  for (bool done : dressed)
    if (!done) return;
  // Items can still be changed after completion, and each landing comes here again; the flag keeps
  // the burst and the panel call to one time.
  if (completed) return;
  completed = true;
  Dresssup_Hand->Particle({winSize().width / 2, winSize().height / 2}, kCompleteBurstDelay, true);
  Dresssup_Setting->Level_Complatestn();
}

// --- Touches -----------------------------------------------------------------

int Dresssup_View::slotAt(Vec2 inPanel) const {
  // The visibility test is needed because the pages share the same column: slot 1 at y 450 lies
  // between slots 3 and 4 at 500 and 350.
  for (int n = 1; n <= kSlotCount; ++n)
    if (slot(n)->isVisible() && slot(n)->getBoundingBox().containsPoint(inPanel)) return n;
  return 0;
}

bool Dresssup_View::arrowAnswers(const Sprite* arrow, Vec2 inPanel) const {
  // Refusing an arrow in mid-pulse limits it to one turn per 0.3 s, and refusing a dimmed one
  // keeps page within 1..2.
  return arrow->getBoundingBox().containsPoint(inPanel) && arrow->getNumberOfRunningActions() == 0 &&
         arrow->getOpacity() == kLit;
}

void Dresssup_View::Turn_Page(Sprite* arrow, int step) {
  TAP_SOUND();
  Scale_Action(0, 1, arrow, kPagePulseSeconds, 1);
  page += step;
  Next_Prev_Function();
}

bool Dresssup_View::onTouchBegan(Touch* touch, Event*) {
  touchPoint = convertToNodeSpace(touch->getLocation());
  if (sidePanelLayer->getNumberOfRunningActions() > 0) return true;
  const Vec2 inPanel = sidePanelLayer->convertToNodeSpace(touch->getLocation());

  const int n = slotAt(inPanel);
  // With the default item worn its thumbnail has nothing to take off.
  if (n == kDefaultItem && current(selectedCategory) == kDefaultItem) return true;
  if (n != 0) Choose_Slot(n);

  if (arrowAnswers(downButton, inPanel)) Turn_Page(downButton, +1);
  else if (arrowAnswers(upButton, inPanel)) Turn_Page(upButton, -1);
  return true;
}

void Dresssup_View::onTouchMoved(Touch* touch, Event*) { touchPoint = convertToNodeSpace(touch->getLocation()); }

void Dresssup_View::onTouchEnded(Touch* touch, Event*) { touchPoint = convertToNodeSpace(touch->getLocation()); }
