/*
 * Builds the bedroom and plays the night as timed action sequences that two taps set off. init()
 * lays out the sprites and lets the child blink; onTouchBegan() then hands a tap to Light_Off() or
 * Wake_Up(), whichever step is due. Light_Off() starts separate timelines on the night overlay,
 * the clock and the clock's hand, and the overlay's timeline opens the clock for tapping through
 * its tag. Wake_Up() stops the clock's loops, brings the light back and pops the scene at the end
 * of the clock's last move. The plain sprite pointers rely on the scene tree to keep the sprites
 * alive.
 */
#include "Sleep_View.h"

#include "Music_Child.h"
#include "SoundCues.h"
#include "stage/actions.h"
#include "stage/audio_engine.h"
#include "stage/director.h"

using namespace stage;

Hand_Indication* SV_Hand = nullptr;
CG_Setting_Panal* SV_Setting = nullptr;

namespace {
const LevelFrame kFrame{
    .hands = &SV_Hand, .handCount = 1, .handZ = 5, .panel = &SV_Setting, .panelZ = 5, .panelFirst = false,
    .touchEnableAfter = 1.0f, .tag = 1700, .adFrame = true};

// Design points.
constexpr Vec2 kCentre{512, 384};
constexpr Vec2 kClosedEyes{501, 535};
constexpr float kClosedEyesScale = 0.72f;
constexpr Vec2 kSleepParticles{608, 608};
constexpr Vec2 kBlanket{510, 113};
constexpr Vec2 kLamp{901, 653};
constexpr Vec2 kLightRays{905, 674};
constexpr Vec2 kClockLanded{513, 384};
// The clock waits this far (window points) above where it lands.
constexpr float kClockDrop = 1000;

// The clock's parts in the clock's own space, in the order they are added.
struct ClockPart {
  int number;
  Vec2 position;
  float rotation;
};
// Part 4 has to stay in this list: init() sets clockHand from it, and both Light_Off() and
// Wake_Up() use that pointer.
constexpr ClockPart kClockParts[] = {{4, {268, 220}, 0}, {3, {253, 284}, -10}, {2, {265, 224}, -10}};
constexpr int kClockHand = 4;
constexpr float kClockTilt = 10;

// One opacity level marks a sprite as used without a visible change. init() sets no opacity on the
// lamp or the clock, so both count on a new sprite starting at 255, and a fade on either would
// upset the tests in onTouchBegan().
constexpr uint8_t kUntouched = 255;
constexpr uint8_t kUsed = 254;

constexpr float kLightRaysTurn = 5;   // seconds a full turn
constexpr float kBlinkOpen = 1, kBlinkShut = 0.2f;
// Counted from the lamp tap, the night is dark at 1 s, the clock falls from 5 s to 6 s, the
// ticking starts at 5.2 s and the clock can be tapped at 1 + 6 = 7 s. These times run in separate
// sequences, so keep the tap time later than the landing: Wake_Up() stops the clock's actions, and
// a fall cut short would leave the clock at the wrong height.
constexpr float kNightFade = 1, kNightBeforeClock = 6;
constexpr float kClockArrives = 5, kClockFall = 1, kWobble = 0.1f;
constexpr float kTickingStarts = 5.2f, kClockHandTurn = 5;
constexpr float kMorningDelay = 1, kMorningFade = 1;
constexpr float kClockLeaves = 1, kClockRise = 1;

RefPtr<Sprite> fullScreen(const char* file) {
  auto sprite = Sprite::create(file);
  sprite->setPosition(designPoint(kCentre));
  sprite->setScale(POSX, POSY);
  return sprite;
}
}  // namespace

RefPtr<Scene> Sleep_View::createScene() { return Scene::createWithLayer<Sleep_View>(); }

