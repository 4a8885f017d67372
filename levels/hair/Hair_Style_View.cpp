/*
 * Runs the hair wash: leaves are dragged from the child's hair into a dustbin, then five tools in
 * turn clean, wet, lather, rinse and dry it, and the styling scene is pushed on top. One carry
 * sprite stands in for whatever the finger holds, and its tag, written by Step_Done, is the
 * current step. A touch picks something up, each move places the carry sprite and runs that step's
 * worker, and lifting the finger flies the item home. A worker that completes its step calls
 * Step_Done before Tool_Entry_Exit, which swaps the tools and locks input meanwhile.
 */
#include "Hair_Style_View.h"

#include <cstdio>
#include <optional>
#include <string>

#include "Globals.h"
#include "Hair_Style_Popup.h"
#include "SoundCues.h"
#include "stage/actions.h"
#include "stage/audio_engine.h"
#include "stage/director.h"
#include "stage/random.h"

using namespace stage;

// The loops here start at slot 1. Slots 1 to kLeafCount hold the leaves' arrows, the first of them
// serve again for the dirt patches, and slot kCommonHint does the dustbin, the tools and the
// particle bursts. kCommonHint must stay at or above kLeafCount and below 10, or Hide_All_Hints
// would miss an arrow or run past the array.
Hand_Indication* HSV_Hand[10] = {};
CG_Setting_Panal* HSV_Setting = nullptr;

