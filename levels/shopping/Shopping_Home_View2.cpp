/*
 * Plays the drive as one action sequence that init starts, using the car picture with the child
 * already inside, so no skeleton is needed. The last step of the sequence calls Replace_Next,
 * which leads on to the arrival. Touches store their position and start nothing.
 */
#include "Shopping_Home_View2.h"

#include "Shopping_Home_View3.h"
#include "stage/actions.h"
#include "stage/audio_engine.h"
#include "stage/director.h"
#include "stage/transition.h"

using namespace stage;
using namespace shopping;

CG_Setting_Panal* SHV2_stn = nullptr;

namespace {
// Without a hint layer the null pointer goes with a count of 0.
const LevelFrame kFrame{
    .hands = nullptr, .handCount = 0, .handZ = 100, .panel = &SHV2_stn, .panelZ = 100, .panelFirst = true,
    .touchEnableAfter = 1.0f, .tag = 1400, .adFrame = false};

constexpr Vec2 kCentre{512, 384};
constexpr float kBeforeDrive = 1;
constexpr float kDriveSeconds = 7.5f;
}  // namespace

RefPtr<Scene> Shopping_Home_View2::createScene() { return Scene::createWithLayer<Shopping_Home_View2>(); }

bool Shopping_Home_View2::init() {
  if (!beginFrame(kFrame)) return false;
  StoreiconadX = 0;

  auto bg = Sprite::create("SHopView_Drive_BG.png");
  bg->setPosition(design(kCentre));
  bg->setScale(POSX, POSY);
  addChild(bg, 0);
  background = bg.get();

  car = addCar(this, kCarChildInside, kCarOffLeft);
  AudioEngine::getInstance().playEffect(kCarSound);
  // The car waits 1 s off the left edge, then covers 2000 design points (x -500 to 1500) in 7.5 s,
  // so the fade begins 8.5 s after the start.
  car.body->runAction(Sequence::create(DelayTime::create(kBeforeDrive),
                                       MoveTo::create(kDriveSeconds, design(kCarOffRight)),
                                       CallFunc::create([this] { Replace_Next(); })));
  turnWheels(car);

  endFrame(kFrame);
  return true;
}

void Shopping_Home_View2::Tap_Sound() { AudioEngine::getInstance().playEffect("otherbutton.mp3"); }

void Shopping_Home_View2::Replace_Next() {
  // Has to come before createScene, because the arrival scene's init starts the car sound anew.
  AudioEngine::getInstance().stopAllEffects();
  Director::getInstance()->replaceScene(TransitionFade::create(kFadeSeconds, Shopping_Home_View3::createScene()));
}

bool Shopping_Home_View2::onTouchBegan(Touch* touch, Event*) {
  lastTouch_ = convertToNodeSpace(touch->getLocation());
  return true;
}

void Shopping_Home_View2::onTouchMoved(Touch* touch, Event*) { lastTouch_ = convertToNodeSpace(touch->getLocation()); }

void Shopping_Home_View2::onTouchEnded(Touch* touch, Event*) { lastTouch_ = convertToNodeSpace(touch->getLocation()); }
