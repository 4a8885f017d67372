/*
 * Builds what level scenes share in two halves: beginFrame runs before the scene's own layout, so
 * that layout can already use the hint layers and the panel, and endFrame runs after it. endFrame
 * closes the director's event dispatcher, and Touch_Enable, usually from a timer, opens it again.
 * The raw pointers kept here and in the scene's globals point to children of this layer, so they
 * are good only while those children live.
 */
#include "LevelScene.h"

#include "AppDelegate.h"
#include "Globals.h"
#include "SoundCues.h"
#include "Vantaro.h"
#include "stage/actions.h"
#include "stage/director.h"

using namespace stage;

namespace {
constexpr Vec2 kAdFrameDesign{391.113037f, 601.996643f};
constexpr Vec2 kScreenCentre{512, 384};
}  // namespace

bool LevelScene::beginFrame(const LevelFrame& frame) {
  if (!Layer::init()) return false;
  Vantaro::hideRectangleBanner();
  Vantaro::hideIconAd();
  if (frame.panelFirst) {
    addPanel(frame);
    addHintLayers(frame);
  } else {
    addHintLayers(frame);
    addPanel(frame);
  }
  return true;
}

void LevelScene::addHintLayers(const LevelFrame& frame) {
  if (!frame.hands || frame.handCount <= 0) return;
  if (frame.handCount == 1) {
    auto h = Hand_Indication::create();
    addChild(h, frame.handZ);
    *frame.hands = h.get();
    hand_ = h.get();
    return;
  }
  // The index starts at 1, so the array needs handCount + 1 elements: a count of 3 fills hands[1]
  // to hands[3]. Only the first layer goes into hand_, and View_Done plays its burst on that one.
  for (int i = 1; i <= frame.handCount; ++i) {
    auto h = Hand_Indication::create();
    addChild(h, frame.handZ);
    frame.hands[i] = h.get();
    if (i == 1) hand_ = h.get();
  }
}

void LevelScene::addPanel(const LevelFrame& frame) {
  if (!frame.panel) return;
  auto p = CG_Setting_Panal::create();
  addChild(p, frame.panelZ);
  *frame.panel = p.get();
  panel_ = p.get();
}

void LevelScene::endFrame(const LevelFrame& frame) {
  if (frame.scaleLayerX) setScaleX(IPHONESCALE);
  AppDelegate::GetBannerHeight(this);
  runAction(RepeatForever::create(
      Sequence::create(DelayTime::create(1), CallFunc::create([this] { AppDelegate::GetBannerHeight(this); }))));

  setTag(frame.tag);
  // Runs apart from the touch gate: the keyboard is switched on after 2 s even when
  // touchEnableAfter is empty.
  scheduleOnce([this](float dt) { KeyBackON(dt); }, "KeyBackON", 2);

  if (frame.adFrame) {
    auto ad = Sprite::create("Ad_frame_New.png");
    // The offset is added after POSX and POSY have scaled the design point, so taking off 200000
    // on both axes gives the frame's on-screen place.
    ad->setPosition(Vec2(kAdFrameDesign.x * POSX, kAdFrameDesign.y * POSY) + Vec2(200000, 200000));
    ad->setScale(1);
    addChild(ad);
    adFrame_ = ad.get();
  }

  auto listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
  listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
  listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
  auto* dispatcher = Director::getInstance()->getEventDispatcher();
  dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
  // The switch is the director's, not this layer's, so it closes input beyond this scene too. With
  // touchEnableAfter empty, no timer is set here to open it.
  dispatcher->setEnabled(false);
  if (frame.touchEnableAfter) scheduleTouchEnable(*frame.touchEnableAfter);
}

void LevelScene::scheduleTouchEnable(float seconds) {
  // The key must stay the same text in cancelTouchEnable and onEnterTransitionDidFinish, which
  // find the pending timer by it.
  scheduleOnce([this](float dt) { Touch_Enable(dt); }, "Touch_Enable", seconds);
}

void LevelScene::cancelTouchEnable() { unschedule("Touch_Enable"); }

void LevelScene::onEnterTransitionDidFinish() {
  Layer::onEnterTransitionDidFinish();
  // The first entry keeps the frame's own gate (a fade into the scene opens
  // input when it ends); a return from a pushed scene honours the pending one.
  if (enteredBefore_ && isScheduled("Touch_Enable")) Touch_Disable();
  enteredBefore_ = true;
}

void LevelScene::KeyBackON(float) { setKeyboardEnabled(true); }

void LevelScene::Touch_Enable(float) {
  setKeyboardEnabled(true);
  Director::getInstance()->getEventDispatcher()->setEnabled(true);
}

void LevelScene::Touch_Disable() {
  setKeyboardEnabled(false);
  Director::getInstance()->getEventDispatcher()->setEnabled(false);
}

void LevelScene::Tap_Sound() { TAP_SOUND(); }

void LevelScene::View_Done(float) {
  if (hand_) hand_->Particle({kScreenCentre.x * POSX, kScreenCentre.y * POSY}, 0, true);
  if (panel_) panel_->Level_Complatestn();
}
