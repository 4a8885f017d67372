/*
 * Runs a campfire level as a chain of steps: instruments to the children, wood gathered, pit
 * raked, wood laid, stones set, fire lit by rubbing, marshmallows roasted and fed. stepNumber
 * selects the pick-up method for a touch and the step method for its moves; a step that succeeds
 * clears isDragging and, after its last piece, moves stepNumber on. One drag sprite stands in for
 * most held things, and while an action runs on it touches pick up nothing. Much state sits in the
 * nodes: opacity marks a piece as available, tags count pieces or hold the stick's state.
 */
#include "FireView.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Globals.h"
#include "SoundCues.h"
#include "stage/actions.h"
#include "stage/animate.h"
#include "stage/audio_engine.h"

using namespace stage;

// kFrame passes the addresses of these two globals to beginFrame and endFrame; the methods below
// reach the objects through frameHand and framePanel instead.
CG_Setting_Panal* FV_stn = nullptr;
Hand_Indication* hnd_FV = nullptr;

namespace {

const LevelFrame kFrame{
    .hands = &hnd_FV,
    .handCount = 1,
    .handZ = 100,
    .panel = &FV_stn,
    .panelZ = 100,
    .panelFirst = true,
    .touchEnableAfter = 1.0f,
    .tag = 600,
    .adFrame = false,
};

// --- Layout, design points ----------------------------------------------------

constexpr Vec2 kCentre{512, 384};
// The layout tables for children, stones and wood are in piece order and are read with at(n) for n
// from 1. Reordering one table alone would part a child from its bubble or a stone from its place
// in the ring.
constexpr std::array<Vec2, FireView::kChildren> kLogSeats{{{488, 344}, {257, 272}, {858, 269}}};
constexpr std::array<Vec2, FireView::kChildren> kChildPositions{{{488, 253}, {744, 210}, {168, 216}}};
constexpr std::array<Vec2, FireView::kChildren> kThoughtBubbles{{{602, 529}, {877, 496}, {313, 527}}};
constexpr std::array<Vec2, FireView::kChildren> kMouthSpots{{{566, 512}, {846, 454}, {270, 461}}};
constexpr std::array<Vec2, FireView::kChildren> kChildSpots{{{573, 372}, {837, 336}, {276, 331}}};
constexpr Vec2 kWoodPile{882, 122};
constexpr Vec2 kFirePit{517, 185};
constexpr std::array<Vec2, FireView::kStones> kGroundStones{
    {{86, 163}, {969, 311}, {434, 286}, {203, 226}, {975, 144}, {334, 90}}};
constexpr std::array<Vec2, FireView::kStones> kRingStones{
    {{408, 163}, {625, 211}, {514, 238}, {504, 125}, {608, 138}, {407, 226}}};
constexpr std::array<Vec2, FireView::kWood> kLaidWood{{{529, 181}, {468, 193}, {491, 180}, {552, 181}, {582, 196}}};
constexpr std::array<Vec2, FireView::kWood> kGroundWood{{{191, 154}, {94, 227}, {970, 221}, {750, 162}, {681, 263}}};
constexpr Vec2 kFire{520, 324};
constexpr float kFireScale = 0.6f;
constexpr Vec2 kUprightStick{533, 316};
constexpr Vec2 kRubbingStick{534, 248};
constexpr Vec2 kMarshmallowsInBag{843, 190};
constexpr std::array<Vec2, FireView::kMarshmallows> kMarshmallowPlaces{{{727, 173}, {770, 136}, {791, 178}}};
// The bag, the rake and the roasting stick each wait exactly 1000 points to the right of their
// working place, at the same height, so they slide in level.
constexpr Vec2 kBagAway{1882, 170};
constexpr Vec2 kBagHere{882, 170};
constexpr Vec2 kBagTipped{869, 200};
constexpr Vec2 kPanelAway{-590, 353};
constexpr Vec2 kPanelHere{90, 353};
// The instruments start this far left, in points, at their slots' heights.
constexpr float kInstrumentsAwayX = -500;
constexpr std::array<Vec2, FireView::kChildren> kInstrumentSlots{{{90, 493}, {93, 358}, {91, 211}}};
constexpr Vec2 kProgressAway{-500, 439};
constexpr Vec2 kProgressHere{50, 439};
constexpr Vec2 kRakeAway{1933, 194};
constexpr Vec2 kRakeHere{933, 194};
constexpr Vec2 kStickAway{1865, 161};
constexpr Vec2 kStickHere{865, 161};
constexpr float kStickScale = 0.8f;
// Where the gathered wood lies on the pile, and where each piece goes in
// the order it is brought: a stack of three with two on top, so that all five
// show.
constexpr Vec2 kOnThePile{876, 124};
constexpr std::array<Vec2, FireView::kWood> kPileStack{{{-36, -12}, {0, -12}, {36, -12}, {-18, 10}, {18, 10}}};
// A carried bundle: the first piece under the finger, the others stacked on it (points).
constexpr std::array<Vec2, 3> kBundleStack{{{0, 0}, {-12, 14}, {12, 28}}};
// Where the hint points while a marshmallow must be held in the fire.
constexpr Vec2 kInTheFire{555, 328};
// The working ends, from the finger: the rake's teeth and the roasting stick's tip.
constexpr Vec2 kRakeTeeth{30, -90};
constexpr Vec2 kStickTip{-73, 37};

// Out of sight, in points.
constexpr Vec2 kFar{100000000, 100000000};
// Moved by, in points, when a tool leaves.
constexpr Vec2 kRakeLeaves{1000, 0};
constexpr Vec2 kStickLeaves{500, 0};

constexpr int kTouchAreaZ = -10;
// Above the pile and the pit at z 0, so that wood lying on either stays in view.
constexpr int kGroundWoodZ = 1;
constexpr int kPanelZ = 1;
constexpr int kDragZ = 5;

// --- State marks ---------------------------------------------------------------

constexpr uint8_t kAvailable = 255;
// Zero also hides the original while the drag sprite shows its copy under the finger.
constexpr uint8_t kHeld = 0;
// One below 255: the piece still looks solid, but it fails the kAvailable test of Pick_Wood and
// passes the one in Pick_Bundle.
constexpr uint8_t kOnPile = 254;
// Marks the bag as used in the same way, with no visible change.
constexpr uint8_t kOpened = 254;
// The pit shows more with every rake stroke until it passes this opacity.
constexpr uint8_t kPitRaked = 240;
// Tied to kRakeStepPercent: 40 strokes of 6 reach 240, and 40 steps of 2.5 percent fill the bar.
// Change one without the other and the bar no longer fills as the pit is finished.
constexpr uint8_t kPitPerStroke = 6;
constexpr int kFirstBundle = 1, kSecondBundle = 2, kBundlesLaid = 3;

// --- Timings (seconds) and hint parameters --------------------------------------

constexpr float kFlight = 0.2f;
constexpr float kHintAfterRelease = 0.3f;
constexpr float kProgressStep = 0.05f;
constexpr float kRakeStepPercent = 2.5f;
// 100 steps of 0.05 s each, so rubbing takes about 5 seconds at the fastest.
constexpr float kRubStepPercent = 1;
// 50 steps of 0.05 s each, so a marshmallow needs about 2.5 seconds in the fire.
constexpr float kRoastStepPercent = 2;
constexpr int kRoasted = 100;
constexpr float kRakeSoundSeconds = 0.16f;
constexpr float kRubSoundSeconds = 0.79f;
constexpr float kFireFrameSeconds = 0.1f;
constexpr int kFireFrames = 6;
constexpr float kHintRotation = -30;
constexpr float kHintScale = 0.8f;
constexpr float kBlinkDelay = 0.2f;
constexpr float kSlideHintDelay = 0.5f;
// The rubbing hint: up this far from the stick, then down this far below it (points).
constexpr float kRubHintUp = 100;
constexpr float kRubHintDown = 50;
// The feeding hint taps this far right of the mouth (points).
constexpr Vec2 kFeedHintOffset{20, 0};
constexpr std::array<float, FireView::kMarshmallows> kMarshmallowDelays{0.5f, 0.7f, 0.9f};

Vec2 design(Vec2 p) { return designPoint(p); }

std::string numbered(const char* pattern, int n) {
  char name[64];
  // A name longer than 63 characters would be cut off here, not overflow the buffer.
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}

RefPtr<Sprite> spriteAt(const std::string& file, Vec2 position, float scale) {
  auto sprite = Sprite::create(file);
  sprite->setPosition(position);
  sprite->setScale(scale);
  return sprite;
}

// The callback holds a plain pointer. Callers run the action on the very node they pass, so the
// pointer is used by that node's own action.
RefPtr<FiniteTimeAction> setOpacityLater(Node* node, float delay, uint8_t opacity) {
  return Sequence::create(DelayTime::create(delay), CallFunc::create([node, opacity] { node->setOpacity(opacity); }));
}

void playEffect(const char* file, bool loop = false) { AudioEngine::getInstance().playEffect(file, loop); }

}  // namespace

