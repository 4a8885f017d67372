/*
 * Plays a vehicle wash in four steps: a sponge makes bubbles appear, a shower turns them into
 * drips, a towel wipes the drips away and a polisher rubs out the scratches. The tag of the carry
 * sprite is the step number, and touches are routed by it: onTouchBegan picks up the step's tool,
 * onTouchMoved works it on at most one target per move, onTouchEnded sends it home. What is
 * already done is kept in the sprites themselves (visible or not, opacity) and in one running
 * counter, washCount_. The last target of a step calls Step_Complete, which moves the tag on and,
 * through the scheduler, has Tool_Entry_Exit bring in the next tool.
 */
#include "Outer_Cleaning_Room.h"

#include <cmath>

#include "Cleaning_Common.h"
#include "SoundCues.h"
#include "stage/random.h"

using namespace stage;
using cleaning::design;
using cleaning::numbered;

// Null until the frame set up through kFrame fills it, so no hint may be called before beginFrame.
// Elements 1..4 are used here.
Hand_Indication* OCR_Hand[10] = {};
CG_Setting_Panal* OCR_Setting = nullptr;

namespace {

// Input opens through the sponge's arrival (Tool_Entry_Exit(0), 1.7 s), not through the frame.
const LevelFrame kFrame{
    .hands = OCR_Hand, .handCount = 4, .handZ = 10, .panel = &OCR_Setting, .panelZ = 10, .panelFirst = true,
    .touchEnableAfter = std::nullopt, .tag = 1200, .adFrame = true};

// Hint layers 1..3 carry the arrows on the scratches; 4 the tool hints and the bursts.
constexpr int kToolHint = 4;
// hideAllHints calls into every layer up to this one without a null check, so it must not exceed
// kFrame.handCount.
constexpr int kHintLayers = 4;

// Design points.
constexpr Vec2 kShadow{434, 141};
constexpr std::array<Vec2, 3> kParts{{{379, 371}, {458, 322}, {216, 167}}};
constexpr std::array<Vec2, 3> kPartSparkles{{{379, 430}, {415, 300}, {216, 167}}};
constexpr Vec2 kDust{381, 298};
constexpr std::array<Vec2, 3> kScratchPlaces{{{401, 307}, {100, 266}, {638, 305}}};
constexpr Vec2 kCompletionSparkle{415, 300};
constexpr std::array<Vec2, Outer_Cleaning_Room::kBubbles> kBubblePositions{{
    {108, 389}, {94, 312},  {97, 255},  {102, 218}, {137, 385}, {140, 334}, {147, 288}, {174, 389}, {213, 396},
    {239, 402}, {259, 404}, {292, 406}, {321, 407}, {352, 404}, {381, 403}, {417, 408}, {449, 409}, {477, 408},
    {506, 415}, {548, 273}, {534, 413}, {571, 413}, {596, 409}, {614, 390}, {627, 370}, {648, 344}, {667, 311},
    {682, 280}, {697, 246}, {187, 340}, {218, 326}, {256, 340}, {282, 336}, {314, 332}, {342, 329}, {382, 337},
    {416, 338}, {448, 330}, {480, 335}, {511, 330}, {550, 340}, {573, 322}, {592, 292}, {603, 278}, {614, 260},
    {630, 228}, {655, 210}, {678, 204}, {133, 210}, {154, 203}, {203, 205}, {206, 200}, {213, 174}, {233, 167},
    {254, 172}, {292, 207}, {312, 202}, {339, 198}, {375, 202}, {405, 198}, {445, 203}, {475, 193}, {512, 196},
    {543, 195}, {573, 198}, {607, 197}, {180, 273}, {217, 273}, {243, 262}, {273, 267}, {293, 262}, {331, 272},
    {362, 264}, {391, 263}, {417, 264}, {444, 258}, {478, 268}, {506, 261},
}};

// Tools: their pictures, where they wait (design) and where they come in (points).
const char* const kToolFiles[4] = {"OCR_Sponge.png", "OCR_Shower.png", "OCR_Towel.png", "OCR_Polisher.png"};
constexpr std::array<Vec2, 4> kToolWaits{{{1200, 253}, {1804, 253}, {1200, 253}, {1200, 253}}};
constexpr Vec2 kToolReady{804, 253};
constexpr Vec2 kShowerReady{1550, 253};
constexpr Vec2 kCarryAway{1300, 253}, kCarryFarAway{1804, 253};
constexpr Vec2 kParked{100000000, 100000000};
constexpr Vec2 kToolAnchor{0.5f, 0};
constexpr float kToolSlide = 0.5f, kToolWait = 1;
// Counted from the start of a tool change. The slowest arrival takes kToolWait + kToolSlide = 1 +
// 0.5 = 1.5 s, so a tool is at rest 0.2 s before it can be touched. Longer slides need a longer
// lock.
constexpr float kInputLock = 1.7f;
// The carry sprite's particles, in its own space (points).
constexpr Vec2 kShowerSprayAt{40, 45}, kSoapFoamAt{50, 70};

// Bubbles swell in 0.1 s, then wobble for ever; drips run down 15 points and back.
constexpr float kBubbleGrow = 0.1f;
constexpr float kWobbleBase = 0.7f, kWobbleSpread = 0.3f;
constexpr float kDripGrow = 0.2f, kDripFall = 15;
constexpr float kRinseDrop = 70, kRinseSeconds = 0.5f;
// The sponge and the towel work on a small square or box around their middle (points).
constexpr float kSpongeSquare = 30;
constexpr Size kTowelCloth{60, 40};
constexpr float kTowelClothBelowMiddle = 25;

// Each wash move's share of the bar; the dust fades 2.55 per rinsed bubble; scratches 3 per rub.
constexpr double kWashPercent = 1.23, kPolishPercent = 0.39;
constexpr double kDustPerRinse = 2.55;
constexpr int kScratchStep = 3;
constexpr int kBubblesMade = 78, kBubblesRinsed = 156, kDripsDried = 234;

// Hints.
constexpr Vec2 kHintTarget{304, 338};
constexpr Vec2 kShowerHintFrom{886, 259};
constexpr Vec2 kHintFromTool{-15, 0};
constexpr Vec2 kPolisherTap{-15, 10};
constexpr float kHintRotation = 45, kHintDelay = 0.6f, kHintScale = 1.0f;
constexpr float kTapDelay = 0.2f;
constexpr float kArrowDelay = 0.3f;

void addPercent(Progress_Bar& bar, double percent) {
  if (bar.bar) bar.bar->setPercentage(static_cast<float>(static_cast<double>(bar.bar->getPercentage()) + percent));
}

Rect squareAround(Vec2 centre, float side) { return {centre.x - side / 2, centre.y - side / 2, side, side}; }

// Not the same as getPosition() for a tool: its anchor is at the middle of its lower edge, so its
// centre lies half a height above the finger.
Vec2 boxCentre(const Node* node) {
  const Rect box = node->getBoundingBox();
  return {box.getMidX(), box.getMidY()};
}

}  // namespace

