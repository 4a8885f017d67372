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
// Where the rectangle banner stands (design points): the game shows it only
// with the quit popup (position 4), whose card lies along the bottom edge (up
// to y 155) and whose buttons stand at the right (from x 865), so the host
// puts it in the middle of the space above the card, clear of both.
constexpr Vec2 kRectangleBannerAt{512, 410};
// Drawn over everything the game draws, its popups and its gate included.
constexpr float kGlobalZ = 1000;
constexpr float kIconPicturePoints = 100;

}  // namespace

RefPtr<HostStandIns> HostStandIns::create(SimulatedHost* host) {
  RefPtr<HostStandIns> node(new HostStandIns(host));
  auto listener = EventListenerTouchOneByOne::create();
  HostStandIns* self = node.get();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [self](Touch* touch, Event*) { return self->claims(touch->getLocation()); };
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
    sprite->setGlobalZOrder(kGlobalZ);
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

bool HostStandIns::claims(Vec2 location) {
  // A touch can come before the first frame is drawn (headless runs draw on demand).
  if (!built_) build();
  const HostShowing on = host_->showing();
  follow(on);
  // The interstitial and the rating prompt are the host's own screens over the
  // game: a tap anywhere closes the top one and is theirs.
  if (on.interstitial || on.ratingPrompt) {
    host_->closeTopmost();
    return true;
  }
  for (const Sprite* part : {iconAd_, rectangleBanner_})
    if (part->isVisible() && part->getBoundingBox().containsPoint(location)) return true;
  return false;
}

void HostStandIns::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
  if (!built_) build();
  follow(host_->showing());
  Node::visit(renderer, parentTransform, parentFlags);
}

}  // namespace host
