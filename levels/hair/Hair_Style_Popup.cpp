/*
 * Plays a six-stroke tracing game with a comb, then shows the finished look and leaves the scene.
 * Arrow_No_Dummy is the hub: it resets the markers, then lays out one stroke or one part of the
 * ending. Touch moves feed Marker_Reached, which calls Stroke_Done at the path's last marker; that
 * steps the stage and returns to Arrow_No_Dummy. Progress lives in the stage number, the marker
 * tags and the holding flag, and lifting the finger restarts only the current stroke.
 */
#include "Hair_Style_Popup.h"

#include <span>

#include "Globals.h"
#include "SoundCues.h"
#include "stage/actions.h"
#include "stage/audio_engine.h"
#include "stage/director.h"

using namespace stage;

Hand_Indication* HSP_Hand = nullptr;
CG_Setting_Panal* HSP_Setting = nullptr;

namespace {

const LevelFrame kFrame{
    .hands = &HSP_Hand,
    .handCount = 1,
    .handZ = 10,
    .panel = &HSP_Setting,
    .panelZ = 10,
    .panelFirst = true,
    .touchEnableAfter = 2.0f,
    .tag = 800,
    .adFrame = true,
};

// Points.
constexpr float kCardChildY = 357;
constexpr float kStyleY = 368;
constexpr Vec2 kCombWaiting{1400, 368};
constexpr Vec2 kMarkerParked{100000000, 100000000};
// Design.
constexpr Vec2 kSecondArrow{446, 353};

// The stroke paths in the arrow's own space, markers 1 onwards.
constexpr Vec2 kStraightPath[] = {{25, 186}, {28, 145}, {28, 98}, {26, 52}, {26, 12}};
constexpr Vec2 kCurlPath[] = {{5, 68}, {24, 30}, {61, 13}, {101, 7}, {145, 5}, {188, 11}, {225, 44}, {230, 90}};
// Marker 5 ends a straight stroke, marker 8 a curl.
constexpr int kStraightEnd = 5;
constexpr int kCurlEnd = 8;

// The style is put on when its stage opens, so it shows the result of the stroke before: finishing
// stroke 1 opens stage 2 and brings in HSP_Hair_Style_2.png. Stage 6 has none, so the fifth style
// stays until the ending sets the sixth.
struct Stage {
  const char* arrowFile;
  Vec2 at;  // design
  float scale;
  bool curl;
  const char* styleFile;  // null: the style stays as it is
};
// Stages 1..6.
const Stage kStages[] = {
    {"HSP_Arrow_2.png", {509, 379}, 1, false, "HSP_Hair_Style_1.png"},
    {"HSP_Arrow_1.png", {505, 475}, 0.7f, true, "HSP_Hair_Style_2.png"},
    {"HSP_Arrow_1.png", {508, 510}, 0.7f, true, "HSP_Hair_Style_3.png"},
    {"HSP_Arrow_2.png", {509, 379}, 1, false, "HSP_Hair_Style_4.png"},
    {"HSP_Arrow_2.png", {571, 353}, 1, false, "HSP_Hair_Style_5.png"},
    {"HSP_Arrow_2.png", {446, 353}, 1, false, nullptr},
};
constexpr int kSecondArrowShown = 5;

constexpr float kCombSeconds = 0.5f;
constexpr float kEndingPause = 2;
constexpr float kHintDelay = 0.2f;

RefPtr<FiniteTimeAction> combHome() { return EaseIn::create(MoveTo::create(kCombSeconds, Hair_Style_Popup::kCombHome), 1); }

}  // namespace

RefPtr<Scene> Hair_Style_Popup::createScene() { return Scene::createWithLayer<Hair_Style_Popup>(); }

