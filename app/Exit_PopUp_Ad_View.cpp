#include "Exit_PopUp_Ad_View.h"

#include "Globals.h"
#include "LevelRouting.h"
#include "LevelScreen.h"
#include "ParentalGate.h"
#include "Vantaro.h"
#include "stage/audio_engine.h"
#include "stage/director.h"
#include "stage/texture_cache.h"

using namespace stage;

namespace {
constexpr Vec2 kParked{10000, 10000};
constexpr int kRectangleBannerPosition = 4;
}  // namespace

RefPtr<Exit_PopUp_Ad_View> Exit_PopUp_Ad_View::create() { return Layer::createAndInit<Exit_PopUp_Ad_View>(); }

RefPtr<Scene> Exit_PopUp_Ad_View::scene() { return Scene::createWithLayer<Exit_PopUp_Ad_View>(); }

bool Exit_PopUp_Ad_View::init() {
  if (!Layer::init()) return false;
  open_check = 1;
  Vantaro::hideIconAd();
  Vantaro::hideBannerAds();
  Vantaro::showRectangleBanner(kRectangleBannerPosition);

  const Size win = winSize();
  // Always measured against 1024 x 768, whichever side is longer. In a 2048 x 1536 window both
  // factors are 2, so the yes button at (940, 600) lands at (1880, 1200).
  const float fx = win.width / 1024, fy = win.height / 768;
  // Every button draws above the scene and hears touches before it.
  auto button = [this](const char* picture, Vec2 position, Widget::TouchCallback handler) {
    auto b = Button::create(picture, picture);
    b->setPosition(position);
    b->setGlobalZOrder(1);
    // The panel picture passes nullptr and so gets no listener.
    if (handler) b->addTouchEventListener(std::move(handler));
    addChild(b, 100);
    return b.get();
  };
  backdrop = button("Common_Tranferent.png", {win.width / 2, win.height / 2},
                    [this](Ref* s, Widget::TouchEventType t) { touchEvent(s, t); });
  // The 50 points are not scaled: a 768-high window puts the panel's centre at 130 - 50 = 80.
  popupPanel = button("NA_btn_popupp.png", {512 * fx, 130 * fy - 50}, nullptr);
  yesButton = button("CG_btn_Yess_Game.png", {940 * fx, 600 * fy},
                     [this](Ref* s, Widget::TouchEventType t) { Yes_touchEvent(s, t); });
  noButton = button("CG_btn_No_Game.png", {940 * fx, 450 * fy},
                    [this](Ref* s, Widget::TouchEventType t) { No_touchEvent(s, t); });
  moreButton = button("CG_btn_MoreGame.png", {940 * fx, 300 * fy},
                      [this](Ref* s, Widget::TouchEventType t) { More_touchEvent(s, t); });

  auto listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [this](Touch* t, Event*) {
    lastTouch_ = t->getLocation();
    return true;
  };
  listener->onTouchMoved = [this](Touch* t, Event*) { lastTouch_ = t->getLocation(); };
  listener->onTouchEnded = [this](Touch* t, Event*) { lastTouch_ = t->getLocation(); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
  return true;
}

// Empty because the backdrop only has to take the touch, not act on it.
void Exit_PopUp_Ad_View::touchEvent(Ref*, Widget::TouchEventType) {}

void Exit_PopUp_Ad_View::Yes_touchEvent(Ref*, Widget::TouchEventType type) {
  if (type != Widget::TouchEventType::BEGAN) return;
  Vantaro::hideRectangleBanner();
  Vantaro::showInterstitialAds();
  Vantaro::hideIconAd();
  open_check = 0;
  auto& audio = AudioEngine::getInstance();
  audio.stopAllEffects();
  Director::getInstance()->resume();
  audio.resumeBackgroundMusic();
  audio.playEffect("button_tap_new.mp3");
  if (ColorLevelSelection) {
    openPictureChoice();
    return;
  }
  // The level ends whole: a scene it pushed over (and still holds) goes too,
  // and of the pictures it named for what comes next only the grid's stay
  // (a level may have started decoding them while the popup was open); the
  // rest, such as the canvas the picture choice decodes ahead, will not come
  // now and are let go before the grid's are loaded beside what the level
  // still holds.
  TextureCache::getInstance().prefetch(LevelScreen::pictureFiles());
  Director::getInstance()->replaceAllScenes(LevelScreen::createScene());
}

void Exit_PopUp_Ad_View::No_touchEvent(Ref*, Widget::TouchEventType type) {
  if (type != Widget::TouchEventType::BEGAN) return;
  Vantaro::showBannerAdsTop();
  Vantaro::hideRectangleBanner();
  Vantaro::hideIconAd();
  open_check = 0;
  auto& audio = AudioEngine::getInstance();
  audio.resumeAllEffects();
  audio.resumeBackgroundMusic();
  Director::getInstance()->resume();
  // The widgets are moved away, not removed, so the button whose handler is running stays alive.
  // The layer remains a child of the panel, and the next opening creates a new popup.
  for (Node* n : {static_cast<Node*>(backdrop), static_cast<Node*>(yesButton), static_cast<Node*>(noButton),
                  static_cast<Node*>(moreButton), static_cast<Node*>(popupPanel)})
    n->setPosition(kParked);
}

void Exit_PopUp_Ad_View::More_touchEvent(Ref*, Widget::TouchEventType type) {
  if (type != Widget::TouchEventType::BEGAN) return;
  AudioEngine::getInstance().playEffect("button_tap_new.mp3");
  if (!ParentalGate::isEnabled()) {
    Vantaro::showMoreApps();
    return;
  }
  // The host's rectangle banner lies over the game's view, where the gate's
  // card and keys are: it makes way while the gate is open.
  Vantaro::hideRectangleBanner();
  ParentalGate::ask(this, [] { Vantaro::showMoreApps(); },
                    [] {
                      if (open_check) Vantaro::showRectangleBanner(kRectangleBannerPosition);
                    });
}