namespace {

const LevelFrame kFrame{
    .hands = HSV_Hand,
    .handCount = Hair_Style_View::kCommonHint,
    .handZ = 10,
    .panel = &HSV_Setting,
    .panelZ = 10,
    .panelFirst = true,
    .touchEnableAfter = 2.0f,
    .tag = 900,
    .adFrame = true,
};

// --- Layout, design points ---------------------------------------------------

constexpr Vec2 kCentre{512, 384};
constexpr Vec2 kDustbin{141, 126};
// The dustbin waits, and leaves, this far (points) left of its place.
constexpr float kDustbinSlide = 500;
// The design is 768 high (its centre is at y = 384), so y = 1000 keeps the bar above the top edge
// until it comes in.
constexpr Vec2 kProgressOut{512, 1000};
constexpr Vec2 kProgressIn{512, 600};

constexpr Vec2 kHairBack{522, 166};
constexpr Vec2 kBody{503, 241};
constexpr Vec2 kFrontHair{518, 233};
constexpr Vec2 kWetHair{501, 218};
constexpr float kWetHairScale = 0.95f;

constexpr std::array<Vec2, Hair_Style_View::kLeafCount> kLeafPositions{{
    {557, 411}, {639, 314}, {394, 105}, {391, 411}, {537, 509}, {639, 125},
}};
constexpr std::array<Vec2, Hair_Style_View::kPatchCount> kPatchPositions{{
    {431, 258}, {493, 144}, {563, 239}, {500, 306},
}};
// Bubble k and water drop k share entry k - 1, so a rinsed bubble leaves its drop exactly where it
// was lathered.
constexpr std::array<Vec2, Hair_Style_View::kBubbleCount> kBubblePositions{{
    {336, 36},  {395, 39},  {351, 108}, {400, 116}, {379, 202}, {369, 279}, {372, 372},
    {405, 457}, {478, 495}, {569, 464}, {484, 399}, {562, 384}, {629, 409}, {634, 314},
    {629, 222}, {635, 146}, {625, 80},  {608, 24},  {657, 54},  {600, 459}, {535, 497},
    {674, 23},  {432, 414}, {446, 501}, {358, 319},
}};

// The carry sprite's particle systems, in its own space.
struct CarryParticles {
  const char* file;
  int z;
  Vec2 position;
  ParticleSystem* Hair_Style_View::*member;
};
// The tool steps switch these systems on and off through the member pointers. As children of the
// carry sprite they move and hide with it; z -1 puts a spray behind the tool's picture, 0 in front
// of it.
const CarryParticles kCarryParticles[] = {
    {"Spray_Particle.plist", 0, {5, 180}, &Hair_Style_View::sprayParticles},
    {"HSV_Shower_Particle.plist", 0, {45, 670}, &Hair_Style_View::showerParticles},
    {"HSV_Shampoo_Particle.plist", -1, {75, 107}, &Hair_Style_View::shampooParticles},
    {"HSV_Dryer_Particle.plist", -1, {0, 105}, &Hair_Style_View::dryerParticles},
};

// --- Steps, points -----------------------------------------------------------

// The tools of steps 0..4, the pictures the carry sprite takes from them and
// where they wait off the right edge (design).
struct Tool {
  const char* file;
  Sprite* Hair_Style_View::*member;
  Vec2 waiting;
};
// toolOf and Tool_Pick index this table with the step number, so the rows must stay in step order.
const Tool kTools[] = {
    {"HSV_Towel.png", &Hair_Style_View::towel, {1304, 253}},
    {"HSV_Spray.png", &Hair_Style_View::spray, {1304, 253}},
    {"HSV_Shampoo.png", &Hair_Style_View::shampoo, {1304, 253}},
    {"HSV_Shower.png", &Hair_Style_View::shower, {1804, 253}},
    {"HSV_Dryer.png", &Hair_Style_View::dryer, {1304, 253}},
};

// What each step change moves: where the carry sprite goes, which tool comes in
// (to where, after how long) and which tool it replaces.
struct ToolChange {
  std::optional<Vec2> carryTo;
  Sprite* Hair_Style_View::*incoming;
  Vec2 incomingTo;
  float incomingDelay;
  Sprite* Hair_Style_View::*outgoing;
};
// Row n is what Tool_Entry_Exit(n) plays on entering step n. Row 1, for example, sends the carried
// towel off to x = 1300, parks the towel's own sprite and brings the spray to x = 804 after 1 s.
// Row 0 has no carry move, because the last leaf has just left the carry sprite hidden; the last
// row brings nothing in.
const ToolChange kToolChanges[] = {
    {std::nullopt, &Hair_Style_View::towel, {804, 253}, 0, nullptr},
    {Vec2{1300, 253}, &Hair_Style_View::spray, {804, 253}, 1, &Hair_Style_View::towel},
    {Vec2{1300, 253}, &Hair_Style_View::shampoo, {804, 253}, 1, &Hair_Style_View::spray},
    {Vec2{1300, 253}, &Hair_Style_View::shower, {1350, 253}, 1, &Hair_Style_View::shampoo},
    {Vec2{1804, 253}, &Hair_Style_View::dryer, {804, 253}, 1, &Hair_Style_View::shower},
    {Vec2{1804, 253}, nullptr, {}, 0, &Hair_Style_View::dryer},
};
constexpr Vec2 kToolParked{100000000, 100000000};
constexpr float kToolMoveSeconds = 0.5f;
constexpr float kBeforePush = 0.5f;
// Must be longer than the flight and the pause before the push (0.5 + 0.5 = 1 s), or the ending
// would play before the styling scene opens.
constexpr float kViewDoneAfterLastStep = 2;

// A dropped leaf starts here (design) and tumbles to a random spot inside the bin (points).
constexpr Vec2 kLeafDropStart{150, 285};
constexpr int kLeafLandMinX = 120, kLeafLandMaxX = 185, kLeafLandMinY = 170, kLeafLandMaxY = 210;
constexpr float kLeafTumbleSeconds = 0.15f, kLeafFallSeconds = 0.2f;

// Where rubbing counts for the sound (and the spray's wetting), points.
constexpr Rect kTowelZone{410, 150, 170, 170};
constexpr Rect kSprayZone{450, 120, 210, 210};
constexpr Rect kShampooZone{340, 0, 250, 315};
constexpr float kTowelSoundSeconds = 0.79f, kSpraySoundSeconds = 0.29f, kShampooSoundSeconds = 1.28f;

// The shower hangs from the finger by its head.
constexpr Vec2 kShowerGrip{430, -330};
// Has to divide 255. With 20, say, a patch would go 255, 235, ... 15 and then wrap round to 251,
// so it would never count as clean.
constexpr uint8_t kPatchStep = 15;
constexpr uint8_t kDryStep = 10;
constexpr uint8_t kFullyWet = 255;
// A bubble's opacity doubles as its rinse state: 255 is still to be rinsed, anything lower has
// been counted.
constexpr uint8_t kNotRinsed = 255;
constexpr uint8_t kRinsedMark = 254;
constexpr Size kSpot{30, 30};
constexpr float kRinseFall = -70, kRinseSeconds = 0.5f;
constexpr float kCarryBackSeconds = 0.25f;

// The bar's share of one unit of work, percent.
constexpr float kPerLeaf = 16.666f, kPerRub = 1.4f, kPerSpray = 0.39f, kPerBubble = 3.81f;

// --- Hints, points -----------------------------------------------------------

constexpr Vec2 kToolHintOffset{25, 25};
constexpr Vec2 kHairHintOffset{0, 150};
constexpr Vec2 kDustbinHintOffset{0, 70};
constexpr Vec2 kShowerHintFrom{804, 600};
constexpr float kPickArrowDelay = 0.3f, kToolHintDelay = 0.6f, kFingerRotation = 25;

// Repeats of the bubbles' wobble and the drops' trickle (all bits set: for ever in effect).
constexpr unsigned kForEver = 4294967295u;

// The pattern must hold exactly one %d. A name longer than 63 characters would be cut short, not
// overflow.
std::string numbered(const char* pattern, int n) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}

// The scene's picture files (the tools' are in kTools).
constexpr const char* kBackgroundFile = "HSV_Bg.png";
constexpr const char* kDustbinBackFile = "HSV_Dustbin_Back.png";
constexpr const char* kDustbinFrontFile = "HSV_Dustbin_Up.png";
constexpr const char* kHairBackFile = "HSV_Ch_Hair_Back.png";
constexpr const char* kBodyFile = "HSV_Character.png";
constexpr const char* kFrontHairFile = "HSV_Ch_Hair_1.png";
constexpr const char* kWetHairFile = "HSV_Ch_Hair_Water.png";
constexpr const char* kLeafFiles = "HSV_Ch_Leaf_%d.png";
constexpr const char* kPatchFiles = "HSV_Ch_Dirt_%d.png";
constexpr const char* kBubbleFile = "HSV_Soap_Bubble.png";
constexpr const char* kDropFile = "HSV_Drop.png";