bool Hair_Style_Popup::init() {
  if (!beginFrame(kFrame)) return false;
  stage = 1;
  const Size win = winSize();

  auto add = [this](const char* file, Vec2 at) {
    auto sprite = file ? Sprite::create(file) : Sprite::create();
    sprite->setPosition(at);
    sprite->setScale(POSX, POSY);
    addChild(sprite, 0);
    return sprite.get();
  };
  background = add("HSV_Bg.png", {win.width / 2, win.height / 2});
  card = add("HSP_Popup.png", {win.width / 2, win.height / 2});
  cardChild = add("HSP_Popup_character.png", {win.width / 2, kCardChildY});
  style = add("HSP_Hair_Style_1.png", {win.width / 2, kStyleY});
  arrow = add(nullptr, {win.width / 2, kStyleY});
  secondArrow = add("HSP_Arrow_2.png", designPoint(kSecondArrow));
  secondArrow->setScale(0, POSY);
  secondArrow->setVisible(false);

  for (int i = 0; i < kMarkerCount; ++i) {
    // Never seen: only its box counts.
    auto target = Sprite::create("CloseNormal.png");
    target->setScale(2 * POSX, 2 * POSY);
    target->setVisible(false);
    arrow->addChild(target, 0);
    markers[static_cast<size_t>(i)] = target.get();
  }
  marker(0)->setTag(0);

  comb = add("HSP_Com_Thumb.png", kCombWaiting);
  // Must come before the comb's entrance ends, because Comb_Hint aims at marker 1, which has no
  // place until a stage is laid out.
  Arrow_No_Dummy(1);
  comb->runAction(Sequence::create(combHome(), CallFunc::create([this] { Comb_Hint(); })));

  endFrame(kFrame);
  return true;
}

void Hair_Style_Popup::Tap_Sound() { AudioEngine::getInstance().playEffect("otherbutton.mp3"); }

void Hair_Style_Popup::Comb_Hint() {
  const Vec2 strokeStart = convertToNodeSpace(arrow->convertToWorldSpace(marker(1)->getPosition()));
  HSP_Hand->OneWayMove(comb->getPosition(), strokeStart, 0, kHintDelay, 1.0f, -1);
}

void Hair_Style_Popup::Comb_Back() {
  comb->runAction(Sequence::create(combHome(), CallFunc::create([this] {
                                     comb->setTexture("HSP_Com_Thumb.png");
                                     Comb_Hint();
                                   })));
}

// Also called again with the same number when a drag breaks off, so it must be repeatable: it
// stops the drawing sound and clears the tags of all markers but marker 0. A number outside 1 to 8
// gets this reset and nothing more.
void Hair_Style_Popup::Arrow_No_Dummy(int next) {
  AudioEngine::getInstance().stopEffect(effectHandle);
  const float mean = meanDesignScale();
  arrow->setScale(mean);
  for (Sprite* m : markers) {
    m->setPosition(kMarkerParked);
    m->setTag(-1);
  }
  marker(0)->setTag(0);

  if (next >= 1 && next <= kLastStroke) {
    const Stage& s = kStages[static_cast<size_t>(next - 1)];
    arrow->setTexture(s.arrowFile);
    arrow->setPosition(designPoint(s.at));
    arrow->setScale(s.scale * mean);
    if (s.styleFile) style->setTexture(s.styleFile);
    const std::span<const Vec2> path = s.curl ? std::span<const Vec2>(kCurlPath) : std::span<const Vec2>(kStraightPath);
    // Path point 0 goes to marker 1. Marker 0 stays parked and is never hit; its tag alone is what
    // lets marker 1 count.
    for (size_t i = 0; i < path.size(); ++i) markers[i + 1]->setPosition(path[i]);
    if (next == kSecondArrowShown) secondArrow->setVisible(true);
    if (next == kSecondArrowShown + 1) secondArrow->setVisible(false);
  } else if (next == kFinishedStyle) {
    HSP_Hand->Particle(style->getPosition(), 0, false);
    comb->runAction(
        Sequence::create(combHome(), CallFunc::create([this] { comb->setTexture("HSP_Com_Thumb.png"); })));
    // Ends the drag while the finger may still be down. Otherwise onTouchEnded would run this
    // stage again and send the comb home a second time.
    holding = false;
    style->setTexture("HSP_Hair_Style_6.png");
    arrow->setVisible(false);
    Touch_Disable();
    scheduleOnce([this](float) { Arrow_No_Dummy(kFinalCard); }, "Arrow_No_Dummy", kEndingPause);
  } else if (next == kFinalCard) {
    HSP_Hand->Particle(style->getPosition(), 0, false);
    card->setTexture("HSP_Popup_With_character.png");
    Touch_Enable();
    cardChild->setVisible(false);
    style->setVisible(false);
    scheduleOnce([](float) { Director::getInstance()->popScene(); }, "popScene", kEndingPause);
  }
}