RefPtr<Scene> FireView::createScene() { return Scene::createWithLayer<FireView>(); }

// Repeats by hand the file names used by the add methods below, so a picture added to the layout
// has to be added here too. The skeleton files and the later pictures of the roasting stick are
// not in the list.
std::vector<std::string> FireView::pictureFiles() {
  std::vector<std::string> files{"FV_BG.png"};
  for (int n = 1; n <= kChildren; ++n) {
    files.push_back(numbered("FV_Wood_Stand_%d.png", n));
    files.push_back(numbered("FV_Think_PopUp_%d.png", n));
    files.push_back(numbered("FV_Panal_Item_%d.png", n));
  }
  for (const char* file : {"CloseNormal.png", "FV_Soil.png", "FV_Firesoil.png", "FV_FireStickVerticle.png",
                           "FV_FireStickHorizontal.png", "FV_Marsh.png", "FV_bag_1.png", "FV_Panal.png",
                           "FV_Progress_Back.png", "FV_Progress_Front.png", "FV_rake.png", "FV_Stick_1.png"})
    files.emplace_back(file);
  for (int n = 1; n <= kStones; ++n) files.push_back(numbered("FV_Stone_%d.png", n));
  for (int n = 1; n <= kWood; ++n) files.push_back(numbered("FV_Wood_%d.png", n));
  for (int i = 1; i <= kFireFrames; ++i) files.push_back(numbered("FV_FireAnimation_%d.png", i));
  return files;
}

RefPtr<FireView> FireView::create() { return Layer::createAndInit<FireView>(); }

bool FireView::init() {
  if (!beginFrame(kFrame)) return false;
  stepNumber = kInstrumentsStep;
  // The order of these calls is the drawing order among nodes of equal z: the background has to be
  // added first, or it would cover the seats, children and tools that share z 0 with it.
  addCampSite();
  addChildren();
  addFirePlace();
  addTools();
  endFrame(kFrame);
  Panal_Come();
  return true;
}

// --- Layout ----------------------------------------------------------------------

void FireView::addCampSite() {
  const float scale = meanDesignScale();
  auto bg = Sprite::create("FV_BG.png");
  bg->setPosition(winSize().width / 2, winSize().height / 2);
  // Stretched separately on each axis to fit the screen's shape, while the small pictures take one
  // mean scale and keep their proportions.
  bg->setScale(POSX, POSY);
  addChild(bg, 0);
  background = bg.get();

  for (int n = 1; n <= kChildren; ++n) {
    auto seat = spriteAt(numbered("FV_Wood_Stand_%d.png", n), design(kLogSeats[at(n)]), scale);
    addChild(seat, 0);
    logSeats[at(n)] = seat.get();
  }
}

void FireView::addChildren() {
  const float scale = meanDesignScale();
  for (int n = 1; n <= kChildren; ++n) {
    auto kid = SkeletonAnimation::createWithJsonFile(numbered("Character_%d.json", n), numbered("Character_%d.atlas", n), 1);
    kid->setPosition(design(kChildPositions[at(n)]));
    kid->setScaleX(POSX);
    kid->setScaleY(POSY);
    kid->setAnimation(0, "Idal", true);
    addChild(kid, 0);
    children[at(n)] = kid.get();
  }
  // The third child sits a little differently and never shows foam.
  child(3)->setAnimation(0, "Setting_Idal", true);
  // Alpha 0 hides the slot without touching the animation; a name the skeleton does not have is
  // skipped.
  for (int i = 1; i <= 7; ++i)
    if (auto* slot = child(3)->findSlot(numbered("Bubble_%d", i))) slot->color.a = 0;

  for (int n = 1; n <= kChildren; ++n) {
    auto bubble = spriteAt(numbered("FV_Think_PopUp_%d.png", n), design(kThoughtBubbles[at(n)]), 0);
    // Anchored at its lower left corner, so the bubble, created at scale 0, grows out of that
    // corner when Panal_Come scales it up.
    bubble->setAnchorPoint({0, 0});
    addChild(bubble, 0);
    thoughtBubbles[at(n)] = bubble.get();
  }
  // Behind the background: boxes only, never seen.
  for (int n = 1; n <= kChildren; ++n) {
    auto mouth = spriteAt("CloseNormal.png", design(kMouthSpots[at(n)]), scale);
    // The tag of mouth 1 is the number of the child to feed next, hence the start at 1. The tags
    // of the other mouths are not read.
    mouth->setTag(1);
    addChild(mouth, kTouchAreaZ);
    mouthSpots[at(n)] = mouth.get();
  }
  for (int n = 1; n <= kChildren; ++n) {
    auto spot = spriteAt("CloseNormal.png", design(kChildSpots[at(n)]), scale);
    // The tag of spot 1 counts the instruments handed out; Step_8 compares it with kChildren.
    spot->setTag(0);
    addChild(spot, kTouchAreaZ);
    childSpots[at(n)] = spot.get();
  }
}

