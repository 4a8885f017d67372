/*
 * Runs the tooth-brushing game as a chain of touch-driven steps. init builds the nodes and starts
 * the child's walk; after that onTouchBegan chooses a step from the box that was hit and from the
 * opacities and tags that earlier steps left on the nodes. onTouchMoved and onTouchEnded act only
 * while dragging_ is set, and the brush's opacity tells them whether the brush or the glass is
 * held. Running actions double as timers and input locks, so adding or stopping one on a node can
 * change what the player may do.
 */
#include "Brush_View.h"

#include "Music_Child.h"
#include "SoundCues.h"
#include "stage/actions.h"
#include "stage/audio_engine.h"
#include "stage/director.h"

using namespace stage;

Hand_Indication* BV_Hand = nullptr;
CG_Setting_Panal* BV_Setting = nullptr;

namespace {
// Holds the addresses of the two globals rather than their values, because both pointers are still
// null when this constant is built.
const LevelFrame kFrame{
    .hands = &BV_Hand, .handCount = 1, .handZ = 5, .panel = &BV_Setting, .panelZ = 5, .panelFirst = false,
    .touchEnableAfter = 1.0f, .tag = 100, .adFrame = true};

// Design points.
constexpr Vec2 kCentre{512, 384};
constexpr Vec2 kChildStart{-1000, -360};
constexpr Vec2 kChildAtSink{210, -360};
constexpr float kChildScale = 3;

// The shelf, cup and sink pictures, drawn in this order after the child.
struct Piece {
  // The member pointer lets one loop create each sprite and store it in its own field, so a new
  // piece needs only a field and a row in the table.
  const char* file;
  Vec2 position;
  Sprite* Brush_View::*member;
};
const Piece kShelfCupAndSink[] = {
    {"BV_Shalf.png", {512, 133}, &Brush_View::shelf},
    {"BV_Cup_Down.png", {207, 208}, &Brush_View::cupBack},
    {"BV_Cup_Brush.png", {207, 208}, &Brush_View::cupBrush},
    {"BV_Cup_Paste.png", {207, 208}, &Brush_View::cupPaste},
    {"BV_Cup_Up.png", {207, 208}, &Brush_View::cupFront},
    {"BV_Shink_Back.png", {579, 159}, &Brush_View::sinkBack},
    {"BV_Shink_Up.png", {579, 159}, &Brush_View::sinkFront},
    {"BV_Tap_Off.png", {532, 256}, &Brush_View::tap},
};
// The counter's picture is 260 points tall around y 133, 3 points short of the
// bottom edge; it is stretched by this much upwards and downwards so that the
// cabinet reaches the edge and no strip of the child shows under it.
constexpr float kShelfReach = 266.0f / 260.0f;
constexpr Vec2 kMouthArea{549, 400};
constexpr Vec2 kBrushReady{852, 336};
// The brush with paste waits this far (window points) right of where it is picked up.
constexpr float kBrushOffstage = 500;
constexpr Vec2 kGlassHome{874, 190};
// The running water falls this far (glass points) above the glass's centre.
constexpr float kRunningWaterAbove = 110;
constexpr Vec2 kSpit{553, 387};
// Everything else starts at 0. The sink front and tap rise to 1 to cover the standing glass; for
// the rinse the glass goes to 3, above them and the brush at 2, and the spit at 4 covers the
// glass.
constexpr int kBrushZ = 2, kGlassRinseZ = 3, kSpitZ = 4, kUnderTapZ = 1;

// The paste overlay's own space, window points.
constexpr Vec2 kOverlayParked{100000000, 100000000};
constexpr Vec2 kOverlayCentre{512, 384};
constexpr Vec2 kTube{385, 538};
constexpr Vec2 kPasteRibbon{329, 419};
constexpr Vec2 kTubeSqueeze{80, 0};
constexpr Vec2 kPasteBurstOffset{25, 0};

// Hints, design points.
constexpr Vec2 kStrokeHintFrom{520, 403}, kStrokeHintTo{595, 402};
constexpr Vec2 kGlassHintTo{549, 228};
constexpr Vec2 kGlassAboveTap{565, 300}, kGlassAtTap{565, 200};
constexpr Vec2 kRinseHintFrom{575, 200};

// These are state marks kept in sprite opacities, one or two levels apart so that the picture
// hardly changes. Fading the cup front, tube, brush, glass or tap itself would upset the step
// checks that compare against them.
constexpr uint8_t kReady = 255;
constexpr uint8_t kUsed = 254;
constexpr uint8_t kTapFinished = 253;
constexpr int kNoTag = -1;
constexpr int kPasteOnBrush = 0;
constexpr int kBrushingBegun = 1;

constexpr float kWalkInSeconds = 4.2f;
constexpr float kWalkStepInterval = 0.4f;
// Far more than the walk needs: 100 repeats at 0.4 s would last 40 s. The sound really ends when
// Walk_In unschedules it at 4.2 s, after about 11 footsteps (0.1, 0.5, ... 4.1 s).
constexpr unsigned kWalkStepRepeats = 100;
constexpr float kFirstWalkStep = 0.1f;
// Just after the 4.2 s walk, when taps on the cup begin to count.
constexpr float kCupArrowDelay = 4.3f;
// About 1/255, so the foam grows from nothing to nearly full over kStrokes strokes. Change the two
// together.
constexpr float kFoamPerStroke = 0.0039f;
constexpr float kBrushSoundSeconds = 0.86f;
// Equals the 0.2 s delay plus the 2.4 s fill in Tap_On, so the water cannot be stopped before the
// glass is full.
constexpr float kTapLockSeconds = 2.6f;
constexpr float kViewDoneAfterGargle = 4;
}  // namespace