RefPtr<Scene> Outer_Cleaning_Room::createScene() { return Scene::createWithLayer<Outer_Cleaning_Room>(); }

// The order matters: Tool_Entry_Exit(0) uses the hint layers, the tools and both particle systems
// of the carry sprite, so it comes after they are made.
bool Outer_Cleaning_Room::init() {
  if (!beginFrame(kFrame)) return false;

  auto bg = Sprite::create("OCR_Bg.png");
  bg->setPosition(winSize().width / 2, winSize().height / 2);
  bg->setScale(POSX, POSY);
  addChild(bg, 0);
  background = bg.get();
  shadow = cleaning::addSprite(this, "OCR_Bus_Shadow.png", kShadow);

  addVan();
  progressBar.create(this, 0, {.out = design(512, 1000), .in = design(512, 600)});
  addTools();

  // Starts without a picture; Pick_Tool gives it that of the tool in hand. No tag is set here, so
  // the first step is the tag a new sprite has, and that must equal kStepSponge.
  auto held = Sprite::create();
  held->setScale(POSX, POSY);
  addChild(held, 2);
  carry = held.get();
  showerSpray = cleaning::addParticles(carry, "OCR_Shower_Particle.plist", kShowerSprayAt, -1);
  soapFoam = cleaning::addParticles(carry, "OCR_Soap_Particle.plist", kSoapFoamAt);

  Bubble_Create();
  Main_Layer_Create();
  Side_Layer_Create();

  completionSparkle = cleaning::addParticles(this, "OCR_Particle_2.plist", design(kCompletionSparkle), 3);
  completionSparkle->setPositionType(ParticleSystem::PositionType::FREE);
  completionSparkle->setScale(POSX, POSY);

  setScaleX(IPHONESCALE);
  Tool_Entry_Exit(0);
  endFrame(kFrame);
  return true;
}