void FireView::addFirePlace() {
  const float scale = meanDesignScale();
  auto pile = spriteAt("FV_Soil.png", design(kWoodPile), scale);
  // The tag counts the pieces brought to the pile, and Step_1 uses it to choose the place for the
  // next one.
  pile->setTag(0);
  addChild(pile, 0);
  woodPile = pile.get();

  // Unseen until it is raked.
  auto pit = spriteAt("FV_Firesoil.png", design(kFirePit), scale);
  pit->setOpacity(0);
  // The tag names the bundle the pit expects: first, second, then kBundlesLaid, at which
  // Pick_Bundle and Step_3 do nothing more.
  pit->setTag(kFirstBundle);
  addChild(pit, 0);
  firePit = pit.get();

  for (int n = 1; n <= kStones; ++n) {
    // Kept apart from the sprite so that EndTool knows where a dropped stone flies back to.
    stoneHomes[at(n)] = design(kGroundStones[at(n)]);
    auto stone = spriteAt(numbered("FV_Stone_%d.png", n), stoneHomes[at(n)], scale);
    stone->setTag(0);
    addChild(stone, 0);
    groundStones[at(n)] = stone.get();
  }
  for (int n = 1; n <= kStones; ++n) {
    // A hidden twin of the loose stone with the same number, already in its final place. Step_4
    // shows it when the dragged copy arrives. The tag of twin 1 counts the stones set.
    auto place = spriteAt(numbered("FV_Stone_%d.png", n), design(kRingStones[at(n)]), scale);
    place->setVisible(false);
    place->setTag(0);
    addChild(place, 0);
    ringStones[at(n)] = place.get();
  }
  for (int n = 1; n <= kWood; ++n) {
    auto laid = spriteAt(numbered("FV_Wood_%d.png", n), design(kLaidWood[at(n)]), scale);
    laid->setVisible(false);
    addChild(laid, 0);
    laidWood[at(n)] = laid.get();
  }
  for (int n = 1; n <= kWood; ++n) {
    woodHomes[at(n)] = design(kGroundWood[at(n)]);
    // A stand-by value: Step_1 replaces it with the piece's own place in the stack, and EndTool
    // sends carried wood back there.
    pilePlaces[at(n)] = design(kOnThePile);
    auto wood = spriteAt(numbered("FV_Wood_%d.png", n), woodHomes[at(n)], scale);
    addChild(wood, kGroundWoodZ);
    groundWood[at(n)] = wood.get();
  }

  auto flames = spriteAt("FV_FireAnimation_1.png", design(kFire), kFireScale * scale);
  flames->setVisible(false);
  auto frames = Animation::create(kFireFrameSeconds);
  for (int i = 1; i <= kFireFrames; ++i) frames->addSpriteFrameWithFile(numbered("FV_FireAnimation_%d.png", i));
  // The flames flicker from the start while hidden, so Step_5 just has to make them visible.
  flames->runAction(RepeatForever::create(Animate::create(frames)));
  addChild(flames, 0);
  fire = flames.get();

  auto upright = spriteAt("FV_FireStickVerticle.png", design(kUprightStick), scale);
  upright->setVisible(false);
  addChild(upright, 0);
  uprightStick = upright.get();

  auto rubbing = spriteAt("FV_FireStickHorizontal.png", design(kRubbingStick), scale);
  rubbing->setVisible(false);
  addChild(rubbing, 0);
  rubbingStick = rubbing.get();
}

void FireView::addTools() {
  const float scale = meanDesignScale();
  for (int n = 1; n <= kMarshmallows; ++n) {
    // All the pieces wait hidden at one point by the bag's working place, and Tap_Bag sends them
    // out from there.
    auto piece = spriteAt("FV_Marsh.png", design(kMarshmallowsInBag), scale);
    piece->setVisible(false);
    addChild(piece, 0);
    marshmallows[at(n)] = piece.get();
  }
  auto marshBag = spriteAt("FV_bag_1.png", design(kBagAway), scale);
  addChild(marshBag, 0);
  bag = marshBag.get();

  auto panel = spriteAt("FV_Panal.png", design(kPanelAway), scale);
  addChild(panel, kPanelZ);
  instrumentPanel = panel.get();
  for (int n = 1; n <= kChildren; ++n) {
    const Vec2 slot = kInstrumentSlots[at(n)];
    // Panel and instruments are shifted by IPHONEWIDTH instead of going through design. Panal_Come
    // uses the same formula for the panel, and the two must agree or the instruments would not sit
    // on it.
    instrumentSlots[at(n)] = {slot.x * POSX - static_cast<float>(IPHONEWIDTH), slot.y * POSY};
    // Starts at its slot's height, so sliding in changes x alone.
    auto item = spriteAt(numbered("FV_Panal_Item_%d.png", n), {kInstrumentsAwayX, slot.y * POSY}, scale);
    addChild(item, kPanelZ);
    instruments[at(n)] = item.get();
  }

  progress.create(this, 0,
                  {.back = "FV_Progress_Back.png",
                   .front = "FV_Progress_Front.png",
                   .out = design(kProgressAway),
                   .in = design(kProgressHere),
                   .midpoint = {1, 0},
                   .changeRate = {0, 1}});
  // This tag counts how far the current marshmallow is roasted, from 0 to kRoasted.
  progress.back->setTag(0);

  // Created without a picture; holdInDragSprite or Pick_Rake gives it one. Its tag is the number
  // of the piece held, and in the roasting step the state of the stick.
  auto drag = Sprite::create();
  drag->setAnchorPoint({0.5f, 0});
  drag->setTag(1);
  addChild(drag, kDragZ);
  dragSprite = drag.get();

  auto rakeSprite = spriteAt("FV_rake.png", design(kRakeAway), scale);
  addChild(rakeSprite, 0);
  rake = rakeSprite.get();

  auto stick = spriteAt("FV_Stick_1.png", design(kStickAway), kStickScale * scale);
  addChild(stick, 0);
  roastingStick = stick.get();

  // A small box that Step_2 puts at the rake's teeth and Step_7 at the stick's tip, so that
  // overlap is tested at the working end and not at the whole tool. It waits out of reach until
  // then.
  auto tip = spriteAt("CloseNormal.png", kFar, scale);
  addChild(tip, kTouchAreaZ);
  tipMarker = tip.get();
}

