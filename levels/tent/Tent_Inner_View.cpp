/*
 * Runs a tent-pitching game in three stages: the player drags a strap to four pegs, then a nail to
 * four corners, then a hammer onto the four nails. A tool slides in under an arrow; picking it up
 * swaps it for dragSprite and rings the open targets, and touching a ring starts that target's
 * animation. Touch_End then brings the tool back for the next target, or Tool_Entry_Exit opens the
 * next stage; the last driven nail pops the scene. The tag of dragSprite tells the stage, while
 * tags and visibility of straps and nails record progress.
 */
#include "Tent_Inner_View.h"

#include <cstdio>
#include <string>

#include "Globals.h"
#include "SoundCues.h"
#include "stage/actions.h"
#include "stage/audio_engine.h"
#include "stage/director.h"

using namespace stage;

// Slots 1 to kTargets serve the target of the same number with its ring and burst; slot kToolHints
// carries the arrow at the waiting tool.
Hand_Indication* TI_Hand[6] = {};
CG_Setting_Panal* TI_Setting = nullptr;

namespace {
const LevelFrame kFrame{
    .hands = TI_Hand, .handCount = 5, .handZ = 5, .panel = &TI_Setting, .panelZ = 5, .panelFirst = false,
    .touchEnableAfter = 1.0f, .tag = 1800, .adFrame = true};

constexpr Vec2 kMoreGamesAway{2000, 2000};
// Above the tools and targets, which sit at 0, so the held picture is drawn over them.
constexpr int kDragZ = 1;

// Design points, targets 1..4 clockwise from the top left.
constexpr Vec2 kCornerStrips[4] = {{214, 681}, {801, 678}, {807, 85}, {208, 90}};
// Where a strap ends up, and where its ring stands. Strap 1 goes from (214, 681) to (315, 581),
// 101 right and 100 down, so it slides along its own diagonal.
constexpr Vec2 kPegPoints[4] = {{315, 581}, {709, 594}, {713, 186}, {308, 195}};
constexpr Vec2 kNails[4] = {{216, 652}, {804, 667}, {806, 120}, {222, 128}};
// Where a nail sits once its hammer has finished: nail 1 jumps from (216, 652) to (239, 659), 23
// right and 7 up.
constexpr Vec2 kDrivenNails[4] = {{239, 659}, {786, 677}, {794, 100}, {231, 115}};
constexpr Vec2 kTentStrips[4] = {{558, 359}, {477, 347}, {462, 455}, {575, 445}};

struct Flip {
  bool x, y;
};
// A rolled strap lies along its corner's diagonal.
constexpr Flip kCornerStripFlips[4] = {{false, true}, {false, true}, {false, false}, {false, false}};
constexpr float kDiagonals[4] = {-45, 45, -45, 45};
// Each peg leans out of its corner.
constexpr Flip kNailFlips[4] = {{false, false}, {true, false}, {true, true}, {false, true}};
// The straps of 1 and 2 run down from the top edge, those of 3 and 4 up from the bottom.
constexpr Vec2 kStrapMidpoints[4] = {{0, 1}, {0, 1}, {1, 0}, {1, 0}};

// Hammer n swings at peg n: where it stands (design), how it leans, its swing
// and how far it moves in (points) between its two strikes.
struct HammerStroke {
  bool flipX;
  float startRotation;
  Vec2 position;
  // Degrees, relative to startRotation. Hammer 1 starts at -50 and swings by -25, so it strikes at
  // -75 and returns to -50.
  float swing;
  Vec2 shift;
};
constexpr HammerStroke kHammerStrokes[4] = {
    {false, -50, {285, 488}, -25, {25, 10}},
    {true, 55, {725, 512}, 25, {-25, 15}},
    {true, -30, {930, 38}, 25, {-25, 0}},
    {false, 30, {91, 38}, -25, {25, 0}},
};

// Points. The tools wait off the left edge and slide in by kToolSlide.
constexpr float kToolStartX = -400;
constexpr float kHammerToolY = 200;
// Starting from x = -400, a slide of 500 leaves a tool at rest at x = 100, so the two values have
// to change together.
constexpr Vec2 kToolSlide{500, 0};
constexpr float kToolSlideSeconds = 0.5f;
// The arrow stands on the tool, this far from its position.
constexpr Vec2 kStripArrowOffset{25, 0};
constexpr Vec2 kNailArrowOffset{25, 0};
constexpr Vec2 kHammerArrowOffset{-10, 170};
constexpr float kArrowDelay = 0.3f;

constexpr float kBurstDelay = 0.2f;
constexpr float kSpinSeconds = 0.15f;
constexpr float kStrapLaySeconds = 0.2f;
constexpr float kStrapDrawDelay = 0.15f;
constexpr float kStrapDrawSeconds = 0.2f;
constexpr float kStrikeSeconds = 0.15f;
// The stroke is four turns of 0.15 s, 0.6 s in all, so the burst comes as the nail takes its
// driven place.
constexpr float kDrivenBurstDelay = 0.6f;
// Longer than the 0.6 s stroke, so the swinging hammer is hidden again before the tool starts
// back.
constexpr float kHammerBackAfter = 1;
constexpr float kDoneAfterLastNail = 2;
constexpr float kFlyBackSeconds = 0.25f;

// Indexed by tool number. Slot 0 has no picture, so loops over this table start at 1.
const char* const kToolPictures[4] = {nullptr, "TI_Strip_Thumb.png", "TI_Nail_Thumb.png", "TI_Hammer.png"};
const Vec2 kHammerAnchor{0.5f, 0};

std::string numbered(const char* pattern, int n) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}

