/*
 * Shows a progress bar that measures time, not work done, then opens the selected level. init()
 * builds the screen and schedules progressbar_fill_start(), which starts the picture decoding and
 * a repeating progress_done() tick. Each tick reads the bar's own percentage, which serves as the
 * counter, and either raises it or, at 100, stops the timer and changes the scene. With 2 s of
 * waiting, 50 steps and one closing tick, that takes about 7.1 s.
 */
#include "Loading_AD.h"

#include <cstdio>

#include "Globals.h"
#include "LevelRouting.h"
#include "LevelScreen.h"
#include "ParentalGate.h"
#include "RaVedovid.h"
#include "SoundCues.h"
#include "Vantaro.h"
#include "stage/actions.h"
#include "stage/audio_engine.h"
#include "stage/director.h"

using namespace stage;

namespace {
constexpr const char* kFont = "fonts/Marker Felt.ttf";
constexpr Vec2 kAdFrameParked{391.11304f, 601.99664f};
}  // namespace

RefPtr<Scene> Loading_AD::createScene() { return Scene::createWithLayer<Loading_AD>(); }

// Padding keeps the text four characters long from 0 to 100: 2 gives two spaces and "2%", 100
// gives "100%".
std::string Loading_AD::formatPercentage(float percent) {
  char text[32];
  std::snprintf(text, sizeof text, "%3.0f%%", static_cast<double>(percent));
  return text;
}

bool Loading_AD::init() {
  if (!Layer::init()) return false;
  ratingAsked_ = 0;
  ColorLevelSelection = 0;
  Vantaro::hideIconAd();
  Vantaro::showInterstitialAds();
  Vantaro::hideBannerAds();
  Vantaro::hideRectangleBanner();
  Vantaro::hideIconAd();

  win_ = winSize();
  factorX_ = win_.width / 1024;
  factorY_ = win_.height / 768;
  const float mean = (factorX_ + factorY_) / 2;
  auto at = [this](Vec2 design) { return Vec2(design.x * factorX_, design.y * factorY_); };

  auto background = Sprite::create("CG_MS_BG.png");
  background->setPosition(at({512, 384}));
  background->setScale(mean);
  addChild(background, 0);
  background_ = background.get();

  auto barBack = Sprite::create("HSV_Progress_Back.png");
  // Starts beyond the left edge, waits 1 s and slides in for 0.5 s, so it is in place at 1.5 s,
  // before the filling starts at 2 s.
  barBack->setPosition(at({-512, 149}));
  barBack->setScale(mean);
  addChild(barBack, 0);
  barBack->runAction(Sequence::create(DelayTime::create(1),
                                      EaseElasticInOut::create(MoveTo::create(0.5f, at({512, 149})), 0.3f)));
  barBack_ = barBack.get();

  auto timer = ProgressTimer::create(Sprite::create("HSV_Progress_Front.png"));
  timer->setType(ProgressTimer::Type::BAR);
  // The midpoint's x of 0 pins the left edge and the change rate of (1, 0) varies the width alone,
  // so the bar grows to the right at full height.
  timer->setMidpoint({0, 1});
  timer->setBarChangeRate({1, 0});
  timer->setPercentage(0);
  timer->setPosition(at({512, 150}));
  addChild(timer, 0);
  timer_ = timer.get();

  auto more = Sprite::create("CG_btn_MoreGame.png");
  more->setPosition(at({110, 110}));
  more->setScale(mean);
  addChild(more, 0);
  moreGames_ = more.get();

  auto more2 = Sprite::create("CG_btn_MoreGame.png");
  more2->setPosition(1200 * factorX_, 390 * factorY_ - 60);
  more2->setScale(mean);
  addChild(more2, 0);
  moreGames2_ = more2.get();

  auto percentage = Label::createWithTTF("0%", kFont, 40);
  percentage->setColor(Color3B::WHITE);
  percentage->setPosition(704 * factorX_ - 30, 70.80016f * factorY_);
  percentage->setScale(mean);
  // Stays hidden until the first tick of progress_done(), while the "Loading...." label already
  // appears when the filling starts.
  percentage->setVisible(false);
  addChild(percentage, 0);
  percentage_ = percentage.get();

  auto loading = Label::createWithTTF("Loading....", kFont, 50);
  loading->setColor(Color3B::WHITE);
  loading->setPosition(534.5352f * factorX_ - 30, 70.40017f * factorY_);
  loading->setVisible(false);
  addChild(loading, 0);
  loading_ = loading.get();

  auto adFrame = Sprite::create("Ad_frame_New.png");
  adFrame->setPosition(at(kAdFrameParked) + Vec2(200000, 200000));
  adFrame->setScale(mean);
  addChild(adFrame, 0);
  adFrame_ = adFrame.get();

  scheduleOnce(&Loading_AD::progressbar_fill_start, 2.0f);
  // Has to follow the hideIconAd() calls and the parking of the frame above, since it may show the
  // ad again and move the frame to its slot.
  applyIconAdRule(adFrame_);

  auto listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
  listener->onTouchMoved = [](Touch*, Event*) {};
  listener->onTouchEnded = [](Touch*, Event*) {};
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
  return true;
}

void Loading_AD::progressbar_fill_start(float) {
  // The level that opens when the bar is full: its pictures decode while it
  // fills (not in this screen's own first frames, which draw it whole).
  prefetchLevelFirstScene(isSelectedLevel);
  loading_->setVisible(true);
  // Repeats until progress_done() unschedules itself.
  schedule(&Loading_AD::progress_done, 0.1f);
}

void Loading_AD::progress_done(float) {
  // The value left by the previous tick, so the full bar stays visible for one tick before the
  // level opens.
  const float p = timer_->getPercentage();
  // In steps of 2 this first holds at 52. The flag is set before asking, so later ticks do not ask
  // again, whatever becomes of the gate. The bar fills on beneath the gate: 24 ticks later, about
  // 2.4 s, the level opens and an unanswered gate goes with this scene.
  if (p > 50 && RateUsManage && !ratingAsked_) {
    ratingAsked_ = 1;
    ParentalGate::ask(this, [] { RaVedovid::RateGame(); });
  }
  if (p >= 100) {
    percentage_->setVisible(false);
    loading_->setVisible(false);
    // Stopped before the level opens; if no scene is registered for it, this screen stays and the
    // tick would otherwise run the whole ending again every 0.1 s.
    unschedule(&Loading_AD::progress_done);
    AudioEngine::getInstance().stopAllEffects();
    Vantaro::showBannerAdsTop();
    Vantaro::hideIconAd();
    Vantaro::hideRectangleBanner();
    // openLevelFirstScene() clears this only when it has a scene to show; here it is cleared in
    // either case.
    StoreiconadX = 0;
    openLevelFirstScene(isSelectedLevel);
    // Going on would show the percentage label again and step the bar to 102.
    return;
  }
  percentage_->setVisible(true);
  timer_->setPercentage(p + 2);
  percentage_->setString(formatPercentage(p + 2));
}

bool Loading_AD::onTouchBegan(Touch* touch, Event*) {
  const Vec2 location = convertToNodeSpace(touch->getLocation());
  if (moreGames_->getBoundingBox().containsPoint(location)) {
    TAP_SOUND();
    // The action captures nothing, so it does not depend on this screen when the gate calls it
    // later.
    ParentalGate::ask(this, [] { Vantaro::showMoreApps(); });
  }
  if (moreGames2_->getBoundingBox().containsPoint(location)) TAP_SOUND();
  return true;
}