void FireView::Panal_Come() {
  // The panel starts after 0.5 s and arrives at 1 s; the hint follows at 1.5 s, when the
  // instruments it points at have stopped moving.
  instrumentPanel->runAction(Sequence::create(
      DelayTime::create(0.5f), MoveTo::create(0.5f, {kPanelHere.x * POSX - static_cast<float>(IPHONEWIDTH), kPanelHere.y * POSY}),
      DelayTime::create(0.5f), CallFunc::create([this] { Tool_Indication(kInstrumentsStep); })));
  // Same delay and duration as the panel, so the instruments ride in with it.
  for (int n = 1; n <= kChildren; ++n)
    instrument(n)->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.5f, instrumentSlots[at(n)])));
  for (Sprite* bubble : thoughtBubbles) bubble->runAction(EaseBackOut::create(ScaleTo::create(0.5f, meanDesignScale())));
}

// Called when the panel has slid away after the last instrument. It names the gathering step
// outright instead of counting on from the number Step_8 left.
void FireView::Start_First() {
  stepNumber = kGatherStep;
  Tool_Indication(kGatherStep);
}

// --- Hints ---------------------------------------------------------------------

namespace {

// The first of the nodes (in order) still available, or null.
template <size_t N>
Sprite* firstAvailable(const std::array<Sprite*, N>& nodes) {
  // Array order decides, so hints lead through the pieces by number, whatever order the child
  // chooses.
  for (Sprite* node : nodes)
    if (node->getOpacity() == kAvailable) return node;
  return nullptr;
}

void blinkOn(Hand_Indication* hints, Vec2 at) { hints->Blink(at, kHintRotation, kBlinkDelay, kHintScale, -1); }

void clearHints(Hand_Indication* hints) {
  hints->HideHand();
  hints->HideHand();
  hints->HideArrow1();
  hints->HideRound1();
}

}  // namespace

// Hints at what to pick up next, while nothing is held. Most positions are read from the sprites
// at the moment of the call, so callers wait until a tool has finished sliding in; called earlier,
// the hint would point off screen.
void FireView::Tool_Indication(int step) {
  Hand_Indication* hints = frameHand();
  clearHints(hints);
  switch (step) {
    case kGatherStep:
      for (int n = 1; n <= kWood; ++n) {
        // Pieces that are held or already on the pile are passed over. If none is left, no hint is
        // shown.
        if (groundWoodAt(n)->getOpacity() != kAvailable) continue;
        hints->OneWayMove(woodHomes[at(n)], woodPile->getPosition(), kHintRotation, kSlideHintDelay, kHintScale, -1);
        break;
      }
      break;
    case kRakeStep:
      blinkOn(hints, rake->getPosition());
      break;
    case kCarryStep:
      hints->OneWayMove(woodPile->getPosition(), firePit->getPosition(), kHintRotation, kSlideHintDelay, kHintScale, -1);
      break;
    case kStonesStep:
      if (Sprite* stone = firstAvailable(groundStones)) blinkOn(hints, stone->getPosition());
      break;
    case kRubStep: {
      const Vec2 start = rubbingStick->getPosition();
      hints->TowMove(start, start + Vec2(0, kRubHintUp), start - Vec2(0, kRubHintDown), kHintRotation, 0, kHintScale, -1);
      break;
    }
    case kBagStep:
      blinkOn(hints, bag->getPosition());
      break;
    case kRoastStep:
      blinkOn(hints, roastingStick->getPosition());
      break;
    case kInstrumentsStep:
      // A delivered instrument keeps opacity 0, so after the last one this finds nothing and the
      // hints stay cleared.
      if (Sprite* item = firstAvailable(instruments)) blinkOn(hints, item->getPosition());
      break;
    default:
      break;
  }
}

// Hints at where to take the thing now held. The gathering, carrying, rubbing and bag steps have
// no case here, so for them the call simply clears the hints.
void FireView::Tool_Pick_Indication(int step) {
  Hand_Indication* hints = frameHand();
  clearHints(hints);
  switch (step) {
    case kRakeStep:
      blinkOn(hints, firePit->getPosition());
      break;
    case kStonesStep:
      // Reads the number of the held stone from the drag sprite, so holdInDragSprite must have run
      // before.
      blinkOn(hints, ringStone(dragSprite->getTag())->getPosition());
      break;
    case kRoastStep:
      if (stickState() == kStickEmpty) {
        if (Sprite* piece = firstAvailable(marshmallows)) blinkOn(hints, piece->getPosition());
      } else if (stickState() == kStickRaw) {
        blinkOn(hints, design(kInTheFire));
      } else if (stickState() == kStickRoasted) {
        // After the last feeding the tag is kChildren + 1, which names no mouth; the range test
        // keeps it from being used as an index.
        const int m = mouthSpot(1)->getTag();
        if (m >= 1 && m <= kChildren)
          hints->TapEffect(mouthSpot(m)->getPosition() + kFeedHintOffset, kBlinkDelay, kHintScale, -1, kHintRotation);
      }
      break;
    case kInstrumentsStep: {
      Sprite* spot = childSpot(dragSprite->getTag());
      if (spot->getOpacity() == kAvailable) blinkOn(hints, spot->getPosition());
      break;
    }
    default:
      break;
  }
}

// --- The progress bar ------------------------------------------------------------

void FireView::Progres_BarCome() {
  // Called back before it has finished sliding away, the bar would still show
  // the last step's fill: it comes in empty, as its slide out would have left it.
  if (!progress.isIn()) {
    // A fill step still running would write its own value over the zero set next.
    progress.bar->stopAllActions();
    progress.bar->setPercentage(0);
  }
  progress.Come();
}

void FireView::Progres_BarOut() { progress.Out(); }

// The brake on all three filling steps: while one 0.05 s step runs, no other may start, so
// progress depends on time and not on how many move events arrive.
bool FireView::progressRunning() const { return progress.bar->getNumberOfRunningActions() > 0; }

void FireView::Progress_Step(float percent) {
  // Starts from what the bar shows. The callers check progressRunning first, so this is a settled
  // value and not one halfway through a step.
  const float now = progress.percentage();
  progress.bar->runAction(ProgressFromTo::create(kProgressStep, now, now + percent));
}

// --- Picking up --------------------------------------------------------------------

void FireView::holdInDragSprite(const std::string& file, int number, Vec2 anchor) {
  // An anchor of {0.5, 0} puts the picture above the finger, {0.5, 0.5} centres it there.
  // Visibility has to be set again because Pick_Bundle and Pick_RubbingStick hide the sprite.
  dragSprite->setAnchorPoint(anchor);
  dragSprite->setPosition(touchPoint);
  dragSprite->setVisible(true);
  dragSprite->setTexture(file);
  dragSprite->setTag(number);
}

