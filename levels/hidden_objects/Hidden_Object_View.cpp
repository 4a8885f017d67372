#include "Hidden_Object_View.h"

#include <cstdio>
#include <string>

#include "Globals.h"
#include "stage/actions.h"
#include "stage/audio_engine.h"
#include "stage/random.h"

using namespace stage;

CG_Setting_Panal* HV_stn = nullptr;
Hand_Indication* hnd_HV = nullptr;

namespace {

const LevelFrame kFrame{
    .hands = &hnd_HV,
    .handCount = 1,
    .handZ = 100,
    .panel = &HV_stn,
    .panelZ = 100,
    .panelFirst = true,
    .touchEnableAfter = 1.0f,
    .tag = 1000,
    .adFrame = false,
};

// Where objects 1..20 lie in the picture (design).
constexpr std::array<Vec2, Hidden_Object_View::kObjectCount> kObjectPositions{{
    {455, 558}, {304, 554}, {972, 221}, {771, 548}, {281, 234},
    {173, 542}, {620, 557}, {545, 198}, {300, 338}, {443, 292},
    {230, 282}, {42, 284},  {790, 196}, {946, 326}, {137, 287},
    {388, 254}, {87, 481},  {103, 197}, {871, 546}, {974, 604},
}};

// The seven silhouette slots along the bottom panel (design).
constexpr std::array<Vec2, Hidden_Object_View::kTargetCount> kSlotPositions{{
    {71, 62}, {202, 59}, {348, 61}, {501, 61}, {635, 62}, {778, 64}, {910, 67},
}};

constexpr Vec2 kPanelPosition{512, 67};
constexpr Vec2 kScreenCentre{512, 384};
// The opening hint: a finger sweeping across the picture, for ever (design).
constexpr Vec2 kSweepFrom{225, 406};
constexpr Vec2 kSweepTo{892, 401};
constexpr float kSweepRotation = -30;
constexpr float kSweepDelay = 0.1f;
constexpr float kSweepScale = 0.8f;

// The lens hole and its ring are drawn at this scale, whatever the screen.
constexpr float kLensScale = 1.8f;
constexpr float kLensThreshold = 0.05f;
// The largest silhouette, in design points; bigger pictures are fitted into it.
constexpr float kSlotBox = 150;
// Found objects and the ring before the first move wait here (points).
constexpr Vec2 kParked{100000000, 100000000};
constexpr float kFlightSeconds = 0.5f;
constexpr int kFlyingZ = 2;

std::string numbered(const char* pattern, int n) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}

// The scene's picture files.
constexpr const char* kBackgroundFile = "HV_BG.png";
constexpr const char* kObjectFiles = "HV_Orignal_Items_%d.png";
constexpr const char* kRingFile = "HV_Ring.png";
constexpr const char* kPanelFile = "HV_Panel.png";
constexpr const char* kShadowFiles = "HV_Shadow_Items_%d.png";
constexpr const char* kFrontFile = "HV_BGFront.png";
constexpr const char* kHoleFile = "HV_Hole.png";

int32_t randomObjectNumber() {
  return static_cast<int32_t>(Random::getInstance().nextUint32() % Hidden_Object_View::kObjectCount) + 1;
}

}  // namespace

RefPtr<Scene> Hidden_Object_View::createScene() {
  auto scene = Scene::create();
  if (auto layer = Layer::createAndInit<Hidden_Object_View>()) scene->addChild(layer);
  return scene;
}

std::vector<std::string> Hidden_Object_View::pictureFiles() {
  std::vector<std::string> files{kBackgroundFile};
  for (int k = 1; k <= kObjectCount; ++k) files.push_back(numbered(kObjectFiles, k));
  for (const char* file : {kFrontFile, kHoleFile, kRingFile, kPanelFile}) files.emplace_back(file);
  // The targets are drawn at random as the scene is made: every object's shadow.
  for (int k = 1; k <= kObjectCount; ++k) files.push_back(numbered(kShadowFiles, k));
  return files;
}

bool Hidden_Object_View::init() {
  if (!beginFrame(kFrame)) return false;
  const float meanScale = meanDesignScale();

  auto bg = Sprite::create(kBackgroundFile);
  bg->setPosition(winSize().width / 2, winSize().height / 2);
  bg->setScale(POSX, POSY);
  addChild(bg, 0);
  background = bg.get();

  for (int k = 1; k <= kObjectCount; ++k) {
    const size_t i = static_cast<size_t>(k - 1);
    objectPositions[i] = designPoint(kObjectPositions[i]);
    auto item = Sprite::create(numbered(kObjectFiles, k));
    item->setPosition(objectPositions[i]);
    item->setScale(meanScale);
    addChild(item, 0);
    objects[i] = item.get();
  }

  Mask_Xray();

  auto lensRing = Sprite::create(kRingFile);
  lensRing->setPosition(kParked);
  lensRing->setScale(kLensScale);
  addChild(lensRing, 0);
  ring = lensRing.get();

  chooseTargets();

  auto panel = Sprite::create(kPanelFile);
  panel->setPosition(designPoint(kPanelPosition));
  panel->setScale(meanScale);
  panel->setTag(0);
  addChild(panel, 0);
  silhouettePanel = panel.get();

  for (int k = 1; k <= kTargetCount; ++k) {
    const size_t i = static_cast<size_t>(k - 1);
    slotPositions[i] = designPoint(kSlotPositions[i]);
    auto shadow = Sprite::create(numbered(kShadowFiles, target(k)));
    shadow->setPosition(slotPositions[i]);
    shadow->setScale(Hand_Indication::CommonScale(shadow.get(), kSlotBox, kSlotBox) * meanScale);
    shadow->setTag(target(k));
    addChild(shadow, 0);
    slots[i] = shadow.get();
  }

  hnd_HV->OneWayMove(designPoint(kSweepFrom), designPoint(kSweepTo), kSweepRotation, kSweepDelay, kSweepScale, -1);

  endFrame(kFrame);
  return true;
}