// The parent keeps the sprite alive after addChild; the scene's raw pointers only borrow it, so
// callers add it before the returned reference goes.
RefPtr<Sprite> stretched(const std::string& file, Vec2 at) {
  auto sprite = Sprite::create(file);
  sprite->setPosition(at);
  sprite->setScale(POSX, POSY);
  return sprite;
}

float uniform01() { return Random::getInstance().uniform01(); }

}  // namespace

RefPtr<Scene> Hair_Style_View::createScene() { return Scene::createWithLayer<Hair_Style_View>(); }

// The names come from the constants the layout uses, and the bar's two from a default
// ProgressBarDef, of which addLayout changes only the positions. A picture added to the layout has
// to be added here too if it is to be listed.
std::vector<std::string> Hair_Style_View::pictureFiles() {
  std::vector<std::string> files{kBackgroundFile, kDustbinBackFile, kHairBackFile, kBodyFile, kFrontHairFile,
                                 kWetHairFile};
  for (int k = 1; k <= kLeafCount; ++k) files.push_back(numbered(kLeafFiles, k));
  for (int k = 1; k <= kPatchCount; ++k) files.push_back(numbered(kPatchFiles, k));
  for (const char* file : {kBubbleFile, kDropFile, kDustbinFrontFile}) files.emplace_back(file);
  for (const Tool& tool : kTools) files.emplace_back(tool.file);
  const ProgressBarDef bar;
  files.emplace_back(bar.back);
  files.emplace_back(bar.front);
  return files;
}

// Nothing is added unless beginFrame succeeds; on failure init returns false at once. The bin's
// slide ends 1.5 s after the opening (1 s wait, 0.5 s move), and its callback then puts the arrows
// on the leaves.
bool Hair_Style_View::init() {
  if (!beginFrame(kFrame)) return false;
  addLayout();
  // The dustbin comes in a second after the scene opens.
  runAction(Sequence::create(DelayTime::create(1), CallFunc::create([this] { Dustbin_Entry_Exit(0); })));
  endFrame(kFrame);
  return true;
}

// Everything goes in at z 0, so the order of adding is the order of drawing: background, back of
// the bin, child, front of the bin, tools, carry sprite. Moving a block changes what covers what.
void Hair_Style_View::addLayout() {
  auto bg = stretched(kBackgroundFile, designPoint(kCentre));
  addChild(bg, 0);
  background = bg.get();

  // The slide is in points, not scaled like the bin's place: the bin starts at 141 * POSX - 500,
  // and the later move by +500 lands it on 141 * POSX at any scale.
  const Vec2 binWaiting(kDustbin.x * POSX - kDustbinSlide, kDustbin.y * POSY);
  auto binBack = stretched(kDustbinBackFile, binWaiting);
  addChild(binBack, 0);
  dustbinBack = binBack.get();

  Character_Create();

  // Above the child: a leaf dropped into the bin lies behind its front.
  auto binFront = stretched(kDustbinFrontFile, binWaiting);
  addChild(binFront, 0);
  dustbinFront = binFront.get();

  for (const Tool& t : kTools) {
    auto tool = stretched(t.file, designPoint(t.waiting));
    addChild(tool, 0);
    this->*t.member = tool.get();
  }

  addCarrySprite();

  progress.create(this, 0,
                  ProgressBarDef{.out = designPoint(kProgressOut), .in = designPoint(kProgressIn)});
}

// Starts without a picture; Carry_Show gives it one at each pick-up. It is added after the tools,
// so the carried item is drawn over them.
void Hair_Style_View::addCarrySprite() {
  auto sprite = Sprite::create();
  sprite->setScale(POSX, POSY);
  addChild(sprite, 0);
  carry = sprite.get();
  for (const CarryParticles& p : kCarryParticles) {
    auto system = ParticleSystem::create(p.file);
    system->setPosition(p.position);
    // Grouped particles travel with the carry sprite instead of trailing behind where the finger
    // has been.
    system->setPositionType(ParticleSystem::PositionType::GROUPED);
    // Silent until Tool_Pick, or for the spray Spray_Wet, restarts the system.
    system->stopSystem();
    carry->addChild(system, p.z);
    this->*p.member = system.get();
  }
}

void Hair_Style_View::Character_Create() {
  // At the origin with the window's size: its space is the scene layer's own.
  auto layer = Layer::create();
  addChild(layer, 0);
  characterLayer = layer.get();

  // Takes the sprite into the layer first and only then hands out the plain pointer, as the
  // reference held by the parameter ends with the call.
  auto add = [this](RefPtr<Sprite> sprite) {
    characterLayer->addChild(sprite, 0);
    return sprite.get();
  };
  hairBack = add(stretched(kHairBackFile, designPoint(kHairBack)));
  body = add(stretched(kBodyFile, designPoint(kBody)));
  frontHair = add(stretched(kFrontHairFile, designPoint(kFrontHair)));
  auto wet = stretched(kWetHairFile, designPoint(kWetHair));
  wet->setScale(kWetHairScale * POSX, kWetHairScale * POSY);
  // This opacity is the measure of wetness: Spray_Wet raises it from 0 to 255 and Dryer_Dry takes
  // it down again.
  wet->setOpacity(0);
  wetHair = add(wet);

  // The patches are made inside the leaf loop, which works only while there are no more patches
  // than leaves (4 and 6); any further patch would stay null.
  for (int k = 1; k <= kLeafCount; ++k) {
    const size_t i = static_cast<size_t>(k - 1);
    leaves[i] = add(stretched(numbered(kLeafFiles, k), designPoint(kLeafPositions[i])));
    if (k <= kPatchCount)
      patches[i] = add(stretched(numbered(kPatchFiles, k), designPoint(kPatchPositions[i])));
  }
  addBubblesAndDrops();
}