std::vector<std::string> Sleep_View::pictureFiles() {
  std::vector<std::string> files{"SV_Bg.png",           "SV_Character.png",       "SV_Eyeclose.png", "SV_Blenket.png",
                                 "SV_Lamp.png",         "SV_Light_Rays.png",      "SV_Clock_1.png",
                                 "Common_Tranferent.png"};
  for (const ClockPart& part : kClockParts) files.push_back("SV_Clock_" + std::to_string(part.number) + ".png");
  return files;
}

// The children share z 0, so the order of the addChild() calls is the painting order: the blanket
// covers the child, and the night overlay darkens what was added before it, while the clock, added
// later, stays bright.
bool Sleep_View::init() {
  if (!beginFrame(kFrame)) return false;

  auto bg = fullScreen("SV_Bg.png");
  addChild(bg, 0);
  background = bg.get();

  auto child = fullScreen("SV_Character.png");
  addChild(child, 0);
  childInBed = child.get();

  auto eyes = Sprite::create("SV_Eyeclose.png");
  eyes->setPosition(designPoint(kClosedEyes));
  eyes->setScale(kClosedEyesScale * POSX, kClosedEyesScale * POSY);
  addChild(eyes, 0);
  closedEyes = eyes.get();
  startBlinking();

  auto sleep = ParticleSystem::create("sleeping_node.plist");
  sleep->setPosition(designPoint(kSleepParticles));
  sleep->setScale(1);
  sleep->setPositionType(ParticleSystem::PositionType::GROUPED);
  // The emitter stays quiet until Light_Off() calls resetSystem().
  sleep->stopSystem();
  addChild(sleep, 0);
  sleepParticles = sleep.get();

  auto cover = Sprite::create("SV_Blenket.png");
  cover->setPosition(designPoint(kBlanket));
  cover->setScale(POSX, POSY);
  addChild(cover, 0);
  blanket = cover.get();

  auto lampSprite = Sprite::create("SV_Lamp.png");
  lampSprite->setPosition(designPoint(kLamp));
  lampSprite->setScale(POSX, POSY);
  addChild(lampSprite, 0);
  lamp = lampSprite.get();

  auto rays = Sprite::create("SV_Light_Rays.png");
  rays->setPosition(designPoint(kLightRays));
  rays->setScale(POSX, POSY);
  rays->runAction(RepeatForever::create(RotateBy::create(kLightRaysTurn, 360)));
  addChild(rays, 0);
  lightRays = rays.get();

  auto night = fullScreen("Common_Tranferent.png");
  night->setOpacity(0);
  night->setTag(kNightFalling);
  addChild(night, 0);
  nightOverlay = night.get();

  auto clock = Sprite::create("SV_Clock_1.png");
  clock->setPosition(designPoint(kClockLanded) + Vec2(0, kClockDrop));
  clock->setScale(POSX);
  clock->setRotation(kClockTilt);
  addChild(clock, 0);
  alarmClock = clock.get();
  for (const ClockPart& part : kClockParts) {
    auto sprite = Sprite::create("SV_Clock_" + std::to_string(part.number) + ".png");
    sprite->setPosition(part.position);
    sprite->setScale(POSX);
    sprite->setRotation(part.rotation);
    if (part.number == kClockHand) {
      // The hand turns about its bottom middle, so its position in kClockParts is the pivot and
      // not the centre of the picture.
      sprite->setAnchorPoint({0.5f, 0});
      clockHand = sprite.get();
    }
    alarmClock->addChild(sprite, 0);
  }

  SV_Hand->Arrow1Indi(lamp->getPosition(), 0.2f, -1);

  endFrame(kFrame);
  return true;
}

// The closed-eyes picture is hidden for 1 s and shown for 0.2 s, which gives a blink every 1.2 s.
// Stop the eyes' actions before starting this again, as Light_Off() does, or two loops would fight
// over one visibility flag.
void Sleep_View::startBlinking() {
  closedEyes->runAction(RepeatForever::create(Sequence::create(Hide::create(), DelayTime::create(kBlinkOpen),
                                                               Show::create(), DelayTime::create(kBlinkShut))));
}

