/*
 * Plays the car's arrival at the shop as one timed drive followed by one tap. init() places the
 * car beyond the left edge and starts a sequence that ends in Car_Stop(), which shows the door
 * spot. A tap on the spot leads to Open_Door(), which hides it again and schedules Replace_Next()
 * to change the scene.
 */
#include "Shopping_Home_View3.h"

#include "Shopping_View.h"
#include "stage/actions.h"
#include "stage/audio_engine.h"
#include "stage/director.h"
#include "stage/texture_cache.h"
#include "stage/transition.h"

using namespace stage;
using namespace shopping;

Hand_Indication* hnd_SHV3 = nullptr;
CG_Setting_Panal* SHV3_stn = nullptr;

namespace {
const LevelFrame kFrame{
    .hands = &hnd_SHV3, .handCount = 1, .handZ = 100, .panel = &SHV3_stn, .panelZ = 100, .panelFirst = true,
    .touchEnableAfter = 1.0f, .tag = 1500, .adFrame = false};

// Design points.
constexpr Vec2 kCentre{512, 384};
constexpr Vec2 kChildOut{136, 25};
constexpr float kChildScale = 0.9f;
constexpr float kBeforeArrival = 1;
constexpr float kArrivalSeconds = 3.5f;
constexpr float kShopAfterDoor = 2;
}  // namespace

RefPtr<Scene> Shopping_Home_View3::createScene() { return Scene::createWithLayer<Shopping_Home_View3>(); }

bool Shopping_Home_View3::init() {
  if (!beginFrame(kFrame)) return false;
  StoreiconadX = 0;

  auto bg = Sprite::create("SHopView_Shop_BG.png");
  bg->setPosition(design(kCentre));
  bg->setScale(POSX, POSY);
  addChild(bg, 0);
  background = bg.get();

  car = addCar(this, kCarChildInside, kCarOffLeft);

  // The child is made hidden with its idle loop already set, so Open_Door() has nothing to do but
  // show it.
  auto kid = createChild(design(kChildOut), kChildScale * POSX, kChildScale * POSY, "Bath_Idal");
  kid->setVisible(false);
  addChild(kid, 0);
  child = kid.get();

  doorSpot = addDoorSpot(this, false);

  AudioEngine::getInstance().playEffect(kCarSound);
  // After 1 s of waiting the car covers 829 design points, from x -500 to 329, in 3.5 s, so
  // Car_Stop() comes 4.5 s after the start.
  car.body->runAction(Sequence::create(DelayTime::create(kBeforeArrival),
                                       MoveTo::create(kArrivalSeconds, design(kCarParked)),
                                       CallFunc::create([this] { Car_Stop(); })));
  turnWheels(car);

  endFrame(kFrame);
  return true;
}

void Shopping_Home_View3::Tap_Sound() { AudioEngine::getInstance().playEffect("otherbutton.mp3"); }

void Shopping_Home_View3::Car_Stop() {
  AudioEngine::getInstance().stopAllEffects();
  // The wheels turn in endless loops, so they have to be stopped by hand when the car's own
  // sequence ends.
  car.rearWheel->stopAllActions();
  car.frontWheel->stopAllActions();
  doorSpot->setVisible(true);
  hnd_SHV3->Blink(doorSpot->getPosition(), kBlinkRotation, kBlinkDelay, kBlinkScale, -1);
}

void Shopping_Home_View3::Replace_Next(float) {
  AudioEngine::getInstance().stopAllEffects();
  Director::getInstance()->replaceScene(TransitionFade::create(kFadeSeconds, Shopping_View::createScene()));
}

void Shopping_Home_View3::Open_Door() {
  // Hiding the spot first closes the test in onTouchBegan(), so a second tap cannot replay the
  // door.
  doorSpot->setVisible(false);
  hnd_SHV3->HideHand();
  AudioEngine::getInstance().playEffect(kDoorSound);
  // Swapping the texture keeps the same body sprite, so its wheels stay attached as children.
  car.body->setTexture(kCarDoorOpen);
  child->setVisible(true);
  // The shop comes once the door is open: its pictures decode meanwhile.
  TextureCache::getInstance().prefetch(Shopping_View::pictureFiles());
  scheduleOnce(&Shopping_Home_View3::Replace_Next, kShopAfterDoor);
}

bool Shopping_Home_View3::onTouchBegan(Touch* touch, Event*) {
  lastTouch_ = convertToNodeSpace(touch->getLocation());
  // The box test does not depend on visibility, so isVisible() is what keeps taps out during the
  // drive.
  if (doorSpot->isVisible() && doorSpot->getBoundingBox().containsPoint(lastTouch_)) Open_Door();
  return true;
}

void Shopping_Home_View3::onTouchMoved(Touch* touch, Event*) { lastTouch_ = convertToNodeSpace(touch->getLocation()); }

void Shopping_Home_View3::onTouchEnded(Touch* touch, Event*) { lastTouch_ = convertToNodeSpace(touch->getLocation()); }