void Hair_Style_View::addBubblesAndDrops() {
  for (int k = 1; k <= kBubbleCount; ++k) {
    const size_t i = static_cast<size_t>(k - 1);
    const Vec2 at = designPoint(kBubblePositions[i]);

    auto soap = Sprite::create(kBubbleFile);
    soap->setPosition(at);
    soap->setScale(0);
    // Visibility is the lathered mark that Shampoo_Lather tests. The wobble already runs while the
    // bubble is hidden.
    soap->setVisible(false);
    // Each bubble wobbles at its own pace; it only shows once lathered.
    const float d1 = 0.7f + 0.3f * uniform01();
    const float d2 = 0.7f + 0.3f * uniform01();
    soap->runAction(Sequence::create(
        ScaleTo::create(0.1f, 1.0f),
        Repeat::create(Sequence::create(ScaleTo::create(d1, 0.9f, 1.1f), ScaleTo::create(d2, 1.1f, 0.9f)), kForEver)));
    characterLayer->addChild(soap, 0);
    bubbles[i] = soap.get();

    auto water = Sprite::create(kDropFile);
    water->setPosition(at);
    water->setVisible(false);
    // A drop trickles down 15 points, shrinks away and starts again.
    const float trickle = 1 + uniform01();
    // The last move takes no time and undoes the 15 points, so each round ends where it began and
    // the drop does not creep down the hair.
    water->runAction(Repeat::create(Sequence::create(ScaleTo::create(0.2f, 1.0f), MoveBy::create(trickle, {0, -15}),
                                                     ScaleTo::create(0.2f, 0), MoveBy::create(0, {0, 15})),
                                    kForEver));
    characterLayer->addChild(water, 0);
    drops[i] = water.get();
  }
}

void Hair_Style_View::Tap_Sound() { AudioEngine::getInstance().playEffect("otherbutton.mp3"); }

// Null for the leaf step and after the dryer, when there is no tool to hold. The range check also
// guards the table index, and onTouchBegan relies on the null to ignore touches.
Sprite* Hair_Style_View::toolOf(int stepNumber) const {
  if (stepNumber < kTowelStep || stepNumber > kDryerStep) return nullptr;
  return this->*kTools[static_cast<size_t>(stepNumber)].member;
}

// --- The dustbin and the progress bar -----------------------------------------

void Hair_Style_View::Dustbin_Entry_Exit(int leave) {
  PanalCome_SOUND();
  if (leave == 0) {
    // Both halves move alike for 0.5 s, so the callback on the back half alone is enough to tell
    // that the whole bin has arrived.
    dustbinFront->runAction(EaseBackOut::create(MoveBy::create(0.5f, {kDustbinSlide, 0})));
    dustbinBack->runAction(Sequence::create(EaseBackOut::create(MoveBy::create(0.5f, {kDustbinSlide, 0})),
                                            CallFunc::create([this] { Tool_Pick_Indication(1); })));
    return;
  }
  // The full bin leaves with the leaves in it.
  auto away = [] { return EaseBackIn::create(MoveBy::create(0.5f, {-kDustbinSlide, 0})); };
  // Each call builds a new action, because a running action belongs to one node and cannot be
  // shared by the two halves and the leaves.
  dustbinFront->runAction(away());
  dustbinBack->runAction(away());
  for (Sprite* l : leaves) l->runAction(away());
}

void Hair_Style_View::Progres_BarCome() { progress.Come(); }

void Hair_Style_View::Progres_BarOut() { progress.Out(); }

// --- Hints ----------------------------------------------------------------------

void Hair_Style_View::Hide_All_Hints() {
  // A slot may be showing the finger or an arrow, depending on which hint used it last, so every
  // kind is hidden before another hint starts.
  for (int k = 1; k <= kCommonHint; ++k) {
    HSV_Hand[k]->HideHand();
    HSV_Hand[k]->HideArrow1();
    HSV_Hand[k]->HideRound1();
  }
}

// Hint 1 points at the leaves not yet in the bin, 2 at the bin, 3 at the patches not yet clean.
// Any other number just clears the hints. Finished items are skipped by their tag or opacity, so
// callers must update those first.
void Hair_Style_View::Tool_Pick_Indication(int hint) {
  Hide_All_Hints();
  if (hint == 1) {
    for (int k = 1; k <= kLeafCount; ++k)
      if (leaf(k)->getTag() != 0) HSV_Hand[k]->Arrow1Indi(leaf(k)->getPosition(), kPickArrowDelay, -1);
  } else if (hint == 2) {
    HSV_Hand[kCommonHint]->Arrow1Indi(dustbinBack->getPosition() + kDustbinHintOffset, kPickArrowDelay, -1);
  } else if (hint == 3) {
    for (int k = 1; k <= kPatchCount; ++k)
      if (patch(k)->getOpacity() != 0) HSV_Hand[k]->Arrow1Indi(patch(k)->getPosition(), kPickArrowDelay, -1);
  }
}