RefPtr<Scene> Brush_View::createScene() { return Scene::createWithLayer<Brush_View>(); }

// The first list repeats by hand the names used in addLayout, addGlass and addPasteOverlay, so a
// picture added there must be added here too; the shelf, cup and sink names follow from their
// table. The textures swapped in during play, for the squeezed tube and the open tap, are not
// listed.
std::vector<std::string> Brush_View::pictureFiles() {
  std::vector<std::string> files{"BV_Bg.png",        "BV_Brush_bubble.png", "BV_Toothbrush_paste.png", "BV_Split.png",
                                 "BV_Glass_Back.png", "BV_Glass_Water.png",  "BV_Glass_Up.png",         "BV_Toothbrush.png",
                                 "BV_toothpaste.png", "BV_Toothcream.png",   "Common_Tranferent.png"};
  for (const Piece& piece : kShelfCupAndSink) files.emplace_back(piece.file);
  return files;
}

bool Brush_View::init() {
  if (!beginFrame(kFrame)) return false;
  schedule(&Brush_View::WalkSoundMethod, kWalkStepInterval, kWalkStepRepeats, kFirstWalkStep);
  // Has to come before the arrow and Walk_In, which use cupFront and child.
  addLayout();
  BV_Hand->Arrow1Indi(cupFront->getPosition(), kCupArrowDelay, -1);
  Walk_In();
  endFrame(kFrame);
  return true;
}