void FireView::Pick_Instrument() {
  for (int n = 1; n <= kChildren; ++n) {
    Sprite* item = instrument(n);
    // Where boxes overlap, the lowest number wins. The opacity test keeps an instrument that was
    // already given from being taken from its empty slot.
    if (!item->getBoundingBox().containsPoint(touchPoint) || item->getOpacity() != kAvailable) continue;
    isDragging = true;
    PICK_SOUND();
    holdInDragSprite(numbered("FV_Panal_Item_%d.png", n), n, {0.5f, 0});
    // The original stays in place, unseen, so that EndTool can read from it where the copy has to
    // fly back to.
    item->setOpacity(kHeld);
    Tool_Pick_Indication(kInstrumentsStep);
    return;
  }
}

void FireView::Pick_Wood() {
  for (int n = 1; n <= kWood; ++n) {
    Sprite* wood = groundWoodAt(n);
    // Wood on the pile has opacity 254 and fails this test, so it cannot be gathered twice.
    if (!wood->getBoundingBox().containsPoint(touchPoint) || wood->getOpacity() != kAvailable) continue;
    isDragging = true;
    PICK_SOUND();
    Tool_Pick_Indication(kGatherStep);
    holdInDragSprite(numbered("FV_Wood_%d.png", n), n, {0.5f, 0});
    wood->setOpacity(kHeld);
    return;
  }
}

void FireView::Pick_Rake() {
  // The rake is hidden by opacity and not by visibility, so its box can still be touched after it
  // has been put down.
  if (!rake->isVisible() || !rake->getBoundingBox().containsPoint(touchPoint)) return;
  isDragging = true;
  PICK_SOUND();
  Tool_Pick_Indication(kRakeStep);
  dragSprite->setAnchorPoint({0.5f, 0.5f});
  dragSprite->setPosition(touchPoint);
  dragSprite->setVisible(true);
  dragSprite->setTexture("FV_rake.png");
  rake->setOpacity(kHeld);
  // Letting go of the rake leaves the bar in, so a second grip carries on from the fill and the
  // pit opacity already reached.
  Progres_BarCome();
}

void FireView::Pick_Bundle() {
  // Touching any piece still on the pile is enough. Pieces laid in the pit have opacity 0 and no
  // longer match.
  const bool onPile = std::any_of(groundWood.begin(), groundWood.end(), [this](Sprite* wood) {
    return wood->getOpacity() == kOnPile && wood->getBoundingBox().containsPoint(touchPoint);
  });
  const int bundle = firePit->getTag();
  if (!onPile || (bundle != kFirstBundle && bundle != kSecondBundle)) return;
  isDragging = true;
  PICK_SOUND();
  Tool_Pick_Indication(kCarryStep);
  // The wood sprites themselves follow the finger here. The drag sprite stays hidden, but its
  // running actions still block touches.
  dragSprite->setVisible(false);
  // The pit's tag decides the load, not the piece touched: pieces 1 to 3 go first, then 4 and 5.
  // Step_3 repeats this split, so both have to change together.
  const int first = bundle == kFirstBundle ? 1 : 4;
  const int last = bundle == kFirstBundle ? 3 : kWood;
  carryBundle(first, last);
}

void FireView::carryBundle(int first, int last) {
  // kBundleStack has three entries, so last may be at most first + 2. For the second bundle,
  // pieces 4 and 5 take offsets 0 and 1.
  for (int n = first; n <= last; ++n) groundWoodAt(n)->setPosition(touchPoint + kBundleStack[static_cast<size_t>(n - first)]);
}

void FireView::Pick_Stone() {
  for (int n = 1; n <= kStones; ++n) {
    Sprite* stone = groundStone(n);
    if (!stone->getBoundingBox().containsPoint(touchPoint) || stone->getOpacity() != kAvailable) continue;
    isDragging = true;
    PICK_SOUND();
    // Must come before the hint below, which finds the stone's place in the ring through the tag
    // set here.
    holdInDragSprite(numbered("FV_Stone_%d.png", n), n, {0.5f, 0});
    stone->setOpacity(kHeld);
    Tool_Pick_Indication(kStonesStep);
    return;
  }
}

void FireView::Pick_RubbingStick() {
  if (!rubbingStick->isVisible() || !rubbingStick->getBoundingBox().containsPoint(touchPoint)) return;
  isDragging = true;
  PICK_SOUND();
  Tool_Pick_Indication(kRubStep);
  // The rubbing stick moves itself in Step_5, so no copy is shown.
  dragSprite->setVisible(false);
  Progres_BarCome();
}

void FireView::Tap_Bag() {
  if (bag->getBoundingBox().containsPoint(touchPoint) && bag->getOpacity() == kAvailable) {
    PICK_SOUND();
    Tool_Pick_Indication(kBagStep);
    // Moving on at once means that a second tap cannot open the bag again. Nothing is being held,
    // so isDragging stays false.
    stepNumber = kRoastStep;
    bag->setOpacity(kOpened);
    // The bag is tipped at 0.5 s, stays so until 1.3 s, is back upright at 1.8 s and gone at 2.3
    // s. The longer of two spawned actions sets the length of each part.
    bag->runAction(Sequence::create(
        Spawn::create(RotateTo::create(0.2f, -80), MoveTo::create(0.5f, design(kBagTipped))), DelayTime::create(0.8f),
        Spawn::create(RotateTo::create(0.2f, 0), MoveTo::create(0.5f, design(kBagHere))),
        MoveTo::create(0.5f, design(kBagAway))));
    // The marshmallows leave at 0.5, 0.7 and 0.9 s, all while the bag is tipped, and the last one
    // lands at 1.1 s, before the stick arrives at 1.7 s.
    for (int k = 1; k <= kMarshmallows; ++k) {
      marshmallow(k)->runAction(Sequence::create(DelayTime::create(kMarshmallowDelays[at(k)]), Show::create(),
                                                 CallFunc::create([] { PanalCome_SOUND(); }),
                                                 MoveTo::create(kFlight, design(kMarshmallowPlaces[at(k)]))));
    }
  }
  // Any touch while the bag waits brings the roasting stick; its hint is the
  // step this touch has reached (the bag again, or the stick once it is open).
  const int reached = stepNumber;
  roastingStick->runAction(Sequence::create(DelayTime::create(1.5f), MoveTo::create(kFlight, design(kStickHere)),
                                            CallFunc::create([this, reached] { Tool_Indication(reached); })));
}