// Counts from 1, one more than the step: tool 1 is step 0, the towel. The towel gets an arrow; the
// others get a finger sliding from the tool to a point 150 above the wet hair's middle.
void Hair_Style_View::Tool_Indication(int tool) {
  Hide_All_Hints();
  Hand_Indication* hints = HSV_Hand[kCommonHint];
  const Vec2 onHair = wetHair->getPosition() + kHairHintOffset;
  switch (tool) {
    case 1:
      hints->Arrow1Indi(towel->getPosition() + kToolHintOffset, kToolHintDelay, -1);
      break;
    case 2:
    case 3:
    case 5:
      hints->OneWayMove(toolOf(tool - 1)->getPosition() + kToolHintOffset, onHair, kFingerRotation, kToolHintDelay,
                        1.0f, -1);
      break;
    case 4:
      // The shower rests with its middle at x = 1350, far to the right, so the finger starts from
      // a fixed point instead of the sprite's position.
      hints->OneWayMove(kShowerHintFrom, onHair, kFingerRotation, kToolHintDelay, 1.0f, -1);
      break;
    default:
      break;
  }
}

// --- Step changes ---------------------------------------------------------------

void Hair_Style_View::Tool_Entry_Exit(int next) {
  // A number without a row in kToolChanges is ignored before any sound or hint is touched.
  if (next < 0 || next >= static_cast<int>(std::size(kToolChanges))) return;
  AudioEngine::getInstance().stopEffect(effectHandle);
  PanalOut_SOUND();
  showerParticles->stopSystem();
  dryerParticles->stopSystem();
  shampooParticles->stopSystem();
  Hide_All_Hints();

  const ToolChange& change = kToolChanges[static_cast<size_t>(next)];
  // The shampoo left the carry sprite hanging by its top edge. The shower's grip is measured from
  // the middle, so the anchor has to go back before the next pick-up.
  if (next == kShowerStep) carry->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  // This branch reads carryTo without a check, so the last row must always have one.
  if (next == kFinished) {
    carry->runAction(Sequence::create(EaseBackOut::create(MoveTo::create(kToolMoveSeconds, *change.carryTo)),
                                      DelayTime::create(kBeforePush), CallFunc::create([] {
                                        Director::getInstance()->pushScene(Hair_Style_Popup::createScene());
                                      })));
    // Waits under the styling scene: it fires about a second after that scene pops.
    scheduleOnce([this](float dt) { View_Done(dt); }, "View_Done", kViewDoneAfterLastStep);
  } else if (change.carryTo) {
    carry->runAction(EaseBackOut::create(MoveTo::create(kToolMoveSeconds, *change.carryTo)));
  }
  // The finished tool's own sprite was hidden at the pick-up; what flies off is the carry sprite
  // with its picture.
  if (change.outgoing) (this->*change.outgoing)->setPosition(kToolParked);
  if (change.incoming) {
    Sprite* tool = this->*change.incoming;
    // Tool_Indication counts from 1. The hint waits for the end of the slide because it reads the
    // tool's position when it starts.
    const int hint = next + 1;
    tool->runAction(Sequence::create(DelayTime::create(change.incomingDelay),
                                     EaseBackOut::create(MoveTo::create(kToolMoveSeconds, change.incomingTo)),
                                     CallFunc::create([this, hint] { Tool_Indication(hint); })));
  }

  // No touch until the next tool has come in.
  Touch_Disable();
  // An enabling still pending from before would end the lock too early, so it is dropped before
  // the new one is set.
  cancelTouchEnable();
  scheduleTouchEnable(kStepInputLock);
}

// Clearing holding is what cuts the drag off: the finger is still down, but further moves do
// nothing and lifting it no longer calls Tool_Release, which would fly the finished tool back to
// its place.
void Hair_Style_View::Step_Done(int next) {
  Progres_BarOut();
  carry->setTag(next);
  holding = false;
}

// --- Picking up -------------------------------------------------------------------

void Hair_Style_View::Carry_Show(const char* file, Vec2 at) {
  // The position applies to the current anchor, and the sprite must be shown again because the
  // flight home or a binned leaf left it hidden.
  carry->setTexture(file);
  carry->setPosition(at);
  carry->setVisible(true);
}

void Hair_Style_View::Leaf_Pick(int k) {
  TAP_SOUND();
  leaf(k)->setVisible(false);
  Carry_Show(numbered(kLeafFiles, k).c_str(), touchPoint);
  // Leaf_Drop and Tool_Release find the hidden leaf through this number; its own position stays
  // unchanged, so it can be put back.
  pickedLeaf = k;
  Tool_Pick_Indication(2);
  Progres_BarCome();
  holding = true;
}