// Creates the nodes in drawing order, since those sharing a z order are drawn in the order they
// are added. The local references end with this method; the fields are plain pointers that stay
// valid because the parent node keeps its children alive.
void Brush_View::addLayout() {
  auto bg = Sprite::create("BV_Bg.png");
  bg->setPosition(designPoint(kCentre));
  bg->setScale(POSX, POSY);
  addChild(bg, 0);
  background = bg.get();

  auto kid = music::createChild(designPoint(kChildStart), kChildScale);
  addChild(kid, 0);
  child = kid.get();

  for (const Piece& piece : kShelfCupAndSink) {
    auto sprite = Sprite::create(piece.file);
    sprite->setPosition(designPoint(piece.position));
    sprite->setScale(POSX, POSY * (piece.member == &Brush_View::shelf ? kShelfReach : 1.0f));
    addChild(sprite, 0);
    this->*piece.member = sprite.get();
  }

  // Never seen: its box is where the bristles must go, its opacity counts the strokes.
  auto mouth = Sprite::create("BV_Brush_bubble.png");
  mouth->setPosition(designPoint(kMouthArea));
  mouth->setScale(POSX, POSY);
  mouth->setVisible(false);
  mouth->setOpacity(0);
  addChild(mouth, 0);
  mouthArea = mouth.get();

  auto brush = Sprite::create("BV_Toothbrush_paste.png");
  // The offset is in plain window points, not scaled by POSX, and Step_2 moves the brush back by
  // the same amount. It therefore lands on kBrushReady at any screen scale.
  brush->setPosition(Vec2(POSX * kBrushReady.x + kBrushOffstage, POSY * kBrushReady.y));
  brush->setScale(POSX, POSY);
  addChild(brush, kBrushZ);
  brushWithPaste = brush.get();

  addGlass();

  auto spitSprite = Sprite::create("BV_Split.png");
  spitSprite->setPosition(designPoint(kSpit));
  // Scale 0 hides it until Gargle scales it up.
  spitSprite->setScale(0);
  addChild(spitSprite, kSpitZ);
  spit = spitSprite.get();

  addPasteOverlay();
}

// The water, the stream and the front are children of the back picture, so moving, reordering or
// testing glass handles the whole glass. Their positions are in the back picture's own space,
// measured from its lower left corner.
void Brush_View::addGlass() {
  auto back = Sprite::create("BV_Glass_Back.png");
  back->setPosition(designPoint(kGlassHome));
  back->setScale(POSX, POSY);
  addChild(back, 0);
  glass = back.get();
  const Vec2 middle(glass->getContentSize().width / 2, glass->getContentSize().height / 2);

  // Fills from the bottom up.
  auto water = ProgressTimer::create(Sprite::create("BV_Glass_Water.png"));
  water->setType(ProgressTimer::Type::BAR);
  water->setMidpoint({0, 0});
  water->setBarChangeRate({0, 1});
  water->setPercentage(0);
  water->setPosition(middle);
  water->setScale(1);
  glass->addChild(water, 0);
  glassWater = water.get();

  auto running = ParticleSystem::create("BV_Sink_Water.plist");
  running->setPosition(middle + Vec2(0, kRunningWaterAbove));
  running->setScale(1);
  running->setPositionType(ParticleSystem::PositionType::GROUPED);
  // Keeps the stream from emitting until Tap_On calls resetSystem.
  running->stopSystem();
  glass->addChild(running, 0);
  runningWater = running.get();

  auto front = Sprite::create("BV_Glass_Up.png");
  front->setPosition(middle);
  front->setScale(POSX, POSY);
  glass->addChild(front, 0);
  glassFront = front.get();
}

void Brush_View::addPasteOverlay() {
  auto overlay = Layer::create();
  // Parked this far away, the overlay cannot be hit: a touch converted into its space lands
  // nowhere near the tube. Step_1 brings it to the origin and Step_2 parks it again.
  overlay->setPosition(kOverlayParked);
  // Lets a single fade on the overlay fade the brush, tube and ribbon with it.
  overlay->setCascadeOpacityEnabled(true);
  overlay->setOpacity(0);
  addChild(overlay, 0);
  pasteOverlay = overlay.get();

  auto add = [this](const char* file, Vec2 position) {
    auto sprite = Sprite::create(file);
    sprite->setPosition(position);
    pasteOverlay->addChild(sprite, 0);
    return sprite.get();
  };
  overlayBackdrop = add("Common_Tranferent.png", kOverlayCentre);
  largeBrush = add("BV_Toothbrush.png", kOverlayCentre);
  tube = add("BV_toothpaste.png", kTube);
  // Grows to the right from its left edge.
  pasteRibbon = add("BV_Toothcream.png", kPasteRibbon);
  pasteRibbon->setAnchorPoint({0, 0.5f});
  pasteRibbon->setScaleX(0);
}

