/*
 * Shows a loading bar driven by a step counter on timers, not by a measure of work done. init
 * builds the sprites and slides the bar in, and the end of that slide starts two timers: one fills
 * the bar, the other polls for an ad and speeds up the filling once it is ready. The last step
 * stops both and replaces the scene with the main menu, which a touch on the play button also
 * does.
 */
#include "lodingscreen.h"

#include "CG_Main_Screen.h"
#include "Globals.h"
#include "ParentalGate.h"
#include "RaVedovid.h"
#include "Vantaro.h"
#include "stage/actions.h"
#include "stage/audio_engine.h"
#include "stage/director.h"
#include "stage/settings_store.h"
#include "stage/texture_cache.h"

using namespace stage;

namespace {
constexpr Vec2 kBarStart{-512, 265.200256f};
constexpr Vec2 kBarEnd{292, 265.200256f};
constexpr int kSteps = 100;
// The menu's pictures start decoding this many steps before the bar is full
// (under 5 s at the slow pace, so that they are still held when it opens).
constexpr int kPrefetchSteps = 8;
}  // namespace

RefPtr<Scene> lodingscreen::createScene() { return Scene::createWithLayer<lodingscreen>(); }

bool lodingscreen::init() {
  if (!Layer::init()) return false;
  win_ = winSize();
  // Positions are written for a 1024 x 768 screen and stretched per axis: in a window 2048 wide
  // the bar's final x of 292 becomes 584.
  factorX_ = win_.width / 1024;
  factorY_ = win_.height / 768;
  const float mean = (factorX_ + factorY_) / 2;
  auto at = [this](Vec2 design) { return Vec2(design.x * factorX_, design.y * factorY_); };

  auto background = Sprite::create("Loading_Screen_Portrait_BG.png");
  background->setPosition(win_.width / 2, win_.height / 2);
  background->setScale(factorX_, factorY_);
  addChild(background, 0);
  background_ = background.get();

  auto frame = Sprite::create("progressbar1_load.png");
  frame->setPosition(at(kBarStart));
  frame->setAnchorPoint({0, 0.5f});
  frame->setScale(factorX_, factorY_);
  addChild(frame, 0);
  barFrame_ = frame.get();

  auto timer = ProgressTimer::create(Sprite::create("progressbar2__load.png"));
  timer->setType(ProgressTimer::Type::BAR);
  // Midpoint x 0 with a change rate of 1 across and 0 down makes the bar grow from its left edge
  // at full height.
  timer->setMidpoint({0, 0});
  timer->setBarChangeRate({1, 0});
  timer->setPercentage(0);
  timer->setAnchorPoint({0, 0.5f});
  timer->setPosition(at(kBarStart));
  timer->setScale(factorX_, factorY_);
  addChild(timer, 0);
  timer_ = timer.get();

  auto more = Sprite::create("Loading_Screen_More_Games_Button.png");
  more->setPosition(at({1250, 111}));
  more->setScale(factorX_, factorY_);
  addChild(more, 0);
  more->runAction(RepeatForever::create(
      Sequence::create(ScaleTo::create(0.5f, mean * 1.02f), ScaleTo::create(0.5f, mean))));
  moreGames_ = more.get();

  auto play = Sprite::create("Loading_Screen_Play_Button.png");
  play->setPosition(at({512, -200}));
  play->setScale(factorX_, factorY_);
  addChild(play, 0);
  play_ = play.get();

  // Slide-in: both parts of the bar arrive after 1.5 s; the frame then starts the filling.
  timer_->runAction(Sequence::create(DelayTime::create(1), MoveTo::create(0.5f, at(kBarEnd))));
  // The callback comes last in the frame's sequence, so no step is counted while the bar is still
  // moving.
  barFrame_->runAction(Sequence::create(DelayTime::create(1), EaseBackOut::create(MoveTo::create(0.5f, at(kBarEnd))),
                                        CallFunc::create([this] { progressbar_fill_start(); })));

  auto listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
  listener->onTouchMoved = [this](Touch* t, Event*) { convertToNodeSpace(t->getLocation()); };
  listener->onTouchEnded = [this](Touch* t, Event*) { convertToNodeSpace(t->getLocation()); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
  return true;
}

void lodingscreen::progressbar_fill_start() {
  schedule(&lodingscreen::progress_done, 0.6f);
  schedule(&lodingscreen::AdLoad, 1.0f);
}

void lodingscreen::AdLoad(float) {
  if (!Vantaro::isInterstitalADLoaded()) return;
  unschedule(&lodingscreen::AdLoad);
  unschedule(&lodingscreen::progress_done);
  // counter_ is kept, so the bar goes on from where it stood at the new pace: from step 10, the
  // other 90 steps take 4.5 s instead of 54 s.
  schedule(&lodingscreen::progress_done, 0.05f);
}

void lodingscreen::progress_done(float) {
  ++counter_;
  timer_->setPercentage(static_cast<float>(counter_));
  timer_->setVisible(true);
  // counter_ grows by one a call, so this equality holds just once, at step 92.
  if (counter_ == kSteps - kPrefetchSteps) TextureCache::getInstance().prefetch(CG_Main_Screen::pictureFiles());
  if (counter_ < kSteps) return;

  // AdLoad is still scheduled here when no ad became ready during the filling.
  unschedule(&lodingscreen::AdLoad);
  unschedule(&lodingscreen::progress_done);
  RaVedovid::AppOpenMethod();
  auto& settings = SettingsStore::getInstance();
  // The first full load finds the key unset and only stores it; later loads find it true and set
  // RateUsManage to 1.
  if (settings.getBoolForKey("FirstTimeRateUs", false)) RateUsManage = 1;
  else settings.setBoolForKey("FirstTimeRateUs", true);
  Director::getInstance()->replaceScene(CG_Main_Screen::createScene());
}

bool lodingscreen::onTouchBegan(Touch* touch, Event*) {
  const Vec2 location = convertToNodeSpace(touch->getLocation());
  if (play_->getBoundingBox().containsPoint(location)) {
    AudioEngine::getInstance().playEffect("button_press.mp3");
    Vantaro::ShowOverlayAD();
    Director::getInstance()->replaceScene(CG_Main_Screen::createScene());
  }
  if (moreGames_->getBoundingBox().containsPoint(location)) ParentalGate::ask(this, [] { Vantaro::showMoreApps(); });
  // Returning true claims the touch, which is what lets the moved and ended handlers receive it.
  return true;
}