// Expects a tool step and a visible tool, as onTouchBegan has checked; toolOf's result is used
// here without a test for null.
void Hair_Style_View::Tool_Pick() {
  const int stepNumber = step();
  Sprite* tool = toolOf(stepNumber);
  TAP_SOUND();
  if (stepNumber == kTowelStep) {
    Progres_BarCome();
    tool->setVisible(false);
    Tool_Pick_Indication(3);
  } else {
    HSV_Hand[kCommonHint]->HideHand();
    Progres_BarCome();
    tool->setVisible(false);
  }
  const char* file = kTools[static_cast<size_t>(stepNumber)].file;
  switch (stepNumber) {
    case kShampooStep:
      Carry_Show(file, touchPoint);
      // The bottle hangs below the finger.
      carry->setAnchorPoint({0.5f, 1.0f});
      shampooParticles->resetSystem();
      break;
    case kShowerStep:
      // The finger at (500, 600) puts the shower's middle at (930, 270). onTouchMoved applies the
      // same grip, so the picture does not jump at the first move.
      Carry_Show(file, touchPoint + kShowerGrip);
      // A looping sound plays until it is stopped, so its handle is kept for Tool_Release and for
      // the end of the step.
      effectHandle = AudioEngine::getInstance().playEffect("HSV_Shower.mp3", true);
      showerParticles->resetSystem();
      break;
    case kDryerStep:
      Carry_Show(file, touchPoint);
      effectHandle = AudioEngine::getInstance().playEffect("hair_dryer.mp3", true);
      dryerParticles->resetSystem();
      break;
    default:
      Carry_Show(file, touchPoint);
      break;
  }
  holding = true;
}

// --- Working, one touch move at a time --------------------------------------------

bool Hair_Style_View::Carry_Meets(const Rect& zone) const { return carry->getBoundingBox().intersectsRect(zone); }

// The background serves as the clock: while its delay runs, the sound is not started again,
// however many moves arrive. Any other action put on the background would therefore silence the
// rubbing.
void Hair_Style_View::Rub_Sound(const char* sound, float seconds) {
  if (background->getNumberOfRunningActions() > 0) return;
  background->stopAllActions();
  background->runAction(DelayTime::create(seconds));
  effectHandle = AudioEngine::getInstance().playEffect(sound);
}

void Hair_Style_View::Leaf_Drop() {
  carry->setVisible(false);
  AudioEngine::getInstance().playEffect("Put_InTo_Dustbin.mp3");
  // The real leaf takes over from the carry sprite. It sits in the character layer, between the
  // bin's two halves, so it is seen falling inside.
  Sprite* binned = leaf(pickedLeaf);
  binned->setPosition(designPoint(kLeafDropStart));
  auto& random = Random::getInstance();
  const Vec2 landing(static_cast<float>(random.uniformInt(kLeafLandMinX, kLeafLandMaxX)),
                     static_cast<float>(random.uniformInt(kLeafLandMinY, kLeafLandMaxY)));
  binned->runAction(Spawn::create(RotateBy::create(kLeafTumbleSeconds, 360), MoveTo::create(kLeafFallSeconds, landing)));
  // Tag 0 means binned. It has to be set before Tool_Pick_Indication(1) below, or the arrow would
  // point at this leaf again.
  binned->setTag(0);
  binned->setVisible(true);
  holding = false;
  ++leavesBinned;
  // Six leaves make 6 x 16.666 = 99.996 %.
  progress.add(kPerLeaf);
  HSV_Hand[kCommonHint]->Particle(dustbinFront->getPosition(), 0, false);
  Tool_Pick_Indication(1);
  if (leavesBinned == kLeafCount) {
    Step_Done(kTowelStep);
    // The half second lets the last leaf finish its 0.2 s fall before the bin carries all the
    // leaves away; otherwise two moves would act on it at once.
    runAction(Sequence::create(DelayTime::create(0.5f), Spawn::create(CallFunc::create([this] { Dustbin_Entry_Exit(1); }),
                                                                      CallFunc::create([this] { Tool_Entry_Exit(0); }))));
  }
}

void Hair_Style_View::Towel_Rub() {
  for (int k = 1; k <= kPatchCount; ++k) {
    Sprite* mud = patch(k);
    // The finger itself must be on the patch, not just the towel's picture, and a patch already
    // clean is passed over so that its opacity cannot wrap below 0.
    if (!mud->getBoundingBox().containsPoint(touchPoint) || mud->getOpacity() == 0) continue;
    HSV_Hand[k]->HideArrow1();
    // 255 = 17 x 15: the patch is gone after exactly 17 rubs.
    mud->setOpacity(static_cast<uint8_t>(mud->getOpacity() - kPatchStep));
    // Four patches of 17 rubs each give 68 x 1.4 = 95.2 %.
    progress.add(kPerRub);
    if (mud->getOpacity() == 0) HSV_Hand[kCommonHint]->Particle(mud->getPosition(), 0, false);
    bool allClean = true;
    for (Sprite* p : patches) allClean = allClean && p->getOpacity() == 0;
    if (allClean) {
      Step_Done(kSprayStep);
      // Put off by an action so that a rub sound started at the end of this same call already has
      // its handle stored when Tool_Entry_Exit stops it.
      runAction(Sequence::create(DelayTime::create(0), CallFunc::create([this] { Tool_Entry_Exit(1); })));
    }
    // One move rubs one patch, even where two overlap.
    break;
  }
  if (Carry_Meets(kTowelZone)) Rub_Sound("MP_towel_rub.mp3", kTowelSoundSeconds);
}