void Hidden_Object_View::Tap_Sound() { AudioEngine::getInstance().playEffect("otherbutton.mp3"); }

void Hidden_Object_View::Mask_Xray() {
  // The front exists only inside the lens: the objects show wherever the lens
  // clip leaves it out.
  auto cover = Sprite::create(kFrontFile);
  cover->setPosition(winSize().width / 2, winSize().height / 2);
  cover->setScale(meanDesignScale());
  front = cover.get();

  // The front's own picture as a stencil at the default threshold passes its
  // whole rectangle, so nothing of the lens clip reaches past the front.
  auto outer = ClippingNode::create(cover);
  const Size frontSize = cover->getContentSize();
  outer->setContentSize({frontSize.width * cover->getScaleX(), frontSize.height * cover->getScaleY()});

  auto lens = ClippingNode::create();
  lens->setInverted(true);
  lens->setAlphaThreshold(kLensThreshold);
  lens->addChild(cover);

  auto hole = Node::create();
  lens->setStencil(hole);
  hole->setScale(kLensScale);
  hole->addChild(Sprite::create(kHoleFile));

  outer->addChild(lens);
  addChild(outer, 0);
  outerClip = outer.get();
  lensClip = lens.get();
  lensStencil = hole.get();
}

void Hidden_Object_View::chooseTargets() {
  for (int k = 1; k <= kTargetCount; ++k) targets[static_cast<size_t>(k - 1)] = randomObjectNumber();
  Check_Duplicate();
}

void Hidden_Object_View::redraw(int k) { targets[static_cast<size_t>(k - 1)] = randomObjectNumber(); }

void Hidden_Object_View::Check_Duplicate() {
  // Every redraw is checked again from the start by the recursive call, so once
  // that call returns all seven differ and the rest of this pass finds nothing.
  // Targets 1..5 are compared with every later one, 6 and 7 with each other.
  for (;;) {
    for (int i = 1; i <= 5; ++i) {
      for (int j = i + 1; j <= kTargetCount; ++j) {
        if (target(j) != target(i)) continue;
        redraw(j);
        Check_Duplicate();
        break;
      }
    }
    if (target(6) != target(7)) return;
    redraw(7);
  }
}

void Hidden_Object_View::Change_Value(int k) {
  if (k < 1 || k > kTargetCount) return;
  redraw(k);
  Check_Duplicate();
}

void Hidden_Object_View::Compare_WithPanal(int objectNumber) {
  if (objectNumber < 1 || objectNumber > kObjectCount) return;
  int k = 1;
  while (k <= kTargetCount && slot(k)->getTag() != objectNumber) ++k;
  // Not one of the seven, or found already.
  if (k > kTargetCount) return;

  Sprite* found = object(objectNumber);
  hnd_HV->Particle(found->getPosition(), 0.1f, false);
  found->setLocalZOrder(kFlyingZ);
  found->runAction(Sequence::create(EaseBackIn::create(MoveTo::create(kFlightSeconds, slot(k)->getPosition())),
                                    Hide::create(), Place::create(kParked),
                                    CallFunc::create([this, k] { ChangeTexture(k); })));

  silhouettePanel->setTag(silhouettePanel->getTag() + 1);
  if (silhouettePanel->getTag() >= kTargetCount) {
    HV_stn->Level_Complatestn();
    hnd_HV->Particle(designPoint(kScreenCentre), 0.1f, true);
  }
}

void Hidden_Object_View::ChangeTexture(int k) {
  if (k < 1 || k > kTargetCount) return;
  AudioEngine::getInstance().playEffect("object tap sparkle.mp3");
  Sprite* filled = slot(k);
  const int objectNumber = filled->getTag();
  // A slot that shows its object already keeps it.
  if (objectNumber < 1 || objectNumber > kObjectCount) return;
  filled->setTexture(numbered(kObjectFiles, objectNumber));
  filled->setTag(0);
}

int Hidden_Object_View::tappedObject() const {
  const Rect lens = ring->getBoundingBox();
  // The last made is drawn on top, so it is the one the finger meets first.
  for (int k = kObjectCount; k >= 1; --k) {
    const Sprite* item = object(k);
    const Rect box = item->getBoundingBox();
    if (box.containsPoint(touchPoint) && box.intersectsRect(lens) && item->getNumberOfRunningActions() == 0) return k;
  }
  return 0;
}

bool Hidden_Object_View::onTouchBegan(Touch* touch, Event*) {
  touchPoint = convertToNodeSpace(touch->getLocation());
  hnd_HV->HideHand();
  if (const int k = tappedObject()) Compare_WithPanal(k);
  return true;
}

void Hidden_Object_View::onTouchMoved(Touch* touch, Event*) {
  touchPoint = convertToNodeSpace(touch->getLocation());
  const Vec2 lensCentre = touchPoint + Vec2(0, kLensLift);
  lensStencil->setPosition(lensCentre);
  ring->setPosition(lensCentre);
}

void Hidden_Object_View::onTouchEnded(Touch* touch, Event*) { touchPoint = convertToNodeSpace(touch->getLocation()); }
