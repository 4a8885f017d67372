/*
 * Lays out the level grid and turns a tap on a frame into a delayed scene change. init() places
 * the sprites, given as points of a 1024 x 768 design, and starts two timers: one turns the
 * keyboard on, the other pulses a random frame and re-arms itself. A tapped frame leaves its
 * number in the global isSelectedLevel, which ReplaceSceneLevel reads when its own timer fires.
 * The icon-ad rule also lives here, and the loading screen calls it too.
 */
#include "LevelScreen.h"

#include "CG_Main_Screen.h"
#include "Globals.h"
#include "LevelRouting.h"
#include "ParentalGate.h"
#include "SoundCues.h"
#include "Vantaro.h"
#include "stage/actions.h"
#include "stage/director.h"
#include "stage/random.h"

using namespace stage;

namespace {
constexpr Vec2 kAdFrameParked{391.11304f, 601.99664f};
constexpr Vec2 kAdFrameSlot{920, 100};

// Design positions of frames 1..10.
// The grid's picture files.
constexpr const char* kMoreGamesFile = "CG_btn_MoreGame.png";
constexpr const char* kHomeFile = "CG_btn_home.png";
constexpr const char* kBackgroundFile = "LSN_bg.png";
constexpr const char* kAdFrameFile = "Ad_frame_New.png";
std::string frameFile(int i) { return "LSN_Frame_" + std::to_string(i) + ".png"; }
constexpr std::array<Vec2, LevelScreen::kFrames> kFramePositions{{
    {130.70422f, 603.6f}, {383.70422f, 603.6f}, {636.70422f, 603.6f}, {889.6901f, 603.6f},
    {128, 357.6f}, {383.70422f, 357.6f}, {636.70422f, 357.6f}, {889.6901f, 357.6f},
    {383.70422f, 115.2f}, {636.70422f, 115.2f},
}};
constexpr float kFrameScale = 0.45f;
}  // namespace

// Keeps the frame, the StoreiconadX/Y globals and the host's ad in step. A null frame is allowed:
// the ad is still shown or hidden. Without an ad the frame is not moved, so the caller must have
// parked it out of sight beforehand.
void applyIconAdRule(Node* adFrame) {
  if (Vantaro::isIconADLoaded()) {
    if (adFrame) adFrame->setPosition(kAdFrameSlot.x * POSX, kAdFrameSlot.y * POSY);
    StoreiconadX = 920;
    StoreiconadY = 111;
    Vantaro::showIconAd(StoreiconadX * POSX, StoreiconadY * POSY, 100, 100);
  } else {
    StoreiconadX = 0;
    StoreiconadY = 0;
    Vantaro::hideIconAd();
  }
}

RefPtr<Scene> LevelScreen::createScene() { return Scene::createWithLayer<LevelScreen>(); }

// Shares its file names with init(), so a picture added there under a new name must be added here
// as well, or it will not be decoded ahead.
std::vector<std::string> LevelScreen::pictureFiles() {
  std::vector<std::string> files{kMoreGamesFile, kHomeFile, kBackgroundFile};
  for (int i = 1; i <= kFrames; ++i) files.push_back(frameFile(i));
  files.emplace_back(kAdFrameFile);
  return files;
}