// Targets count from 1 and arrays from 0. An n of 0 would wrap round to a huge index, so callers
// must stay within 1..kTargets.
size_t index(int n) { return static_cast<size_t>(n - 1); }

}  // namespace

RefPtr<Scene> Tent_Inner_View::createScene() { return Scene::createWithLayer<Tent_Inner_View>(); }

// Three of the names depend on Tent_Seletion, so it must be chosen before this call and stay the
// same until init, or the names will not match what init loads.
std::vector<std::string> Tent_Inner_View::pictureFiles() {
  std::vector<std::string> files{"TI_BG.png", numbered("TI_Tent_Back_%d.png", Tent_Seletion),
                                 numbered("TI_Tent_Up_%d.png", Tent_Seletion),
                                 numbered("TI_Tent_Strip_%d.png", Tent_Seletion), "TI_Nail_Use.png"};
  for (int tool = 1; tool < 4; ++tool) files.emplace_back(kToolPictures[tool]);
  return files;
}

Vec2 Tent_Inner_View::pegPoint(int n) { return designPoint(kPegPoints[index(n)]); }
Vec2 Tent_Inner_View::nailPoint(int n) { return designPoint(kNails[index(n)]); }
Vec2 Tent_Inner_View::drivenNailPoint(int n) { return designPoint(kDrivenNails[index(n)]); }
Sprite* Tent_Inner_View::ring(int n) { return n >= 1 && n <= kTargets && TI_Hand[n] ? TI_Hand[n]->ring1 : nullptr; }

Sprite* Tent_Inner_View::toolSprite(int tool) const {
  switch (tool) {
    case kStrip: return stripTool;
    case kNail: return nailTool;
    case kHammer: return hammerTool;
    default: return nullptr;
  }
}

bool Tent_Inner_View::init() {
  // Has to come first: TI_Setting is null until the frame fills it through the address in kFrame.
  if (!beginFrame(kFrame)) return false;
  TI_Setting->moreGamesButton->setPosition(kMoreGamesAway);

  const Vec2 centre{winSize().width / 2, winSize().height / 2};
  auto add = [this](const std::string& file, Vec2 position) {
    auto sprite = Sprite::create(file);
    sprite->setPosition(position);
    sprite->setScale(POSX, POSY);
    addChild(sprite, 0);
    return sprite.get();
  };
  background = add("TI_BG.png", centre);
  tentBack = add(numbered("TI_Tent_Back_%d.png", Tent_Seletion), centre);
  for (int n = 1; n <= kTargets; ++n) {
    Sprite* strap = add("TI_Strip_Thumb.png", designPoint(kCornerStrips[index(n)]));
    strap->setVisible(false);
    strap->setFlippedX(kCornerStripFlips[index(n)].x);
    strap->setFlippedY(kCornerStripFlips[index(n)].y);
    strap->setRotation(kDiagonals[index(n)]);
    strap->setTag(kOpen);
    cornerStrips[index(n)] = strap;
  }
  // Siblings at the same z are drawn in the order they were added, so the tent front covers the
  // corner straps and the back lies beneath them. Moving this line changes the layering.
  tentFront = add(numbered("TI_Tent_Up_%d.png", Tent_Seletion), centre);
  addTargets();
  addTools();

  Tool_Entry_Exit(kStrip);
  endFrame(kFrame);
  return true;
}