void Outer_Cleaning_Room::addVan() {
  const Vec2 centre(winSize().width / 2, winSize().height / 2);
  for (int g = 1; g <= kGroups; ++g) {
    const size_t n = static_cast<size_t>(g - 1);
    auto piece = Sprite::create(numbered("OCR_Use_%d_1.png", g));
    piece->setPosition(centre);
    piece->setScale(POSX, POSY);
    addChild(piece, 0);
    parts[n] = piece.get();
    auto sparkle = ParticleSystem::create(numbered("OCR_Particle_%d.plist", g));
    sparkle->setPosition(centre);
    sparkle->setScale(POSX, POSY);
    sparkle->stopSystem();
    addChild(sparkle, 0);
    partSparkles[n] = sparkle.get();
  }
  // The windows and roof sit on the body.
  reorderChild(parts[0], 1);
  reorderChild(partSparkles[0], 1);
  for (size_t n = 0; n < parts.size(); ++n) {
    parts[n]->setPosition(design(kParts[n]));
    partSparkles[n]->setPosition(design(kPartSparkles[n]));
  }
  // Added after the reordering above, so that among children of the same z the dust lies over the
  // first part and the scratches over the dust.
  dust = cleaning::addSprite(this, "OCR_Dust.png", kDust, 1);
  for (int k = 1; k <= kScratches; ++k)
    scratches[static_cast<size_t>(k - 1)] =
        cleaning::addSprite(this, numbered("OCR_Scretch_%d.png", k), kScratchPlaces[static_cast<size_t>(k - 1)], 1);
}

void Outer_Cleaning_Room::addTools() {
  for (size_t k = 0; k < tools.size(); ++k) {
    tools[k] = cleaning::addSprite(this, kToolFiles[k], kToolWaits[k]);
    tools[k]->setAnchorPoint(kToolAnchor);
  }
}

// Makes every bubble and its drip in advance, hidden but with their actions already started. The
// wash steps only switch visibility, so a bubble shows up at whatever point of its wobble it has
// reached. Bubble i and drip i share a place and an index, which Shower_Move relies on.
void Outer_Cleaning_Room::Bubble_Create() {
  Random& random = Random::getInstance();
  for (int i = 1; i <= kBubbles; ++i) {
    const size_t n = static_cast<size_t>(i - 1);
    auto foam = Sprite::create("OCR_Sponge_bubble.png");
    foam->setPosition(design(kBubblePositions[n]));
    foam->setScale(0);
    foam->setVisible(false);
    addChild(foam, 1);
    const float t1 = kWobbleBase + kWobbleSpread * random.uniform01();
    const float t2 = kWobbleBase + kWobbleSpread * random.uniform01();
    // An endless action cannot be a step of a Sequence, so the callback below starts it once the
    // swelling is over. The random times, 0.7 to 1 s each way, keep the bubbles out of step.
    auto wobble = RepeatForever::create(Sequence::create(ScaleTo::create(t1, 0.9f, 1.1f), ScaleTo::create(t2, 1.1f, 0.9f)));
    foam->runAction(Sequence::create(ScaleTo::create(kBubbleGrow, 1),
                                     CallFuncN::create([wobble](Node* n) { n->runAction(wobble); })));
    bubbles[n] = foam.get();

    auto drop = Sprite::create("HSV_Drop.png");
    drop->setPosition(foam->getPosition());
    drop->setVisible(false);
    addChild(drop, 1);
    const float fall = 1 + random.uniform01();
    // Grow, run down, shrink to nothing, then jump back up in no time while the drop has no size,
    // so the jump is not seen.
    drop->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(kDripGrow, 1),
                                                           MoveBy::create(fall, {0, -kDripFall}),
                                                           ScaleTo::create(kDripGrow, 0), MoveBy::create(0, {0, kDripFall}))));
    drips[n] = drop.get();
  }
}

void Outer_Cleaning_Room::Tap_Sound() { AudioEngine::getInstance().playEffect("otherbutton.mp3"); }

void Outer_Cleaning_Room::Progres_BarCome() { progressBar.Come(); }
void Outer_Cleaning_Room::Progres_BarOut() { progressBar.Out(); }

// --- Hints -------------------------------------------------------------------

void Outer_Cleaning_Room::hideAllHints() {
  for (int k = 1; k <= kHintLayers; ++k) {
    OCR_Hand[k]->HideHand();
    OCR_Hand[k]->HideArrow1();
    OCR_Hand[k]->HideRound1();
  }
}