void Brush_View::WalkSoundMethod(float) { AudioEngine::getInstance().playEffect("walking.mp3"); }

// Queues two walk cycles and then the looping idle on track 0. The move itself is what holds
// inputLocked for 4.2 s, so no step can start before the child stands at the sink.
void Brush_View::Walk_In() {
  child->setAnimation(0, "Bath_Walk", false);
  child->addAnimation(0, "Bath_Walk", false);
  child->addAnimation(0, "Bath_Idal", true);
  child->runAction(Sequence::create(MoveTo::create(kWalkInSeconds, designPoint(kChildAtSink)),
                                    CallFunc::create([this] {
                                      unschedule(&Brush_View::WalkSoundMethod);
                                      // Cuts off the last footstep, which may still be sounding,
                                      // along with any other effect playing at that moment.
                                      AudioEngine::getInstance().stopAllEffects();
                                    })));
}

// Counts running actions instead of keeping a flag, so an action added to one of these three nodes
// also blocks new touches until it ends. A RepeatForever on any of them would lock the game for
// good. The glass, tap and mouth area are not included.
bool Brush_View::inputLocked() const {
  return child->getNumberOfRunningActions() > 0 || brushWithPaste->getNumberOfRunningActions() > 0 ||
         pasteOverlay->getNumberOfRunningActions() > 0;
}

Rect Brush_View::bristleBox() const {
  const Rect box = brushWithPaste->getBoundingBox();
  return {box.getMinX(), box.getMinY(), kBristles.width, kBristles.height};
}

// --- Step 1: open the cup ----------------------------------------------------

void Brush_View::Step_1() {
  TAP_SOUND();
  // No longer kReady, so another tap on the cup does not start this step again.
  cupFront->setOpacity(kUsed);
  // At the origin the overlay's space matches the layer's, which is why the tube's position can be
  // passed unchanged to the arrow below. The arrow's 1.4 s delay outlasts the 1.3 s of waiting and
  // fading that locks input.
  pasteOverlay->setPosition(Vec2::ZERO);
  pasteOverlay->runAction(Sequence::create(DelayTime::create(1), FadeTo::create(0.3f, 255)));
  BV_Hand->HideArrow1();
  BV_Hand->Arrow1Indi(tube->getPosition(), 1.4f, -1);
  BV_Hand->Particle(cupFront->getPosition(), 0, false);
}

// --- Step 2: squeeze the paste -----------------------------------------------

void Brush_View::Step_2() {
  TAP_SOUND();
  BV_Hand->HideArrow1();
  pasteRibbon->runAction(Sequence::create(DelayTime::create(1), ScaleTo::create(1, 1)));
  // From 1 s to 2 s the tube slides right while the ribbon grows beside it. At 3 s the brush comes
  // in and the tube's tag opens the later steps in onTouchBegan. The overlay's own sequence runs
  // for 3.5 s, so input stays locked throughout.
  tube->runAction(Sequence::create(
      DelayTime::create(1), CallFunc::create([this] {
        tube->setTexture("BV_toothpaste_1.png");
        AudioEngine::getInstance().playEffect("cream_apply.mp3");
      }),
      MoveBy::create(1, kTubeSqueeze), DelayTime::create(1), CallFunc::create([this] {
        BV_Hand->Arrow1Indi(designPoint(kBrushReady), 0.6f, -1);
        PanalOut_SOUND();
        brushWithPaste->runAction(EaseBackOut::create(MoveBy::create(0.5f, {-kBrushOffstage, 0})));
        tube->setTag(kPasteOnBrush);
      })));
  pasteOverlay->runAction(
      Sequence::create(DelayTime::create(3), FadeTo::create(0.5f, 0), Place::create(kOverlayParked)));
  BV_Hand->Particle(pasteRibbon->getPosition() + kPasteBurstOffset, 2, false);
  tube->setOpacity(kUsed);
}

// --- Step 3: brush -----------------------------------------------------------