void Tent_Inner_View::addTargets() {
  for (int n = 1; n <= kTargets; ++n) {
    auto hammerSprite = Sprite::create("TI_Hammer.png");
    hammerSprite->setScale(POSX, POSY);
    hammerSprite->setAnchorPoint(kHammerAnchor);
    hammerSprite->setVisible(false);
    addChild(hammerSprite, 0);
    hammers[index(n)] = hammerSprite.get();
  }
  for (int n = 1; n <= kTargets; ++n) {
    auto peg = Sprite::create("TI_Nail_Use.png");
    peg->setPosition(nailPoint(n));
    peg->setScale(POSX, POSY);
    peg->setFlippedX(kNailFlips[index(n)].x);
    peg->setFlippedY(kNailFlips[index(n)].y);
    peg->setVisible(false);
    // A nail goes through three states: hidden and kOpen, visible and kOpen once placed, visible
    // and kDone once hammered.
    peg->setTag(kOpen);
    addChild(peg, 0);
    nails[index(n)] = peg.get();
  }
  for (int n = 1; n <= kTargets; ++n) {
    auto strap = ProgressTimer::create(Sprite::create(numbered("TI_Tent_Strip_%d.png", Tent_Seletion)));
    strap->setType(ProgressTimer::Type::BAR);
    strap->setMidpoint(kStrapMidpoints[index(n)]);
    // The bar grows in height alone and keeps its full width, so just the y of the midpoint
    // matters: 1 draws from the top, 0 from the bottom.
    strap->setBarChangeRate({0, 1});
    strap->setPercentage(0);
    strap->setPosition(designPoint(kTentStrips[index(n)]));
    strap->setScale(POSX, POSY);
    strap->setRotation(kDiagonals[index(n)]);
    strap->setVisible(false);
    addChild(strap, 0);
    tentStrips[index(n)] = strap.get();
  }
}

void Tent_Inner_View::addTools() {
  auto tool = [this](int number, Vec2 position) {
    auto sprite = Sprite::create(kToolPictures[number]);
    sprite->setPosition(position);
    sprite->setScale(POSX, POSY);
    addChild(sprite, 0);
    return sprite.get();
  };
  stripTool = tool(kStrip, {kToolStartX, winSize().height / 2});
  nailTool = tool(kNail, {kToolStartX, winSize().height / 2});
  hammerTool = tool(kHammer, {kToolStartX, kHammerToolY});
  hammerTool->setAnchorPoint(kHammerAnchor);

  // It has no picture until Pick_Tool gives it one. No tag is set for the first stage, so
  // kStripTag must equal the tag a new sprite starts with, or isOpen would refuse the straps.
  auto drag = Sprite::create();
  drag->setScale(POSX, POSY);
  drag->setVisible(false);
  addChild(drag, kDragZ);
  dragSprite = drag.get();
}

// --- Hints -------------------------------------------------------------------

void Tent_Inner_View::Tool_Entry_Exit(int tool) {
  // Opens a stage. The new tag switches toolInPlay and isOpen to the new tool at once, while the
  // previous tool stays hidden because Touch_End is not called after a stage's last placement. The
  // arrow waits for the end of the slide, as it is placed from the tool's resting position.
  Sprite* sprite = toolSprite(tool);
  if (!sprite) return;
  PanalOut_SOUND();
  if (tool == kNail) dragSprite->setTag(kNailTag);
  if (tool == kHammer) dragSprite->setTag(kHammerTag);
  sprite->runAction(Sequence::create(EaseBackOut::create(MoveBy::create(kToolSlideSeconds, kToolSlide)),
                                     CallFunc::create([this, tool] { Tool_Indication(tool); })));
}

void Tent_Inner_View::Tool_Indication(int tool) {
  // Clears the old hints first, so kNoTool serves as a plain "hide everything" call.
  for (int k = 1; k <= kToolHints; ++k) {
    TI_Hand[k]->HideArrow1();
    TI_Hand[k]->HideHand();
    TI_Hand[k]->HideRound1();
  }
  switch (tool) {
    case kStrip: TI_Hand[kToolHints]->Arrow1Indi(stripTool->getPosition() + kStripArrowOffset, kArrowDelay, -1); break;
    case kNail: TI_Hand[kToolHints]->Arrow1Indi(nailTool->getPosition() + kNailArrowOffset, kArrowDelay, -1); break;
    case kHammer:
      TI_Hand[kToolHints]->Arrow1Indi(hammerTool->getPosition() + kHammerArrowOffset, kArrowDelay, -1);
      break;
    default: break;
  }
}