bool LevelScreen::init() {
  if (!Layer::init()) return false;
  Vantaro::hideBannerAds();
  Vantaro::hideIconAd();
  Vantaro::hideRectangleBanner();
  ColorLevelSelection = 0;

  win_ = winSize();
  factorX_ = win_.width / 1024;
  factorY_ = win_.height / 768;
  // Positions stretch with each axis, but pictures scale by the average so they keep their
  // proportions. A 1280 x 768 window gives factors 1.25 and 1, hence a scale of 1.125.
  const float mean = (factorX_ + factorY_) / 2;
  auto at = [this](Vec2 design) { return Vec2(design.x * factorX_, design.y * factorY_); };

  auto more = Sprite::create(kMoreGamesFile);
  more->setPosition(at({62.84506f, 90}));
  more->setScale(mean * 0.8f);
  addChild(more, 10);
  // The members are plain pointers that own nothing; the sprites live on as children of this layer
  // after the local references end.
  moreGames_ = more.get();

  auto home = Sprite::create(kHomeFile);
  home->setPosition(at({177.84506f, 90}));
  home->setScale(mean * 0.8f);
  addChild(home, 10);
  home_ = home.get();

  auto background = Sprite::create(kBackgroundFile);
  background->setPosition(at({512, 384}));
  background->setScale(mean);
  addChild(background, 0);
  background_ = background.get();

  for (int i = 1; i <= kFrames; ++i) {
    auto frame = Sprite::create(frameFile(i));
    frame->setPosition(at({5120, 384}));
    frame->setScale(mean * kFrameScale);
    addChild(frame, 0);
    frames_[static_cast<size_t>(i)] = frame.get();
  }
  // Frame numbers start at 1 and the position table at 0, so frame 9 takes entry 8, the first of
  // the bottom row at (383.7, 115.2).
  for (int i = 1; i <= kFrames; ++i) frames_[static_cast<size_t>(i)]->setPosition(at(kFramePositions[static_cast<size_t>(i - 1)]));

  auto adFrame = Sprite::create(kAdFrameFile);
  // Parked far outside the window first; applyIconAdRule() then brings it to its slot if an ad is
  // loaded. In the reverse order the parking would undo the slot.
  adFrame->setPosition(at(kAdFrameParked) + Vec2(200000, 200000));
  addChild(adFrame, 0);
  adFrame_ = adFrame.get();
  applyIconAdRule(adFrame_);

  auto listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
  listener->onTouchMoved = [this](Touch* t, Event*) { convertToNodeSpace(t->getLocation()); };
  listener->onTouchEnded = [this](Touch* t, Event*) { convertToNodeSpace(t->getLocation()); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

  // Until this fires, the back key does not reach onKeyReleased().
  scheduleOnce(&LevelScreen::KeyBackON, 0.1f);
  scheduleOnce(&LevelScreen::RandomMethod, 0.2f);
  return true;
}

void LevelScreen::KeyBackON(float) { setKeyboardEnabled(true); }

void LevelScreen::RandomMethod(float) {
  const int n = Random::getInstance().uniformInt(1, kFrames);
  const float mean = (factorX_ + factorY_) / 2;
  // Both targets are absolute scales, so a frame ends at its normal size however often it is
  // picked. The pulse lasts 0.5 s and the next starts after 1 s, so two never overlap, even on the
  // same frame.
  frames_[static_cast<size_t>(n)]->runAction(
      Sequence::create(ScaleTo::create(0.25f, mean * 0.35f), ScaleTo::create(0.25f, mean * kFrameScale)));
  scheduleOnce(&LevelScreen::RandomMethod, 1.0f);
}

void LevelScreen::ReplaceSceneLevel(float) { openLevelFirstScene(isSelectedLevel); }

void LevelScreen::onKeyReleased(KeyCode key, Event*) {
  if (key == KeyCode::KEY_BACK) Director::getInstance()->replaceScene(CG_Main_Screen::createScene());
}

bool LevelScreen::onTouchBegan(Touch* touch, Event*) {
  const Vec2 location = convertToNodeSpace(touch->getLocation());
  if (moreGames_->getBoundingBox().containsPoint(location)) {
    TAP_SOUND();
    ParentalGate::ask(this, [] { Vantaro::showMoreApps(); });
  }
  if (home_->getBoundingBox().containsPoint(location)) {
    TAP_SOUND();
    Director::getInstance()->replaceScene(CG_Main_Screen::createScene());
  }
  // Set by the first frame tapped and not reset in this class, so further taps on frames during
  // the half-second wait cannot change the level or start a second timer.
  if (!levelChosen_) {
    for (int i = 1; i <= kFrames; ++i) {
      if (!frames_[static_cast<size_t>(i)]->getBoundingBox().containsPoint(location)) continue;
      TAP_SOUND();
      levelChosen_ = 1;
      isSelectedLevel = i;
      Vantaro::showInterstitialAds();
      Vantaro::showBannerAdsTop();
      Vantaro::hideIconAd();
      // Uses the half second before the scene change to get the level's pictures decoding.
      prefetchLevelFirstScene(i);
      scheduleOnce(&LevelScreen::ReplaceSceneLevel, 0.5f);
    }
  }
  return true;
}