// --- Strokes ---------------------------------------------------------------------

void Hair_Style_Popup::Stroke_Done() {
  ++stage;
  // The stroke from the fifth to the sixth stage goes without a burst.
  if (stage != kLastStroke) HSP_Hand->Particle(arrow->getPosition(), 0, false);
  // Comes after the burst, which needs the arrow where the finished stroke was. Up to stage 6
  // holding stays set, so the child can go on into the next stroke without lifting the finger.
  Arrow_No_Dummy(stage);
}

void Hair_Style_Popup::Marker_Reached(int i) {
  marker(i + 1)->setTag(0);
  // Must agree with the curl flags in kStages. A curl passes marker 5 too, so without this test it
  // would end there, three markers early.
  const bool curlStage = stage == 2 || stage == 3;
  if (i == 0) {
    // Looped, so the handle is kept: Arrow_No_Dummy stops the sound when the stroke is finished or
    // broken off.
    effectHandle = AudioEngine::getInstance().playEffect("Draw.mp3", true);
  } else if (i + 1 == kStraightEnd && !curlStage) {
    Stroke_Done();
  } else if (i + 1 == kCurlEnd && curlStage) {
    Stroke_Done();
  }
}

// --- Touches ----------------------------------------------------------------------

bool Hair_Style_Popup::onTouchBegan(Touch* touch, Event*) {
  touchPoint = convertToNodeSpace(touch->getLocation());
  // Once the last stroke is made the comb has done its work: picking it up
  // again would set the ending up a second time and pop twice.
  if (stage > kLastStroke) return true;
  // A comb still flying home cannot be caught, as its move would go on pulling it away from the
  // finger.
  if (comb->getBoundingBox().containsPoint(touchPoint) && comb->getNumberOfRunningActions() == 0 && !holding) {
    TAP_SOUND();
    HSP_Hand->HideHand();
    comb->setTexture("HSP_Com_Use.png");
    comb->setPosition(touchPoint + kCombGrip);
    holding = true;
  }
  return true;
}

void Hair_Style_Popup::onTouchMoved(Touch* touch, Event*) {
  arrowPoint = arrow->convertToNodeSpace(touch->getLocation());
  touchPoint = convertToNodeSpace(touch->getLocation());
  if (!holding) return;
  comb->setPosition(touchPoint + kCombGrip);
  // Only the first marker reached counts on a move, and only after the one before it.
  for (int i = 0; i + 1 < kMarkerCount; ++i) {
    // The finger traces the path, not the comb drawn beside it. Its point is taken in the arrow's
    // space, where the marker boxes lie, so the arrow's scale needs no correction. With markers 0
    // to 2 reached only marker 3 can count; touching marker 4 does nothing.
    if (marker(i + 1)->getBoundingBox().containsPoint(arrowPoint) && marker(i)->getTag() == 0 &&
        marker(i + 1)->getTag() == -1) {
      Marker_Reached(i);
      break;
    }
  }
}

void Hair_Style_Popup::onTouchEnded(Touch* touch, Event*) {
  touchPoint = convertToNodeSpace(touch->getLocation());
  if (!holding) return;
  // A stroke not finished in one drag starts over.
  Arrow_No_Dummy(stage);
  Comb_Back();
  holding = false;
}