// Reads the tool's current position, so it must be called when the tool is at rest. The shower's
// hand starts from a fixed point instead of the tool's anchor.
void Outer_Cleaning_Room::Tool_Indication(int k) {
  hideAllHints();
  Hand_Indication* hints = OCR_Hand[kToolHint];
  switch (k) {
    case 1:
    case 3:
      hints->OneWayMove(tool(k)->getPosition() + kHintFromTool, design(kHintTarget), kHintRotation, kHintDelay,
                        kHintScale, -1);
      break;
    case 2:
      hints->OneWayMove(design(kShowerHintFrom), design(kHintTarget), kHintRotation, kHintDelay, kHintScale, -1);
      break;
    case 4: hints->TapEffect(tool(4)->getPosition() + kPolisherTap, kTapDelay, kHintScale, -1, 0); break;
    default: break;
  }
}

// Hint 1 puts an arrow on each scratch that is still visible, using the layer with the scratch's
// number; any other value just clears the hints.
void Outer_Cleaning_Room::Tool_Pick_Indication(int hint) {
  hideAllHints();
  if (hint != 1) return;
  for (int k = 1; k <= kScratches; ++k)
    if (scratch(k)->getOpacity() != 0) OCR_Hand[k]->Arrow1Indi(scratch(k)->getPosition(), kArrowDelay, -1);
}

// --- Wash steps --------------------------------------------------------------

Rect Outer_Cleaning_Room::jetBox() const {
  // The jet leaves the shower to the left: the box ends at the sprite's left edge and rises from
  // its middle height.
  const Rect box = carry->getBoundingBox();
  return {box.getMinX() - kJetReach, box.getMidY(), kJetReach, kJetHeight};
}

Rect Outer_Cleaning_Room::towelBox() const {
  const Rect box = carry->getBoundingBox();
  // With the towel's middle at (400, 300) the cloth covers x 370 to 430 and y 275 to 315.
  return {box.getMidX() - kTowelCloth.width / 2, box.getMidY() - kTowelClothBelowMiddle, kTowelCloth.width,
          kTowelCloth.height};
}

// The shower has no case: its looping sound starts in Pick_Tool and runs until Release or
// Tool_Entry_Exit stops it.
void Outer_Cleaning_Room::Rub_Cool_Down() {
  switch (step()) {
    case kStepSponge: cleaning::Rub_Sound(background, "Soap_Rub.mp3", 1.28f, effectHandle_, soapFoam); break;
    case kStepTowel:
    case kStepPolisher: cleaning::Rub_Sound(background, "MP_towel_rub.mp3", 0.79f, effectHandle_); break;
    default: break;
  }
}

// Clearing carrying_ makes further moves of the same finger do nothing and keeps onTouchEnded from
// flying the finished tool home; it slides off the screen instead.
void Outer_Cleaning_Room::Step_Complete(int next) {
  Progres_BarOut();
  completionSparkle->resetSystem();
  AudioEngine::getInstance().playEffect("particle_ToolComplete.mp3");
  Appriciation();
  carry->setTag(next);
  carrying_ = false;
  // Steps count from -1 and tool changes from 0, hence the + 1: finishing the sponge passes
  // kStepShower and so asks for change 1, which brings in tool 2.
  scheduleOnce([this, next](float) { Tool_Entry_Exit(next + 1); }, "Tool_Entry_Exit", 0);
}

void Outer_Cleaning_Room::Sponge_Move() {
  if (carry->getBoundingBox().intersectsRect(kVehicle)) Rub_Cool_Down();
  // Each move foams at most one more bubble.
  const Rect sponge = squareAround(boxCentre(carry), kSpongeSquare);
  // Two squares of side 30 overlap when their centres are less than 30 points apart both across
  // and up. A fixed square is used because the bubble's own box changes with its wobble. Being
  // visible marks a bubble as made, so none counts twice.
  for (Sprite* foam : bubbles) {
    if (foam->isVisible() || !squareAround(boxCentre(foam), kSpongeSquare).intersectsRect(sponge)) continue;
    foam->setVisible(true);
    ++washCount_;
    addPercent(progressBar, kWashPercent);
    if (washCount_ == kBubblesMade) Step_Complete(kStepShower);
    return;
  }
}