void Brush_View::Step_3() {
  TAP_SOUND();
  BV_Hand->HideArrow1();
  BV_Hand->OneWayMove(designPoint(kStrokeHintFrom), designPoint(kStrokeHintTo), 45,
                      0, 1, -1);
  // True only for the first pick-up, because the tag is set inside. Later pick-ups must not
  // restart the open-mouth animation or stack a second swaying action on the mouth area.
  if (brushWithPaste->getTag() == kNoTag) {
    child->clearTracks();
    child->setAnimation(0, "Bath_Mouth_Open", true);
    brushWithPaste->setTag(kBrushingBegun);
    // The hidden target sways 10 points to the right and back every 2 s, so a brush held still
    // near its edge may drift in and out of contact.
    mouthArea->runAction(
        RepeatForever::create(Sequence::create(MoveBy::create(1, {10, 0}), MoveBy::create(1, {-10, 0}))));
  }
  dragging_ = 1;
}

// The brush follows the finger everywhere, but a move counts as a stroke only while the bristles
// overlap the mouth area. Progress thus depends on the number of move events, not on distance or
// time.
void Brush_View::Brush_Stroke(Vec2 at) {
  brushWithPaste->setPosition(at);
  if (!bristleBox().intersectsRect(mouthArea->getBoundingBox())) return;
  BV_Hand->HideHand();
  // Shown before it is raised: stroke 1 shows 0, stroke 101 shows 0.39 and stroke 255 shows about
  // 0.99. Brushing_Done then sets it to exactly 1.
  music::setBubbleAlpha(child, foamLevel_);
  foamLevel_ += kFoamPerStroke;
  // Would wrap from 255 to 0 on one more stroke. That does not happen because Brushing_Done,
  // called at 255, clears dragging_ and marks the brush used.
  mouthArea->setOpacity(static_cast<uint8_t>(mouthArea->getOpacity() + 1));
  // The brushing sound starts again only once the last one has had its time.
  if (background->getNumberOfRunningActions() == 0) {
    // The background never moves; this empty delay is only a timer for the sound.
    background->runAction(DelayTime::create(kBrushSoundSeconds));
    soundHandle_ = AudioEngine::getInstance().playEffect("brush.mp3");
  }
  if (mouthArea->getOpacity() == kStrokes) Brushing_Done();
}

void Brush_View::Brushing_Done() {
  music::setBubbleAlpha(child, 1);
  BV_Hand->Particle(mouthArea->getPosition(), 0, false);
  // From here on, held touches are passed to Move_Glass and Release_Glass instead of the brush
  // methods.
  brushWithPaste->setOpacity(kUsed);
  child->addAnimation(0, "Bath_Mouth_With_Dirt_Clean", true);
  PanalOut_SOUND();
  brushWithPaste->runAction(MoveBy::create(0.5f, {1000, 0}));
  BV_Hand->OneWayMove(glass->getPosition(), designPoint(kGlassHintTo), 45, 0.3f, 1, -1);
  // Ends the drag while the finger is still down, so the rest of this touch does nothing and the
  // glass needs a fresh touch.
  dragging_ = 0;
}

// Lifting the brush before the teeth are done: it goes back, the strokes so far count.
void Brush_View::Release_Brush() {
  // Clears the sound timer, so the brushing sound can start at once on the next pick-up.
  background->stopAllActions();
  AudioEngine::getInstance().stopEffect(soundHandle_);
  BV_Hand->HideHand();
  BV_Hand->Arrow1Indi(designPoint(kBrushReady), 0.6f, -1);
  PanalOut_SOUND();
  brushWithPaste->runAction(EaseBackOut::create(MoveTo::create(0.5f, designPoint(kBrushReady))));
  dragging_ = 0;
}

// --- Step 4: the glass to the tap --------------------------------------------

void Brush_View::Step_4() {
  TAP_SOUND();
  BV_Hand->HideHand();
  dragging_ = 1;
}

