#include "host_stand_ins.h"

#include "stage/director.h"
#include "stage/event_dispatcher.h"
#include "stage/sprite.h"
#include "stage/view.h"

using namespace stage;

namespace host {

namespace {

// Before every node: the host's parts lie over the whole game.
constexpr int kTouchPriority = -1000;
// Where the rectangle banner stands (design points): bottom centre, clear of
// the level scenes' corner buttons. The game passes one position only.
constexpr Vec2 kRectangleBannerAt{512, 140};
constexpr float kIconPicturePoints = 100;

}  // namespace

RefPtr<HostStandIns> HostStandIns::create(SimulatedHost* host) {
  RefPtr<HostStandIns> node(new HostStandIns(host));
  auto listener = EventListenerTouchOneByOne::create();
  HostStandIns* self = node.get();
  listener->onTouchBegan = [self](Touch*, Event*) {
    self->host_->closeTopmost();
    return false;
  };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, kTouchPriority);
  node->listener_ = listener;
  return node;
}

HostStandIns::~HostStandIns() {
  if (listener_ && Director::exists()) Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
}

void HostStandIns::build() {
  built_ = true;
  const Size win = Director::getInstance()->getWinSize();
  auto add = [this](const char* file, Vec2 at) {
    RefPtr<Sprite> sprite = Sprite::create(file);
    sprite->setPosition(at);
    sprite->setVisible(false);
    addChild(sprite, 0);
    return sprite.get();
  };
  iconAd_ = add("host/icon_ad.png", Vec2::ZERO);
  rectangleBanner_ = add("host/rectangle_banner.png", kRectangleBannerAt);
  ratingPrompt_ = add("host/rating_prompt.png", Vec2(win.width / 2, win.height / 2));
  interstitial_ = add("host/interstitial.png", Vec2(win.width / 2, win.height / 2));
}

void HostStandIns::follow(const HostShowing& on) {
  iconAd_->setVisible(on.iconAd.has_value());
  if (on.iconAd) {
    // The slot is in screen pixels from the top-left; the game is stretched
    // over the whole frame (exact fit).
    const Size win = Director::getInstance()->getWinSize();
    const View* view = Director::getInstance()->getOpenGLView();
    const Size frame = view ? view->getFrameSize() : win;
    const float sx = win.width / frame.width, sy = win.height / frame.height;
    const auto& [left, top, width, height] = *on.iconAd;
    iconAd_->setPosition(Vec2((left + width / 2.0f) * sx, win.height - (top + height / 2.0f) * sy));
    iconAd_->setScale(width * sx / kIconPicturePoints, height * sy / kIconPicturePoints);
  }
  rectangleBanner_->setVisible(on.rectangleBanner);
  ratingPrompt_->setVisible(on.ratingPrompt);
  interstitial_->setVisible(on.interstitial);
}

void HostStandIns::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
  if (!built_) build();
  follow(host_->showing());
  Node::visit(renderer, parentTransform, parentFlags);
}

}  // namespace host