void Outer_Cleaning_Room::Shower_Move() {
  const Rect jet = jetBox();
  for (int i = 1; i <= kBubbles; ++i) {
    Sprite* foam = bubble(i);
    // Full opacity means not yet rinsed. Setting 254 at once, before the fade has begun, stops the
    // next move from rinsing and counting the same bubble again.
    if (!jet.containsPoint(foam->getPosition()) || foam->getOpacity() != 255) continue;
    // 254: rinsed.
    foam->setOpacity(254);
    drip(i)->setVisible(true);
    foam->runAction(Spawn::create(MoveBy::create(kRinseSeconds, {0, -kRinseDrop}), FadeOut::create(kRinseSeconds)));
    addPercent(progressBar, kWashPercent);
    // The lower bound of 0 comes before the cast, since a negative value would not fit an unsigned
    // byte.
    dust->setOpacity(static_cast<uint8_t>(std::max(0.0, std::floor(dust->getOpacity() - kDustPerRinse))));
    ++washCount_;
    if (washCount_ == kBubblesRinsed) Step_Complete(kStepTowel);
    return;
  }
}

void Outer_Cleaning_Room::Towel_Move() {
  if (carry->getBoundingBox().intersectsRect(kVehicle)) Rub_Cool_Down();
  const Rect cloth = towelBox();
  for (Sprite* drop : drips) {
    // Tests where the drop is at this moment, which may be up to 15 points below its bubble's
    // place.
    if (!drop->isVisible() || !cloth.containsPoint(drop->getPosition())) continue;
    // The drip's action is endless and would go on running on the hidden sprite.
    drop->stopAllActions();
    drop->setVisible(false);
    addPercent(progressBar, kWashPercent);
    ++washCount_;
    if (washCount_ == kDripsDried) Step_Complete(kStepPolisher);
    return;
  }
}

// Works on the lowest-numbered scratch under the polisher that is not yet gone, so where two
// overlap the first is finished before the second starts to fade.
void Outer_Cleaning_Room::Scretcher_Move() {
  const Rect box = carry->getBoundingBox();
  int k = 1;
  while (k <= kScratches && (scratch(k)->getOpacity() == 0 || !box.intersectsRect(scratch(k)->getBoundingBox()))) ++k;
  if (k > kScratches) return;
  Rub_Cool_Down();
  OCR_Hand[k]->HideArrow1();
  scratch(k)->setOpacity(static_cast<uint8_t>(std::max(0, scratch(k)->getOpacity() - kScratchStep)));
  Scretcher_Done(k);
  addPercent(progressBar, kPolishPercent);
}

void Outer_Cleaning_Room::Scretcher_Done(int k) {
  if (k < 1 || k > kScratches) return;
  // A rest of 1 or 2, less than one rub, counts as gone. Scretcher_Move passes only scratches that
  // were still visible, so the burst plays once for each.
  if (scratch(k)->getOpacity() <= 2) {
    scratch(k)->setOpacity(0);
    OCR_Hand[kToolHint]->Particle(scratch(k)->getPosition(), 0, false);
  }
  for (Sprite* s : scratches)
    if (s->getOpacity() != 0) return;
  for (Sprite* s : scratches) s->setOpacity(0);
  Step_Complete(kStepWashed);
}

// Silences the old tool, sends the carry sprite off with it and slides in tool next + 1; 4 brings
// in the main layer instead. It also opens the scene with 0, when there is nothing to send off.
void Outer_Cleaning_Room::Tool_Entry_Exit(int next) {
  AudioEngine::getInstance().stopEffect(effectHandle_);
  PanalOut_SOUND();
  soapFoam->stopSystem();
  showerSpray->stopSystem();
  hideAllHints();

  auto slideIn = [this](int k, Vec2 to, float wait) {
    // The hint waits for the end of the slide because Tool_Indication takes its start from the
    // tool's position.
    tool(k)->runAction(Sequence::create(DelayTime::create(wait), EaseBackOut::create(MoveTo::create(kToolSlide, to)),
                                        CallFunc::create([this, k] { Tool_Indication(k); })));
  };
  auto carryTo = [this](Vec2 to) { carry->runAction(EaseBackOut::create(MoveTo::create(kToolSlide, to))); };
  switch (next) {
    case 0: slideIn(1, kToolReady, 0); break;
    case 1:
      carryTo(kCarryAway);
      slideIn(2, kShowerReady, kToolWait);
      tool(1)->setPosition(kParked);
      break;
    case 2:
      carryTo(kCarryFarAway);
      slideIn(3, kToolReady, 0);
      tool(2)->setPosition(kParked);
      break;
    case 3:
      carryTo(kCarryAway);
      slideIn(4, kToolReady, kToolWait);
      tool(3)->setPosition(kParked);
      break;
    case 4:
      carryTo(kCarryAway);
      tool(4)->setPosition(kParked);
      Main_Layer_Entry_Exit(1);
      break;
    default: break;
  }
  // Applies to the opening call too. As the frame itself sets no time for enabling touches, this
  // is what first opens the input.
  Touch_Disable();
  scheduleTouchEnable(kInputLock);
}