void FireView::Pick_RoastingStick() {
  // Once every child is fed the stick is leaving and has nothing left to do.
  if (mouthSpot(1)->getTag() > kChildren) return;
  if (!roastingStick->isVisible() || !roastingStick->getBoundingBox().containsPoint(touchPoint)) return;
  isDragging = true;
  PICK_SOUND();
  Tool_Pick_Indication(kRoastStep);
  const int state = stickState();
  // The state constants double as picture numbers. Putting the state back into the tag lets a raw
  // or roasted marshmallow survive being put down and picked up again.
  holdInDragSprite(numbered("FV_Stick_%d.png", state), state, {0.5f, 0.5f});
  roastingStick->setOpacity(kHeld);
  // A roasted marshmallow needs no bar; Step_7_1 has already sent it away.
  if (state != kStickRoasted) Progres_BarCome();
}

// --- Letting go ------------------------------------------------------------------------

void FireView::EndTool() {
  // Puts the held thing back. The copy flies home in 0.2 s and is then parked out of reach, while
  // the original reappears after the same 0.2 s, so the swap is not noticed. The flight runs on
  // the drag sprite, which blocks new pick-ups until it ends. Steps that succeed clear isDragging
  // themselves; Feed_Child is the one that calls this directly.
  const int n = dragSprite->getTag();
  switch (stepNumber) {
    case kInstrumentsStep: {
      Sprite* item = instrument(n);
      dragSprite->runAction(Sequence::create(MoveTo::create(kFlight, item->getPosition()), Place::create(kFar)));
      item->runAction(setOpacityLater(item, kFlight, kAvailable));
      break;
    }
    case kGatherStep: {
      Sprite* wood = groundWoodAt(n);
      dragSprite->runAction(
          Sequence::create(EaseIn::create(MoveTo::create(kFlight, woodHomes[at(n)]), 0.5f), Place::create(kFar)));
      wood->runAction(setOpacityLater(wood, kFlight, kAvailable));
      break;
    }
    case kRakeStep:
      dragSprite->runAction(Sequence::create(MoveTo::create(kFlight, rake->getPosition()), Place::create(kFar)));
      rake->runAction(setOpacityLater(rake, kFlight, kAvailable));
      break;
    case kCarryStep:
      // Moves all five pieces, including those already laid in the pit. Those have opacity 0, so
      // they stay unseen and Pick_Bundle passes them over.
      for (int k = 1; k <= kWood; ++k) groundWoodAt(k)->runAction(MoveTo::create(kFlight, pilePlaces[at(k)]));
      // An empty action on the hidden drag sprite: its 0.3 s outlast the 0.2 s flight, so wood
      // cannot be grabbed on its way back.
      dragSprite->runAction(DelayTime::create(kHintAfterRelease));
      break;
    case kStonesStep: {
      Sprite* stone = groundStone(n);
      dragSprite->runAction(
          Sequence::create(EaseIn::create(MoveTo::create(kFlight, stoneHomes[at(n)]), 0.5f), Place::create(kFar)));
      stone->runAction(setOpacityLater(stone, kFlight, kAvailable));
      break;
    }
    case kRoastStep:
      dragSprite->runAction(Sequence::create(MoveTo::create(kFlight, roastingStick->getPosition()), Place::create(kFar)));
      // In this step n is the stick's state, so the resting stick shows the same marshmallow as
      // the one just let go.
      roastingStick->setTexture(numbered("FV_Stick_%d.png", n));
      roastingStick->runAction(setOpacityLater(roastingStick, kFlight, kAvailable));
      break;
    // The rubbing stick needs nothing: it stays at the height where it was let go.
    default:
      break;
  }
  isDragging = false;
}

// --- Step 8: instruments to the children ---------------------------------------------

void FireView::Step_8() {
  const int n = dragSprite->getTag();
  Sprite* spot = childSpot(n);
  // Compared with the spot of the child with the same number, so an instrument carried to another
  // child has no effect.
  if (!dragSprite->getBoundingBox().intersectsRect(spot->getBoundingBox())) return;
  // Cleared here so that lifting the finger does not run EndTool and send the delivered instrument
  // back to the panel.
  isDragging = false;
  frameHand()->HideHand();
  dragSprite->runAction(Sequence::create(MoveTo::create(kFlight, spot->getPosition()), Place::create(kFar),
                                         CallFunc::create([this] { Tool_Indication(kInstrumentsStep); })));
  // The third child's skeleton uses another name for this animation, as it does for its idle one.
  child(n)->setAnimation(0, n == 3 ? "Instruent_Idal" : "Instrument", true);
  thoughtBubble(n)->runAction(EaseBackOut::create(ScaleTo::create(0.5f, 0)));
  frameHand()->Particle(spot->getPosition(), 0.2f, false);
  // Marks the child as served for Tool_Pick_Indication; the spot itself is out of sight either
  // way.
  spot->setOpacity(0);

  // Spot 1 counts for all the children, whichever child was served. At 3 the panel leaves and
  // Start_First follows.
  Sprite* counter = childSpot(1);
  counter->setTag(counter->getTag() + 1);
  if (counter->getTag() != kChildren) return;
  stepNumber += 1;
  instrumentPanel->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.5f, design(kPanelAway)),
                                              CallFunc::create([this] { Start_First(); })));
}

// --- Step 1: wood to the pile --------------------------------------------------------

void FireView::Step_1() {
  if (!woodPile->getBoundingBox().intersectsRect(dragSprite->getBoundingBox())) return;
  isDragging = false;
  const int n = dragSprite->getTag();
  Sprite* wood = groundWoodAt(n);
  // Chosen by order of arrival, not by piece number: the third piece brought finds tag 2, takes
  // offset {36, -12} and lies at {912, 112} in design points.
  pilePlaces[at(n)] = design(kOnThePile + kPileStack[at(woodPile->getTag() + 1)]);
  // The original jumps to the pile at once, but its opacity is still 0, so it is not seen until
  // the copy has landed.
  wood->setPosition(pilePlaces[at(n)]);
  // Each piece brought lies on top of those before it.
  reorderChild(wood, kGroundWoodZ);
  wood->runAction(setOpacityLater(wood, kFlight, kOnPile));
  dragSprite->runAction(Sequence::create(MoveTo::create(kFlight, pilePlaces[at(n)]), Place::create(kFar)));
  frameHand()->Particle(design(kOnThePile), 0.2f, false);

  woodPile->setTag(woodPile->getTag() + 1);
  if (woodPile->getTag() < kWood) {
    Tool_Indication(stepNumber);
    return;
  }
  // Counts on the raking step's number following directly after the gathering step's.
  stepNumber += 1;
  rake->runAction(Sequence::create(MoveTo::create(kFlight, design(kRakeHere)),
                                   CallFunc::create([this] { Tool_Indication(kRakeStep); })));
}

// --- Step 2: raking the pit --------------------------------------------------------------