void Brush_View::Move_Glass(Vec2 at) {
  glass->setPosition(at);
  // The tag check keeps the glass from being docked twice.
  if (glass->getBoundingBox().intersectsRect(tap->getBoundingBox()) && glass->getTag() != kGlassUnderTap)
    Glass_Under_Tap();
}

// Docks the glass: it jumps above the tap position and drops 100 design points into place. Marking
// it used keeps touches on it from starting a step until Tap_Off makes it ready again.
void Brush_View::Glass_Under_Tap() {
  BV_Hand->Particle(designPoint(kGlassAtTap), 0.3f, false);
  glass->setOpacity(kUsed);
  glass->setTag(kGlassUnderTap);
  // Draws the sink front and tap over the glass, which stays at 0, so that it appears to stand
  // inside the sink.
  reorderChild(sinkFront, kUnderTapZ);
  reorderChild(tap, kUnderTapZ);
  PanalOut_SOUND();
  glass->setPosition(designPoint(kGlassAboveTap));
  glass->runAction(MoveTo::create(0.2f, designPoint(kGlassAtTap)));
  BV_Hand->Arrow1Indi(tap->getPosition(), 0.2f, -1);
  // The finger may still be down; without this its release would send the glass back home through
  // Release_Glass.
  dragging_ = 0;
}

void Brush_View::Release_Glass() {
  background->stopAllActions();
  // The handle still belongs to the last brushing sound, since the water can only start once the
  // glass is docked.
  AudioEngine::getInstance().stopEffect(soundHandle_);
  BV_Hand->HideHand();
  PanalOut_SOUND();
  glass->runAction(EaseBackOut::create(MoveTo::create(0.3f, designPoint(kGlassHome))));
  BV_Hand->OneWayMove(designPoint(kGlassHome), designPoint(kGlassHintTo), 45, 0.4f, 1, -1);
  dragging_ = 0;
}

// --- Step 5: the tap ---------------------------------------------------------

void Brush_View::Step_5() {
  TAP_SOUND();
  BV_Hand->HideHand();
  BV_Hand->HideArrow1();
  // 255 turns the water on and 254 turns it off; onTouchBegan has already ruled out 253, so the
  // tap works for one fill only.
  if (tap->getOpacity() == kReady) Tap_On();
  else Tap_Off();
}

void Brush_View::Tap_On() {
  tap->setOpacity(kUsed);
  Appriciation();
  runningWater->resetSystem();
  // Looped, so it plays until Tap_Off stops it through this handle. The brushing sound used the
  // same field, but brushing is over by now.
  soundHandle_ = AudioEngine::getInstance().playEffect("Pour_water.mp3", true);
  // The tap cannot be turned off while this runs.
  tap->runAction(DelayTime::create(kTapLockSeconds));
  tap->setTexture("BV_Tap_On.png");
  glassWater->runAction(Sequence::create(DelayTime::create(0.2f), ProgressTo::create(2.4f, 100)));
  BV_Hand->Arrow1Indi(tap->getPosition(), 2.5f, -1);
}

void Brush_View::Tap_Off() {
  AudioEngine::getInstance().stopEffect(soundHandle_);
  runningWater->stopSystem();
  BV_Hand->Particle(tap->getPosition(), 0, false);
  // Ready again but still tagged as under the tap, so the next touch on the glass leads to Step_6
  // rather than Step_4.
  glass->setOpacity(kReady);
  tap->setOpacity(kTapFinished);
  tap->setTexture("BV_Tap_Off.png");
  BV_Hand->OneWayMove(designPoint(kRinseHintFrom), mouthArea->getPosition(), -45, 0.1f, 1, -1);
}

// --- Step 6: rinse -----------------------------------------------------------