void Hair_Style_View::Spray_Wet() {
  const bool onHair = Carry_Meets(kSprayZone);
  if (onHair && wetHair->getOpacity() != kFullyWet) {
    // One level per move over the hair: 255 moves wet it fully, and 255 x 0.39 fills 99.45 % of
    // the bar.
    wetHair->setOpacity(static_cast<uint8_t>(wetHair->getOpacity() + 1));
    progress.add(kPerSpray);
    if (wetHair->getOpacity() == kFullyWet) {
      HSV_Hand[kCommonHint]->Particle(wetHair->getPosition(), 0, false);
      Step_Done(kShampooStep);
      runAction(Sequence::create(DelayTime::create(0), CallFunc::create([this] { Tool_Entry_Exit(2); })));
    }
  }
  // Rub_Sound makes the same test, but it is needed here too, so that the particles restart
  // together with the sound and not at every move.
  if (onHair && background->getNumberOfRunningActions() == 0) {
    Rub_Sound("Spray.mp3", kSpraySoundSeconds);
    sprayParticles->resetSystem();
  }
}

void Hair_Style_View::Shampoo_Lather() {
  if (Carry_Meets(kShampooZone)) Rub_Sound("Soap_Rub.mp3", kShampooSoundSeconds);
  // The foam comes out at the bottle's top right corner.
  const Rect box = carry->getBoundingBox();
  // With the box's top right corner at (500, 300) the foam spot runs from (480, 275) to (510,
  // 305).
  const Rect hotSpot(box.getMaxX() - 20, box.getMaxY() - 25, kSpot.width, kSpot.height);
  for (Sprite* soap : bubbles) {
    const Rect b = soap->getBoundingBox();
    // A fixed 30 x 30 square round the bubble's middle, since its own box swells and shrinks with
    // the wobble.
    const Rect spot(b.getMidX() - kSpot.width / 2, b.getMidY() - kSpot.height / 2, kSpot.width, kSpot.height);
    if (soap->isVisible() || !spot.intersectsRect(hotSpot)) continue;
    soap->setVisible(true);
    // This count runs on through lathering, rinsing and drying without a reset, so kLathered,
    // kRinsed and kDried are running totals, each higher than the one before.
    ++washCount;
    progress.add(kPerBubble);
    if (washCount == kLathered) {
      shampooParticles->stopSystem();
      HSV_Hand[kCommonHint]->Particle(wetHair->getPosition(), 0, false);
      Step_Done(kShowerStep);
      Tool_Entry_Exit(3);
    }
    // At most one bubble per move, so a fast stroke does not lather the whole head at once.
    return;
  }
}

void Hair_Style_View::Shower_Rinse() {
  const Rect box = carry->getBoundingBox();
  const Rect water(box.getMinX() - 100, box.getMidY() - 200, 300, box.getMaxY() - 100);
  // While the shower is held too far to the right its water does not count.
  if (carry->getPositionX() > kShowerRinseMaxX) return;
  for (int k = 1; k <= kBubbleCount; ++k) {
    Sprite* soap = bubble(k);
    if (!water.containsPoint(soap->getPosition()) || soap->getOpacity() != kNotRinsed) continue;
    // The fade starts only with a later update, and more moves can come before that. Dropping to
    // 254 at once keeps the same bubble from being counted twice.
    soap->setOpacity(kRinsedMark);
    drop(k)->setVisible(true);
    soap->runAction(Spawn::create(MoveBy::create(kRinseSeconds, {0, kRinseFall}), FadeOut::create(kRinseSeconds)));
    progress.add(kPerBubble);
    ++washCount;
    if (washCount == kRinsed) {
      showerParticles->stopSystem();
      AudioEngine::getInstance().stopEffect(effectHandle);
      HSV_Hand[kCommonHint]->Particle(wetHair->getPosition(), 0, false);
      Step_Done(kDryerStep);
      Tool_Entry_Exit(4);
    }
    return;
  }
}

void Hair_Style_View::Dryer_Dry() {
  // The warm air: a thin strip just past the nozzle.
  const Rect box = carry->getBoundingBox();
  // The strip is 80 wide and 10 high: it reaches 70 past the picture's left edge and 10 into it.
  const Rect air(box.getMinX() - 70, box.getMidY(), 80, 10);
  for (Sprite* water : drops) {
    if (!water->isVisible() || !air.containsPoint(water->getPosition())) continue;
    // Ends the endless trickle, which would otherwise go on unseen. Hiding the drop also takes it
    // out of this loop.
    water->stopAllActions();
    water->setVisible(false);
    // 25 drops take off 250 of the 255, so a faint 5 would remain; hiding the wet hair at the end
    // removes that rest.
    wetHair->setOpacity(static_cast<uint8_t>(wetHair->getOpacity() - kDryStep));
    progress.add(kPerBubble);
    ++washCount;
    if (washCount == kDried) {
      wetHair->setVisible(false);
      dryerParticles->stopSystem();
      AudioEngine::getInstance().stopEffect(effectHandle);
      HSV_Hand[kCommonHint]->Particle(wetHair->getPosition(), 0, false);
      Step_Done(kFinished);
      Tool_Entry_Exit(5);
    }
    return;
  }
}