void FireView::Step_2() {
  // The offset is scaled like the layout, so the box stays on the teeth at any screen size.
  tipMarker->setPosition(touchPoint + Vec2(kRakeTeeth.x * POSX, kRakeTeeth.y * POSY));
  if (progressRunning()) return;
  // Strokes beside the pit add nothing, and a finished pit at 255 takes no more.
  if (!firePit->getBoundingBox().intersectsRect(tipMarker->getBoundingBox()) || firePit->getOpacity() > kPitRaked)
    return;
  // The scrape sounds again only once the last one has had its time.
  if (background->getNumberOfRunningActions() == 0) {
    // An empty delay on the background serves as the sound's timer. Step_5 uses the same one with
    // its own length; an action run on the background for another purpose would silence both
    // sounds.
    background->runAction(DelayTime::create(kRakeSoundSeconds));
    playEffect("Drag_Image.mp3");
  }
  frameHand()->HideHand();
  // The highest sum reached is 234 + 6 = 240, so the cast does not wrap round.
  firePit->setOpacity(static_cast<uint8_t>(firePit->getOpacity() + kPitPerStroke));
  Progress_Step(kRakeStepPercent);
  if (firePit->getOpacity() < kPitRaked) return;

  frameHand()->Particle(firePit->getPosition(), 0.1f, false);
  firePit->setOpacity(255);
  isDragging = false;
  stepNumber = kCarryStep;
  dragSprite->runAction(Sequence::create(MoveTo::create(kFlight, rake->getPosition()), Place::create(kFar)));
  // The rake first reappears where the copy lands and then leaves to the right. The carrying hint
  // waits until it has gone.
  rake->runAction(Sequence::create(DelayTime::create(kFlight), CallFunc::create([this] { rake->setOpacity(kAvailable); }),
                                   MoveBy::create(kFlight, kRakeLeaves),
                                   CallFunc::create([this] { Tool_Indication(kCarryStep); })));
  Progres_BarOut();
}

// --- Step 3: the wood into the pit ---------------------------------------------------------

void FireView::Step_3() {
  const int bundle = firePit->getTag();
  if (bundle != kFirstBundle && bundle != kSecondBundle) return;
  const int first = bundle == kFirstBundle ? 1 : 4;
  const int last = bundle == kFirstBundle ? 3 : kWood;
  carryBundle(first, last);
  // Testing the first piece is enough: it lies exactly under the finger, and the others are
  // stacked on it.
  if (groundWoodAt(first)->getBoundingBox().intersectsRect(firePit->getBoundingBox())) Bundle_In_Pit(first, last);
}

void FireView::Bundle_In_Pit(int first, int last) {
  const bool lastBundle = first != 1;
  isDragging = false;
  playEffect("Put_InTo_Dustbin.mp3");
  frameHand()->Particle(firePit->getPosition(), 0.1f, false);
  // Pick_Bundle reads this tag for its next load, so it moves on as soon as the bundle is
  // accepted.
  firePit->setTag(lastBundle ? kBundlesLaid : kSecondBundle);
  for (int n = first; n <= last; ++n) {
    Sprite* wood = groundWoodAt(n);
    // Each piece flies to its hidden twin in the pit and vanishes after 0.2 s, just when the twin
    // is shown. Opacity 0 also takes it out of the test for wood on the pile.
    wood->runAction(Sequence::create(MoveTo::create(kFlight, laidWoodAt(n)->getPosition()),
                                     CallFunc::create([wood] { wood->setOpacity(0); }), Place::create(kFar)));
    laidWoodAt(n)->runAction(Sequence::create(DelayTime::create(kFlight), Show::create()));
  }
  // Blocks touches for 0.3 s, until the bundle has settled.
  dragSprite->runAction(DelayTime::create(kHintAfterRelease));
  // The step stays at carrying after the first bundle, because pieces 4 and 5 still lie on the
  // pile.
  if (!lastBundle) {
    Tool_Indication(kCarryStep);
    return;
  }
  stepNumber = kStonesStep;
  Tool_Indication(kStonesStep);
}

// --- Step 4: stones round the pit --------------------------------------------------------

void FireView::Step_4() {
  // Each stone fits the place with its own number and no other.
  Sprite* place = ringStone(dragSprite->getTag());
  if (!place->getBoundingBox().intersectsRect(dragSprite->getBoundingBox())) return;
  isDragging = false;
  place->runAction(Sequence::create(DelayTime::create(kFlight), Show::create()));
  dragSprite->runAction(Sequence::create(MoveTo::create(kFlight, place->getPosition()), Place::create(kFar)));
  frameHand()->Particle(place->getPosition(), 0.2f, false);

  // Place 1 counts for the whole ring, whichever stone was set. At 6 the two sticks appear and the
  // rubbing step begins.
  Sprite* counter = ringStone(1);
  counter->setTag(counter->getTag() + 1);
  if (counter->getTag() < kStones) {
    Tool_Indication(stepNumber);
    return;
  }
  rubbingStick->setVisible(true);
  uprightStick->setVisible(true);
  stepNumber = kRubStep;
  Tool_Indication(kRubStep);
}

// --- Step 5: rubbing the stick until the fire lights -----------------------------------------

void FireView::Step_5() {
  // The stick follows the finger in height alone and stays between kRubLow and kRubHigh, so it
  // cannot be pulled off the upright one.
  rubbingStick->setPositionY(std::clamp(touchPoint.y, kRubLow, kRubHigh));
  if (background->getNumberOfRunningActions() == 0) {
    background->runAction(DelayTime::create(kRubSoundSeconds));
    playEffect("MP_towel_rub.mp3");
  }
  if (progressRunning()) return;
  // Progress is read back from the bar itself, so rubbing resumes where it stopped after the
  // finger is lifted. The fire lights with the first move after the bar has filled, not at the
  // instant it fills.
  if (progress.percentage() < 100) {
    Progress_Step(kRubStepPercent);
    return;
  }
  isDragging = false;
  playEffect("snd_Fire.mp3", true);
  fire->setVisible(true);
  uprightStick->setVisible(false);
  rubbingStick->setVisible(false);
  // Leads to the bag step, whose number has to follow the rubbing step's.
  stepNumber += 1;
  // The full bar stays for one second before it leaves and the bag slides in; the hint comes when
  // the bag has arrived.
  bag->runAction(Sequence::create(DelayTime::create(1), CallFunc::create([this] { Progres_BarOut(); }),
                                  MoveTo::create(0.5f, design(kBagHere)),
                                  CallFunc::create([this] { Tool_Indication(kBagStep); })));
  // The tag still holds the number of the last stone set. From here on it is the stick's state, so
  // it has to start as empty before the stick can be picked up.
  dragSprite->setTag(kStickEmpty);
}

// --- Step 7: roasting and feeding ------------------------------------------------------------