void Tent_Inner_View::Tool_Pick_Indication(int tool) {
  // The rings must be cleared before the open targets get theirs, or a finished target could keep
  // its ring.
  Tool_Indication(kNoTool);
  for (int n = 1; n <= kTargets; ++n) {
    switch (tool) {
      case kStrip:
        if (cornerStrip(n)->getTag() == kOpen) TI_Hand[n]->Round1Indi1(pegPoint(n), 0, -1);
        break;
      case kNail:
        if (!nail(n)->isVisible()) TI_Hand[n]->Round1Indi1(nailPoint(n), 0, -1);
        break;
      case kHammer:
        if (nail(n)->getTag() == kOpen) TI_Hand[n]->Round1Indi1(nailPoint(n), 0, -1);
        break;
      default: break;
    }
  }
}

// --- Tools -------------------------------------------------------------------

int Tent_Inner_View::toolInPlay() const {
  // Any tag other than the nail's or the hammer's counts as the strap stage.
  switch (dragSprite->getTag()) {
    case kNailTag: return kNail;
    case kHammerTag: return kHammer;
    default: return kStrip;
  }
}

// The nail stage goes by visibility because a placed nail keeps its kOpen tag, which the hammer
// stage then reads.
bool Tent_Inner_View::isOpen(int n) const {
  switch (dragSprite->getTag()) {
    case kStripTag: return cornerStrip(n)->getTag() == kOpen;
    case kNailTag: return !nail(n)->isVisible();
    case kHammerTag: return nail(n)->getTag() == kOpen;
    default: return false;
  }
}

bool Tent_Inner_View::allStrapsPlaced() const {
  for (int n = 1; n <= kTargets; ++n)
    if (cornerStrip(n)->getTag() != kDone) return false;
  return true;
}

bool Tent_Inner_View::allNailsPlaced() const {
  for (int n = 1; n <= kTargets; ++n)
    if (!nail(n)->isVisible()) return false;
  return true;
}

bool Tent_Inner_View::allNailsDriven() const {
  for (int n = 1; n <= kTargets; ++n)
    if (nail(n)->getTag() != kDone) return false;
  return true;
}

void Tent_Inner_View::Pick_Tool(int tool, Vec2 at) {
  TAP_SOUND();
  dragging_ = true;
  Tool_Pick_Indication(tool);
  // The resting tool is hidden but not moved, so its position still tells Touch_End where to fly
  // back to. While it is hidden it cannot be picked again.
  toolSprite(tool)->setVisible(false);
  dragSprite->setTexture(kToolPictures[tool]);
  dragSprite->setAnchorPoint(tool == kHammer ? kHammerAnchor : Vec2::ANCHOR_MIDDLE);
  dragSprite->setPosition(at);
  dragSprite->setVisible(true);
}

void Tent_Inner_View::Place_Strip(int n) {
  PanalOut_SOUND();
  Tool_Indication(kNoTool);
  TI_Hand[n]->Particle(pegPoint(n), kBurstDelay, false);
  dragSprite->setVisible(false);
  Sprite* strap = cornerStrip(n);
  // Marked before the animation runs, so the count in the callback below includes this strap.
  strap->setTag(kDone);
  strap->runAction(Sequence::create(Show::create(), RotateBy::create(kSpinSeconds, 360),
                                    MoveTo::create(kStrapLaySeconds, pegPoint(n))));
  // The tent strap's sequence decides what follows: the nail stage after the fourth strap,
  // otherwise the strap tool's return.
  tentStrip(n)->runAction(Sequence::create(DelayTime::create(kStrapDrawDelay), Show::create(),
                                           ProgressTo::create(kStrapDrawSeconds, kStrapDrawn),
                                           CallFunc::create([this] {
                                             if (allStrapsPlaced()) Tool_Entry_Exit(kNail);
                                             else Touch_End();
                                           })));
}

void Tent_Inner_View::Place_Nail(int n) {
  AudioEngine::getInstance().playEffect("Nail_Rotate.mp3");
  TI_Hand[n]->Particle(nailPoint(n), kBurstDelay, false);
  Tool_Indication(kNoTool);
  dragSprite->setVisible(false);
  // Show marks the nail as placed, so it has to run before the callback that asks allNailsPlaced.
  // The full turn leaves the nail at its original angle.
  nail(n)->runAction(Sequence::create(Show::create(), RotateBy::create(kSpinSeconds, 360), CallFunc::create([this] {
                                        if (allNailsPlaced()) Tool_Entry_Exit(kHammer);
                                        else Touch_End();
                                      })));
}

void Tent_Inner_View::Hammer_Nail(int n) {
  Tool_Indication(kNoTool);
  dragSprite->setVisible(false);
  // Must precede Hammer_Position, which calls allNailsDriven to choose between ending the scene
  // and bringing the hammer back.
  nail(n)->setTag(kDone);
  Hammer_Position(n);
  dragging_ = false;
}