// --- Putting down ---------------------------------------------------------------

void Hair_Style_View::Tool_Release() {
  // The handle may belong to a looping tool or to the last rub; either way the sound ends with the
  // grip.
  AudioEngine::getInstance().stopEffect(effectHandle);
  PanalOut_SOUND();
  const int stepNumber = step();
  Sprite* home = nullptr;
  switch (stepNumber) {
    case kLeafStep:
      Tool_Pick_Indication(1);
      home = leaf(pickedLeaf);
      break;
    case kShampooStep:
      shampooParticles->stopSystem();
      break;
    case kShowerStep:
      showerParticles->stopSystem();
      break;
    case kDryerStep:
      dryerParticles->stopSystem();
      break;
    default:
      break;
  }
  if (stepNumber != kLeafStep) {
    // The tool goes back with its work kept, so the hint for the same step, numbered one higher,
    // is shown again.
    Tool_Indication(stepNumber + 1);
    home = toolOf(stepNumber);
  }
  holding = false;
  if (!home) return;
  // Lands where the item is drawn, also when the carry sprite hangs from another anchor.
  const Size size = carry->getContentSize();
  // For the shampoo, anchored at (0.5, 1), the shift is half the drawn height upwards; for an item
  // held by its middle it is zero.
  const Vec2 anchorShift((carry->getAnchorPoint().x - 0.5f) * size.width * carry->getScaleX(),
                         (carry->getAnchorPoint().y - 0.5f) * size.height * carry->getScaleY());
  // The item reappears only once the carry sprite has landed and hidden, so the two are not seen
  // together. While this runs, onTouchBegan refuses a new pick-up.
  carry->runAction(Sequence::create(MoveTo::create(kCarryBackSeconds, home->getPosition() + anchorShift),
                                    Hide::create(), CallFunc::create([home] { home->setVisible(true); })));
}

// --- Completion -----------------------------------------------------------------

void Hair_Style_View::View_Done(float) {
  // The child now wears the finished front hair. The step stays kFinished, for which toolOf gives
  // null, so touches switched on again below pick nothing up here.
  frontHair->setTexture("HSV_Ch_Hair_2.png");
  HSV_Hand[kCommonHint]->Particle(frontHair->getPosition() + Vec2(0, 50), 0, false);
  HSV_Hand[kCommonHint]->Particle(kCentre, 2, true);
  HSV_Setting->Level_Complatestn();
  Touch_Enable();
}

// --- Touches --------------------------------------------------------------------

bool Hair_Style_View::onTouchBegan(Touch* touch, Event*) {
  touchPoint = convertToNodeSpace(touch->getLocation());
  // Still flying back or away: the hand must wait.
  if (carry->getNumberOfRunningActions() > 0) return true;
  // The first leaf under the finger wins when several overlap. Tag -1 is a leaf still in the hair;
  // a binned one is visible too, and its tag is what keeps it from being taken out again.
  if (step() == kLeafStep && !holding) {
    for (int k = 1; k <= kLeafCount; ++k) {
      Sprite* l = leaf(k);
      if (l->getBoundingBox().containsPoint(touchPoint) && l->isVisible() && l->getTag() == -1) {
        Leaf_Pick(k);
        break;
      }
    }
  }
  Sprite* tool = toolOf(step());
  if (tool && !holding && tool->isVisible() && tool->getBoundingBox().containsPoint(touchPoint)) Tool_Pick();
  // The touch is claimed even when nothing was picked up; the moves that follow then end at the
  // holding test.
  return true;
}

void Hair_Style_View::onTouchMoved(Touch* touch, Event*) {
  touchPoint = convertToNodeSpace(touch->getLocation());
  if (!holding) return;
  if (step() == kShowerStep) {
    Vec2 at = touchPoint + kShowerGrip;
    // Stops the shower's middle from going further left than kShowerMinX, however far the finger
    // goes.
    if (at.x < kShowerMinX) at.x = kShowerMinX;
    carry->setPosition(at);
  } else {
    carry->setPosition(touchPoint);
  }
  // Comes after the carry sprite has been placed, because the workers test its box. The step is
  // read once, so a worker that ends its step does not set off the next one within the same move.
  switch (step()) {
    case kLeafStep:
      if (carry->getBoundingBox().intersectsRect(dustbinFront->getBoundingBox())) Leaf_Drop();
      break;
    case kTowelStep:
      Towel_Rub();
      break;
    case kSprayStep:
      Spray_Wet();
      break;
    case kShampooStep:
      Shampoo_Lather();
      break;
    case kShowerStep:
      Shower_Rinse();
      break;
    case kDryerStep:
      Dryer_Dry();
      break;
    default:
      break;
  }
}

void Hair_Style_View::onTouchEnded(Touch* touch, Event*) {
  touchPoint = convertToNodeSpace(touch->getLocation());
  // Holding is already false when the work ended during the drag, and then nothing is put back.
  if (holding) Tool_Release();
}