void FireView::Step_7() {
  // Set on each move and left in place between moves, because Step_7_1 tests this box on its own
  // schedule.
  tipMarker->setPosition(touchPoint + Vec2(kStickTip.x * POSX, kStickTip.y * POSY));
  if (stickState() == kStickEmpty) {
    for (Sprite* piece : marshmallows) {
      // Opacity 0 marks a marshmallow as taken, so the stick passes over its empty place on the
      // next round.
      if (piece->getOpacity() != kAvailable || !piece->getBoundingBox().intersectsRect(tipMarker->getBoundingBox()))
        continue;
      piece->setOpacity(0);
      dragSprite->setTag(kStickRaw);
      dragSprite->setTexture(numbered("FV_Stick_%d.png", kStickRaw));
      // Roasting starts from nothing for each marshmallow.
      progress.back->setTag(0);
      Tool_Pick_Indication(kRoastStep);
      // Roasting runs on a schedule and not on moves, so a stick held still in the fire goes on
      // roasting.
      schedule(&FireView::Step_7_1);
      return;
    }
  } else if (stickState() == kStickRoasted) {
    // The children are fed in the order 1, 2, 3. Holding the marshmallow to another mouth does
    // nothing.
    const int m = mouthSpot(1)->getTag();
    if (m >= 1 && m <= kChildren && mouthSpot(m)->getBoundingBox().intersectsRect(tipMarker->getBoundingBox()))
      Feed_Child(m);
  }
}

void FireView::Step_7_1(float) {
  // Time outside the fire neither adds to the roasting nor undoes it.
  if (progressRunning() || !fire->getBoundingBox().intersectsRect(tipMarker->getBoundingBox())) return;
  frameHand()->HideHand();
  Progress_Step(kRoastStepPercent);
  Sprite* counter = progress.back;
  // The cast drops any fraction: with 2.5 percent a step the bar would move by 2.5 but this count
  // by 2, so kRoastStepPercent has to stay a whole number.
  counter->setTag(counter->getTag() + static_cast<int>(kRoastStepPercent));
  if (counter->getTag() < kRoasted) return;
  Appriciation();
  // The state changes before the hint is asked for, so the hint moves from the fire to the next
  // child's mouth.
  dragSprite->setTag(kStickRoasted);
  const std::string roasted = numbered("FV_Stick_%d.png", kStickRoasted);
  dragSprite->setTexture(roasted);
  // Let go in the fire, the stick roasts on where it rests: it shows the
  // roasted marshmallow there too.
  roastingStick->setTexture(roasted);
  Tool_Pick_Indication(kRoastStep);
  Progres_BarOut();
  // Stops the check until Step_7 picks up another marshmallow; otherwise it would go on counting
  // in the fire.
  unschedule(&FireView::Step_7_1);
}

// Finishes one feeding: the mouth is retired, the empty stick is put back, and either the next
// round or the end of the level follows.
void FireView::Feed_Child(int m) {
  Hand_Indication* hints = frameHand();
  hints->HideHand();
  hints->Particle(mouthSpot(m)->getPosition(), 0, false);
  // Out of reach, so this child cannot be fed again. Mouth 1 goes on serving as the counter after
  // its box has been moved away.
  mouthSpot(m)->setPosition(kFar);
  Sprite* counter = mouthSpot(1);
  counter->setTag(counter->getTag() + 1);

  isDragging = false;
  // Must come before EndTool, which takes the picture of the resting stick from this tag;
  // otherwise the stick would return with the eaten marshmallow.
  dragSprite->setTag(kStickEmpty);
  EndTool();
  playEffect("Eat.mp3");
  if (counter->getTag() > kChildren) {
    // Waits for the 0.2 s in which EndTool brings the stick back, then slides it out to the right.
    roastingStick->runAction(Sequence::create(DelayTime::create(kFlight), MoveBy::create(kFlight, kStickLeaves)));
    hints->Particle(design(kCentre), 0.1f, true);
    // The end of the level is reported through the panel, and skipped if the frame has none.
    if (CG_Setting_Panal* panel = framePanel()) panel->Level_Complatestn();
    return;
  }
  // The hint waits for the stick's flight, so that it points at a stick that can be seen again.
  dragSprite->runAction(Sequence::create(DelayTime::create(kFlight),
                                         CallFunc::create([this] { Tool_Indication(stepNumber); })));
}

// --- Touches ------------------------------------------------------------------------------

bool FireView::onTouchBegan(Touch* touch, Event*) {
  // Stored for the pick-up and step methods, which take no arguments and read the finger's place
  // from here.
  touchPoint = convertToNodeSpace(touch->getLocation());
  // Nothing is picked while a tool flies back, nor a second one while one is held.
  if (dragSprite->getNumberOfRunningActions() > 0 || isDragging) return true;
  switch (stepNumber) {
    case kInstrumentsStep: Pick_Instrument(); break;
    case kGatherStep: Pick_Wood(); break;
    case kRakeStep: Pick_Rake(); break;
    case kCarryStep: Pick_Bundle(); break;
    case kStonesStep: Pick_Stone(); break;
    case kRubStep: Pick_RubbingStick(); break;
    case kBagStep: Tap_Bag(); break;
    case kRoastStep: Pick_RoastingStick(); break;
    default: break;
  }
  // Claims the touch even when nothing was picked up, so that its moves and its end arrive here as
  // well.
  return true;
}

void FireView::onTouchMoved(Touch* touch, Event*) {
  touchPoint = convertToNodeSpace(touch->getLocation());
  // After a success the finger is usually still down. These tests make the rest of that gesture do
  // nothing, so it cannot pull the drag sprite out of its flight.
  if (!isDragging || dragSprite->getNumberOfRunningActions() > 0) return;
  dragSprite->setPosition(touchPoint);
  switch (stepNumber) {
    case kInstrumentsStep: Step_8(); break;
    case kGatherStep: Step_1(); break;
    case kRakeStep: Step_2(); break;
    case kCarryStep: Step_3(); break;
    case kStonesStep: Step_4(); break;
    case kRubStep: Step_5(); break;
    case kRoastStep: Step_7(); break;
    default: break;
  }
}

void FireView::onTouchEnded(Touch* touch, Event*) {
  touchPoint = convertToNodeSpace(touch->getLocation());
  // If the step has succeeded or nothing was picked up, there is nothing to put back.
  if (!isDragging) return;
  EndTool();
  // The wait of 0.3 s outlasts the 0.2 s flight home, after which the piece counts as available
  // again and can be hinted at. stepNumber is read when the wait ends, so a step that has moved on
  // meanwhile gets its own hint.
  runAction(Sequence::create(DelayTime::create(kHintAfterRelease),
                             CallFunc::create([this] { Tool_Indication(stepNumber); })));
}
