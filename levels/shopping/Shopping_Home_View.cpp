/*
 * Builds the driveway at home and leads the child into the car in two taps. While the door spot is
 * visible, a touch on it goes to Open_Door, which starts the walk. The end of the walk shows the
 * next button, and a tap on that starts the car, whose move ends in Replace_Next. The visibility
 * of doorSpot and nextButton keeps these steps in order, since a tap on a hidden sprite is
 * ignored.
 */
#include "Shopping_Home_View.h"

#include "Shopping_Home_View2.h"
#include "SoundCues.h"
#include "stage/actions.h"
#include "stage/audio_engine.h"
#include "stage/director.h"
#include "stage/transition.h"

using namespace stage;
using namespace shopping;

Hand_Indication* hnd_SHV = nullptr;
CG_Setting_Panal* SHV_stn = nullptr;

namespace {
const LevelFrame kFrame{
    .hands = &hnd_SHV, .handCount = 1, .handZ = 100, .panel = &SHV_stn, .panelZ = 100, .panelFirst = true,
    .touchEnableAfter = 1.0f, .tag = 1300, .adFrame = false};

// Design points.
constexpr Vec2 kCentre{512, 384};
constexpr Vec2 kNextButton{854, 127};
constexpr Vec2 kChildStart{864, 104};
constexpr float kChildScale = 0.9f;
// The walk: a step down onto the driveway, then along it to the car door.
constexpr Vec2 kWalkDown{864, 31};
constexpr Vec2 kAtCarDoor{371, 19};
constexpr float kWalkDownSeconds = 0.5f;
constexpr float kWalkAlongSeconds = 2;
constexpr float kCarGoSeconds = 5;
constexpr float kNextPressSeconds = 0.2f;
constexpr float kNextPressScale = 0.9f;

constexpr uint8_t kNextReady = 255;
// One step below full opacity, which the eye can't tell from 255. onTouchBegan compares with 255
// exactly, so fading this button would also block its tap.
constexpr uint8_t kNextUsed = 254;
}  // namespace

RefPtr<Scene> Shopping_Home_View::createScene() { return Scene::createWithLayer<Shopping_Home_View>(); }

bool Shopping_Home_View::init() {
  // beginFrame gets the addresses of hnd_SHV and SHV_stn through kFrame; both start as null, so
  // the hint call further down has to come after it.
  if (!beginFrame(kFrame)) return false;
  StoreiconadX = 0;

  auto bg = Sprite::create("SHopView_Home_BG.png");
  bg->setPosition(design(kCentre));
  bg->setScale(POSX, POSY);
  addChild(bg, 0);
  background = bg.get();

  car = addCar(this, kCarAtHome, kCarParked);
  doorSpot = addDoorSpot(this, true);

  auto next = Sprite::create("SHopView_Next.png");
  next->setPosition(design(kNextButton));
  next->setScale(meanDesignScale());
  next->setVisible(false);
  addChild(next, 0);
  nextButton = next.get();

  // Mirrored: the child faces the car.
  auto kid = createChild(design(kChildStart), -kChildScale * POSX, kChildScale * POSY, "Bath_Idal");
  addChild(kid, 0);
  child = kid.get();

  hnd_SHV->Blink(design(kDoorSpot), kBlinkRotation, kBlinkDelay, kBlinkScale, -1);

  endFrame(kFrame);
  return true;
}

void Shopping_Home_View::Tap_Sound() { AudioEngine::getInstance().playEffect("otherbutton.mp3"); }

void Shopping_Home_View::Walk_Character() {
  child->setAnimation(0, "Bath_Walk", true);
  // The walk takes 0.5 s + 2 s. The zero-length ScaleTo then turns the child from the mirrored
  // -0.9 to +0.9 in one step. The button is shown last, so the car can't leave before the child is
  // in it.
  child->runAction(Sequence::create(
      MoveTo::create(kWalkDownSeconds, design(kWalkDown)), MoveTo::create(kWalkAlongSeconds, design(kAtCarDoor)),
      ScaleTo::create(0, kChildScale * POSX, kChildScale * POSY),
      CallFunc::create([this] { car.body->setTexture(kCarChildClimbing); }), Hide::create(),
      CallFunc::create([this] {
        car.body->setTexture(kCarChildInside);
        nextButton->setVisible(true);
        hnd_SHV->Blink(nextButton->getPosition(), kBlinkRotation, kBlinkDelay, kBlinkScale, -1);
      })));
}

void Shopping_Home_View::Car_Go() {
  AudioEngine::getInstance().playEffect(kCarSound);
  // From x 329 to 1500 in 5 s, about 234 design points a second. The wheels are children of the
  // body, so this move carries them along and turnWheels only spins them.
  car.body->runAction(Sequence::create(MoveTo::create(kCarGoSeconds, design(kCarOffRight)),
                                       CallFunc::create([this] { Replace_Next(); })));
  turnWheels(car);
}

void Shopping_Home_View::Replace_Next() {
  // Comes before createScene, because the drive scene's init starts the same car sound and a later
  // stop would cut it off.
  AudioEngine::getInstance().stopAllEffects();
  Director::getInstance()->replaceScene(TransitionFade::create(kFadeSeconds, Shopping_Home_View2::createScene()));
}

void Shopping_Home_View::Open_Door() {
  doorSpot->setVisible(false);
  hnd_SHV->HideHand();
  AudioEngine::getInstance().playEffect(kDoorSound);
  car.body->setTexture(kCarDoorOpen);
  Walk_Character();
}

void Shopping_Home_View::Next_Tapped() {
  // Set first: the button stays visible for the 0.4 s of its press, and a second tap in that time
  // would start the car again.
  nextButton->setOpacity(kNextUsed);
  TAP_SOUND();
  const float mean = meanDesignScale();
  nextButton->runAction(Sequence::create(ScaleTo::create(kNextPressSeconds, kNextPressScale * mean),
                                         ScaleTo::create(kNextPressSeconds, mean), Hide::create()));
  hnd_SHV->HideHand();
  Car_Go();
}

bool Shopping_Home_View::onTouchBegan(Touch* touch, Event*) {
  lastTouch_ = convertToNodeSpace(touch->getLocation());
  if (doorSpot->isVisible() && doorSpot->getBoundingBox().containsPoint(lastTouch_)) {
    Open_Door();
  } else if (nextButton->isVisible() && nextButton->getBoundingBox().containsPoint(lastTouch_) &&
             nextButton->getOpacity() == kNextReady) {
    Next_Tapped();
  }
  return true;
}

void Shopping_Home_View::onTouchMoved(Touch* touch, Event*) { lastTouch_ = convertToNodeSpace(touch->getLocation()); }

void Shopping_Home_View::onTouchEnded(Touch* touch, Event*) { lastTouch_ = convertToNodeSpace(touch->getLocation()); }