// Only the current step's tool can be taken. The real tool is hidden but stays in its place, and
// the carry sprite takes over its picture.
bool Outer_Cleaning_Room::Pick_Tool() {
  if (carrying_) return false;
  const int s = step();
  if (s < kStepSponge || s > kStepPolisher) return false;
  // Steps run from -1 and tools from 1, so step -1 takes tool 1 and step 2 takes tool 4.
  const int k = s + 2;
  Sprite* held = tool(k);
  if (!held->getBoundingBox().containsPoint(touchPoint) || !held->isVisible()) return false;
  Vec2 at = touchPoint;
  switch (s) {
    case kStepSponge: carry->setTexture("OCR_Sponge.png"); break;
    case kStepShower:
      // Holds the shower to the right of the finger; onTouchMoved adds the same offset, so it does
      // not jump on the first move.
      at.x += kShowerGrip;
      carry->setTexture("OCR_Shower.png");
      showerSpray->resetSystem();
      effectHandle_ = AudioEngine::getInstance().playEffect("HSV_Shower.mp3", true);
      break;
    case kStepTowel: carry->setTexture("OCR_Towel.png"); break;
    case kStepPolisher:
      // Clears all hints before it sets the arrows. The HideHand further down takes away only the
      // hand, so the arrows stay.
      Tool_Pick_Indication(1);
      carry->setTexture("OCR_Polisher_1.png");
      break;
    default: break;
  }
  carry->setPosition(at);
  TAP_SOUND();
  OCR_Hand[kToolHint]->HideHand();
  Progres_BarCome();
  held->setVisible(false);
  carry->setAnchorPoint(kToolAnchor);
  carry->setVisible(true);
  carrying_ = true;
  return true;
}

void Outer_Cleaning_Room::Release() {
  AudioEngine::getInstance().stopEffect(effectHandle_);
  PanalOut_SOUND();
  soapFoam->stopSystem();
  showerSpray->stopSystem();
  const int s = step();
  if (s >= kStepSponge && s <= kStepPolisher) {
    // The waiting tool was hidden but not moved when it was picked, so its position still serves
    // as the start of the hint and as the home to fly to.
    Tool_Indication(s + 2);
    cleaning::Fly_Home(carry, tool(s + 2));
  }
  carrying_ = false;
}

// --- Touches -----------------------------------------------------------------

bool Outer_Cleaning_Room::onTouchBegan(Touch* touch, Event*) {
  // Bounding boxes are in the layer's own space and the layer is scaled in x, so touches are
  // converted before they are compared. Panel_Touch is given the unconverted location.
  touchPoint = convertToNodeSpace(touch->getLocation());
  // Still flying home.
  if (carry->getNumberOfRunningActions() > 0) return true;
  // Reached only when the carry sprite is at rest; a tool picked up during a running move would be
  // dragged on by that action.
  Pick_Tool();
  Panel_Touch(touch->getLocation());
  return true;
}

void Outer_Cleaning_Room::onTouchMoved(Touch* touch, Event*) {
  if (!carrying_) return;
  touchPoint = convertToNodeSpace(touch->getLocation());
  // The shower may not go left of kShowerMinX however far the finger goes; its jet covers the
  // rest. The other tools follow the finger exactly.
  if (step() == kStepShower) carry->setPosition(std::max(touchPoint.x + kShowerGrip, kShowerMinX), touchPoint.y);
  else carry->setPosition(touchPoint);
  switch (step()) {
    case kStepSponge: Sponge_Move(); break;
    case kStepShower: Shower_Move(); break;
    case kStepTowel: Towel_Move(); break;
    case kStepPolisher: Scretcher_Move(); break;
    default: break;
  }
}

void Outer_Cleaning_Room::onTouchEnded(Touch* touch, Event*) {
  touchPoint = convertToNodeSpace(touch->getLocation());
  // After a completed step carrying_ is already false, so only a tool let go in the middle of its
  // work flies home. The counter and the sprites keep their state, and the step goes on at the
  // next pick.
  if (carrying_ && step() != kStepWashed) Release();
  carrying_ = false;
}