void Brush_View::Step_6() {
  TAP_SOUND();
  BV_Hand->HideHand();
  music::setBubbleAlpha(child, 0);
  mouthArea->setVisible(false);
  reorderChild(glass, kGlassRinseZ);
  AudioEngine::getInstance().playEffect("snd_drink_syrup.mp3");
  // The glass is lifted in 0.3 s, held until 2.2 s, then slides off to the right. The water below
  // is gone at 1.7 s, so gargling begins while the glass is still at the mouth.
  glass->runAction(Sequence::create(MoveTo::create(0.3f, designPoint(kGlassAboveTap)),
                                    DelayTime::create(1.9f), MoveBy::create(0.3f, {1000, 0})));
  glassWater->runAction(Sequence::create(DelayTime::create(0.2f), ProgressTo::create(1.5f, 0),
                                         CallFunc::create([this] { Gargle(); })));
}

void Brush_View::Gargle() {
  child->clearTracks();
  AudioEngine::getInstance().playEffect("Garggling.mp3");
  child->setAnimation(0, "Bath_Water", false);
  child->addAnimation(0, "Bath_Idal", true);
  BV_Hand->Particle(mouthArea->getPosition(), 2, false);
  spit->runAction(Sequence::create(DelayTime::create(2), ScaleTo::create(0.25f, 1),
                                   Spawn::create(FadeOut::create(2), MoveBy::create(2, {0, -400}))));
  // The spit appears at 2 s, is full size at 2.25 s and falls until 4.25 s, so the level ends just
  // before it has faded out completely.
  scheduleOnce([this](float dt) { View_Done(dt); }, "View_Done", kViewDoneAfterGargle);
}

// --- Touches -----------------------------------------------------------------

bool Brush_View::onTouchBegan(Touch* touch, Event*) {
  lastTouch_ = convertToNodeSpace(touch->getLocation());
  // Still returns true, so the touch is claimed and its moves keep lastTouch_ current, but no step
  // starts.
  if (inputLocked()) return true;
  // The tube lives in the overlay's space, so its box needs the touch converted there; the other
  // boxes are in the layer's space.
  const Vec2 inOverlay = pasteOverlay->convertToNodeSpace(touch->getLocation());
  if (cupFront->getBoundingBox().containsPoint(lastTouch_) && cupFront->getOpacity() == kReady) Step_1();
  else if (tube->getBoundingBox().containsPoint(inOverlay) && tube->getOpacity() == kReady) Step_2();
  // Brush, glass and tap stay out of reach until Step_2 has put the paste on the brush.
  if (tube->getTag() != kPasteOnBrush) return true;

  // The glass's tag then separates the two uses of a ready glass: not yet docked it is picked up,
  // docked and filled it is drunk from.
  const bool onGlass = glass->getBoundingBox().containsPoint(lastTouch_) && glass->getOpacity() == kReady && !dragging_;
  if (brushWithPaste->getBoundingBox().containsPoint(lastTouch_) && brushWithPaste->getOpacity() == kReady &&
      !dragging_) {
    Step_3();
  } else if (onGlass && glass->getTag() != kGlassUnderTap) {
    Step_4();
  } else if (onGlass) {
    Step_6();
  } else if (tap->getBoundingBox().containsPoint(lastTouch_) && tap->getNumberOfRunningActions() == 0 &&
             tap->getOpacity() > kTapFinished && glass->getTag() == kGlassUnderTap) {
    // Only with the glass beneath it: water run into nothing would leave the glass empty for good.
    Step_5();
  }
  return true;
}

void Brush_View::onTouchMoved(Touch* touch, Event*) {
  lastTouch_ = convertToNodeSpace(touch->getLocation());
  if (!dragging_) return;
  // Until the teeth are done a held touch carries the brush, whatever it started on.
  if (brushWithPaste->getOpacity() == kReady) Brush_Stroke(lastTouch_);
  else Move_Glass(lastTouch_);
}

void Brush_View::onTouchEnded(Touch* touch, Event*) {
  lastTouch_ = convertToNodeSpace(touch->getLocation());
  // Also skips touches whose drag was already ended by Brushing_Done or Glass_Under_Tap.
  if (!dragging_) return;
  if (brushWithPaste->getOpacity() == kReady) Release_Brush();
  else Release_Glass();
}