void Tent_Inner_View::Hammer_Position(int n) {
  if (n < 1 || n > kTargets) return;
  const HammerStroke& stroke = kHammerStrokes[index(n)];
  Sprite* h = hammer(n);
  h->setFlippedX(stroke.flipX);
  h->setRotation(stroke.startRotation);
  h->setPosition(designPoint(stroke.position));
  auto knock = [] { AudioEngine::getInstance().playEffect("HammerTap.mp3"); };
  // Two strikes, with a knock at the far end of each swing. Between them the hammer jumps inwards
  // by the shift and the nail changes its picture; the nail itself moves after the second swing
  // has returned.
  h->runAction(Sequence::create(
      Show::create(), RotateBy::create(kStrikeSeconds, stroke.swing), CallFunc::create(knock),
      RotateBy::create(kStrikeSeconds, -stroke.swing), MoveBy::create(0, stroke.shift),
      CallFunc::create([this, n] { nail(n)->setTexture("TI_Nail_Use_1.png"); }),
      RotateBy::create(kStrikeSeconds, stroke.swing), CallFunc::create(knock),
      RotateBy::create(kStrikeSeconds, -stroke.swing),
      CallFunc::create([this, n] { nail(n)->setPosition(drivenNailPoint(n)); }), Hide::create()));
  TI_Hand[n]->Particle(drivenNailPoint(n), kDrivenBurstDelay, false);
  if (allNailsDriven()) scheduleOnce([this](float dt) { View_Done(dt); }, "View_Done", kDoneAfterLastNail);
  else scheduleOnce([this](float dt) { Touch_End(dt); }, "Touch_End", kHammerBackAfter);
}

void Tent_Inner_View::Touch_End(float) {
  PanalOut_SOUND();
  // Serves both a drop that hit nothing, where the held picture is seen flying back, and a
  // finished placement, where dragSprite is already hidden and the flight is just a 0.25 s pause
  // before the tool reappears.
  const int tool = toolInPlay();
  Tool_Indication(tool);
  Sprite* sprite = toolSprite(tool);
  dragSprite->runAction(Sequence::create(MoveTo::create(kFlyBackSeconds, sprite->getPosition()), Hide::create(),
                                         CallFunc::create([sprite] { sprite->setVisible(true); })));
}

void Tent_Inner_View::View_Done(float) { Director::getInstance()->popScene(); }

// --- Touches -----------------------------------------------------------------

bool Tent_Inner_View::onTouchBegan(Touch* touch, Event*) {
  lastTouch_ = convertToNodeSpace(touch->getLocation());
  // While dragSprite is flying back no tool can be picked, as a new drag would fight with the
  // running move. Returning true still claims the touch.
  if (dragSprite->getNumberOfRunningActions() > 0 || dragging_) return true;
  for (int tool : {kStrip, kNail, kHammer}) {
    Sprite* sprite = toolSprite(tool);
    // A tool still sliding in is not yet in reach: its arrow would clear the rings while it is held.
    if (sprite->isVisible() && sprite->getNumberOfRunningActions() == 0 &&
        sprite->getBoundingBox().containsPoint(lastTouch_)) {
      Pick_Tool(tool, lastTouch_);
      break;
    }
  }
  return true;
}

void Tent_Inner_View::onTouchMoved(Touch* touch, Event*) {
  lastTouch_ = convertToNodeSpace(touch->getLocation());
  if (!dragging_) return;
  dragSprite->setPosition(lastTouch_);
  const Rect held = dragSprite->getBoundingBox();
  for (int n = 1; n <= kTargets; ++n) {
    // The hint rings double as drop zones, tested against the whole held picture and not just the
    // finger. Finished targets are skipped through isOpen, and if several rings touch, the lowest
    // number wins.
    if (!isOpen(n) || !ring(n)->getBoundingBox().intersectsRect(held)) continue;
    switch (dragSprite->getTag()) {
      case kStripTag: Place_Strip(n); break;
      case kNailTag: Place_Nail(n); break;
      case kHammerTag: Hammer_Nail(n); break;
      default: break;
    }
    // Ends the drag while the finger is still down, so further moves place nothing and
    // onTouchEnded does not send the tool back a second time.
    dragging_ = false;
    return;
  }
}

void Tent_Inner_View::onTouchEnded(Touch* touch, Event*) {
  lastTouch_ = convertToNodeSpace(touch->getLocation());
  // After a placement dragging_ is already false, and the placement's own callback or timer
  // handles the tool's return.
  if (!dragging_) return;
  Touch_End();
  dragging_ = false;
}