void Sleep_View::Light_Off() {
  AudioEngine::getInstance().playEffect("snd_Lighter.mp3");
  SV_Hand->HideArrow1();
  SV_Hand->Particle(lightRays->getPosition(), 0, false);
  // Latches the lamp: a second tap would otherwise start another set of timelines beside the
  // running ones.
  lamp->setOpacity(kUsed);
  lightRays->stopAllActions();
  lightRays->setVisible(false);
  // The child sleeps.
  closedEyes->stopAllActions();
  // The blink may have been cut while the picture was hidden, so the closed eyes are shown
  // explicitly.
  closedEyes->setVisible(true);
  sleepParticles->resetSystem();

  nightOverlay->runAction(Sequence::create(FadeIn::create(kNightFade), DelayTime::create(kNightBeforeClock),
                                           CallFunc::create([this] {
                                             nightOverlay->setTag(kClockReady);
                                             // The position is read when this step runs, after the
                                             // landing, so the arrow points at the clock's resting
                                             // place and not at its start 1000 points higher.
                                             SV_Hand->Arrow1Indi(alarmClock->getPosition(), 0.2f, -1);
                                           })));
  alarmClock->runAction(Sequence::create(
      DelayTime::create(kClockArrives), EaseBackOut::create(MoveBy::create(kClockFall, {0, -kClockDrop})),
      RepeatForever::create(
          Sequence::create(ScaleTo::create(kWobble, 0.9f, 1.1f), ScaleTo::create(kWobble, 1.1f, 0.9f)))));
  clockHand->runAction(Sequence::create(
      DelayTime::create(kTickingStarts),
      CallFunc::create([] { AudioEngine::getInstance().playEffect("clock_ticking.mp3", true); }),
      RepeatForever::create(RotateBy::create(kClockHandTurn, 360))));
}

void Sleep_View::Wake_Up() {
  // The ticking loop ends here.
  AudioEngine::getInstance().stopAllEffects();
  TAP_SOUND();
  // The overlay's earlier sequence has ended by now, because its last step set the tag that let
  // this tap through. The fade-out below therefore has no rival on the overlay.
  nightOverlay->setTag(kMorning);
  SV_Hand->HideArrow1();
  SV_Hand->Particle(alarmClock->getPosition(), 0, false);
  alarmClock->setOpacity(kUsed);
  startBlinking();
  sleepParticles->stopSystem();

  nightOverlay->runAction(Sequence::create(DelayTime::create(kMorningDelay), FadeOut::create(kMorningFade)));
  alarmClock->stopAllActions();
  clockHand->stopAllActions();
  // The wobble can stop at uneven scales such as 0.95 by 1.05; both axes are made equal before the
  // clock rises.
  alarmClock->setScale(1);
  // The clock leaves after 1 s and rises for 1 s, in step with the overlay's fade, so the room is
  // light again when the scene pops at 2 s.
  alarmClock->runAction(Sequence::create(DelayTime::create(kClockLeaves),
                                         EaseBackOut::create(MoveBy::create(kClockRise, {0, kClockDrop})),
                                         CallFunc::create([] { Director::getInstance()->popScene(); })));
}

bool Sleep_View::onTouchBegan(Touch* touch, Event*) {
  lastTouch_ = convertToNodeSpace(touch->getLocation());
  // Hidden state decides as much as position: a used lamp fails its opacity test and the tap goes
  // on to the clock's test, which also needs the overlay's tag.
  if (lamp->getBoundingBox().containsPoint(lastTouch_) && lamp->getOpacity() == kUntouched) {
    Light_Off();
  } else if (alarmClock->getBoundingBox().containsPoint(lastTouch_) && alarmClock->getOpacity() == kUntouched &&
             nightOverlay->getTag() == kClockReady) {
    Wake_Up();
  }
  return true;
}

void Sleep_View::onTouchMoved(Touch* touch, Event*) { lastTouch_ = convertToNodeSpace(touch->getLocation()); }

void Sleep_View::onTouchEnded(Touch* touch, Event*) { lastTouch_ = convertToNodeSpace(touch->getLocation()); }
