// Level 2, the shopping trip, played the way a child plays it: tap the car door
// where the hand blinks, tap the green button when the hand moves there, watch
// the drive, tap the door again at the shop. In the shop, wait for the thought
// bubble, look for the goods it shows on the shelves, and drag them into the
// basket the child holds; ten times.
//
// A tap or a drag that comes while input is closed (the first second of a
// scene, the half second after the bubble opens) is simply lost, as it would be
// for a child: the robot tries again a moment later.
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "Autoplay.h"
#include "CG_Setting_Panal.h"
#include "shopping/Shopping_Home_View.h"
#include "shopping/Shopping_Home_View2.h"
#include "shopping/Shopping_Home_View3.h"
#include "shopping/Shopping_View.h"
#include "stage/headless_runner.h"

using namespace stage;

namespace {

constexpr double kSceneTimeout = 6;
// The drive takes 8.5 s and the fade 0.5 s.
constexpr double kDriveTimeout = 11;
constexpr double kHintTimeout = 8;
constexpr double kStepTimeout = 6;
// The first bubble opens 7 s into the shop; later ones within a second of a delivery.
constexpr double kBubbleTimeout = 10;
constexpr double kReaction = 0.25;
constexpr double kCarrySeconds = 0.6;
constexpr int kTriesPerRequest = 8;
constexpr double kNextButtonTimeout = 3;
// Tap this far inside an item's box, away from its edges, in points.
constexpr float kInset = 5;
constexpr float kGridStep = 3;
// The basket's opening, as a share of its picture's height from the bottom.
constexpr float kOpeningHeight = 0.8f;

template <typename T>
T* waitForScreen(Robot& robot, double timeout, const std::string& what) {
  T* scene = nullptr;
  robot.waitUntil([&] { return (scene = robot.screen<T>()) != nullptr; }, timeout, what);
  return scene;
}

// Where the hint hand points, on screen.
Vec2 handTip(const Hand_Indication* hints) { return hints->convertToWorldSpace(hints->hand->getPosition()); }

bool handShown(const Hand_Indication* hints) { return Robot::isShown(hints->hand); }

// Waits for the blinking hand and taps where it points until it goes away.
bool tapTheHand(Robot& robot, const Hand_Indication* hints, const std::string& what) {
  if (!robot.waitUntil([&] { return handShown(hints); }, kHintTimeout, "the hand at " + what)) return false;
  const double until = robot.now() + kStepTimeout;
  while (handShown(hints)) {
    if (robot.now() >= until) {
      robot.fail(what + " did not react to taps");
      return false;
    }
    robot.tap(handTip(hints));
    robot.within(kReaction, [&] { return !handShown(hints); });
  }
  return true;
}

bool playHome(Robot& robot) {
  auto* home = waitForScreen<Shopping_Home_View>(robot, kSceneTimeout, "the home scene");
  if (!home) return false;
  Hand_Indication* hints = home->frameHand();
  return tapTheHand(robot, hints, "the car door") && tapTheHand(robot, hints, "the next button");
}

bool playArrival(Robot& robot) {
  if (!waitForScreen<Shopping_Home_View2>(robot, kDriveTimeout, "the drive")) return false;
  auto* arrival = waitForScreen<Shopping_Home_View3>(robot, kDriveTimeout, "the arrival at the shop");
  return arrival && tapTheHand(robot, arrival->frameHand(), "the car door at the shop");
}

// The number of the goods a picture shows ("SHopView_Shop_Item_7.png" or its bubble picture), 0 if none.
int goodsShown(const Sprite* sprite, const char* pattern) {
  if (!sprite || !sprite->getTexture()) return 0;
  const std::string& name = sprite->getTexture()->getName();
  const size_t slash = name.find_last_of('/');
  const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
  int number = 0;
  char tail[8] = {};
  if (std::sscanf(file.c_str(), pattern, &number, tail) != 2 || std::string(tail) != "png") return 0;
  return number;
}

bool bubbleOpen(const Shopping_View* shop) {
  return Robot::isShown(shop->thoughtBubble) && shop->thoughtBubble->getScale() > 0.75f &&
         goodsShown(shop->bubblePicture, "SHopView_Shop_Item_Popup_%d.%3s") != 0;
}

int basketCount(const Shopping_View* shop) {
  int count = 0;
  for (int k = 1; k <= Shopping_View::kBasketItems; ++k) count += shop->basketItem(k)->isVisible() ? 1 : 0;
  return count;
}

bool drawnAbove(const Shopping_View* shop, int above, int below) {
  const int za = shop->shelfItem(above)->getLocalZOrder(), zb = shop->shelfItem(below)->getLocalZOrder();
  return za != zb ? za > zb : above > below;
}

// The shelf item (1..38) that shows the same goods as the bubble, on screen.
int shelfItemShowing(const Shopping_View* shop, int goods) {
  for (int k = 1; k <= Shopping_View::kShelfItems; ++k) {
    const Sprite* item = shop->shelfItem(k);
    if (Robot::isShown(item) && goodsShown(item, "SHopView_Shop_Item_%d.%3s") == goods) return k;
  }
  return 0;
}

// The point of shelf item k (layer space) nearest its centre that no item drawn above it covers.
std::optional<Vec2> visiblePoint(const Shopping_View* shop, int k) {
  const Rect box = shop->shelfItem(k)->getBoundingBox();
  const auto seen = Robot::uncoveredPoint(box, kInset, kGridStep, [&](Vec2 p) {
    for (int other = 1; other <= Shopping_View::kShelfItems; ++other)
      if (other != k && Robot::isShown(shop->shelfItem(other)) && drawnAbove(shop, other, k) &&
          shop->shelfItem(other)->getBoundingBox().containsPoint(p))
        return true;
    return false;
  });
  return seen ? seen : std::optional<Vec2>(Vec2{box.getMidX(), box.getMidY()});
}

// Where the goods go in: lowered into the basket's opening from above, at the
// top of the basket's picture (on screen).
Vec2 intoTheBasket(const Shopping_View* shop) {
  const Sprite* basket = shop->basketBack;
  const Size size = basket->getContentSize();
  return basket->convertToWorldSpace({size.width / 2, size.height * kOpeningHeight});
}

// Drags the goods the bubble shows into the basket; tries again when the item comes back.
bool deliverRequest(Robot& robot, Shopping_View* shop) {
  if (!robot.waitUntil([&] { return bubbleOpen(shop); }, kBubbleTimeout, "the thought bubble")) return false;
  const int goods = goodsShown(shop->bubblePicture, "SHopView_Shop_Item_Popup_%d.%3s");
  const int before = basketCount(shop);
  for (int attempt = 0; attempt < kTriesPerRequest; ++attempt) {
    const int k = shelfItemShowing(shop, goods);
    if (k == 0) {
      robot.fail("the goods in the bubble (" + std::to_string(goods) + ") are not on the shelves");
      return false;
    }
    const Vec2 from = shop->convertToWorldSpace(*visiblePoint(shop, k));
    robot.drag(from, intoTheBasket(shop), kCarrySeconds);
    // Delivered: it lies in the basket. Otherwise it flies back to its shelf first.
    if (robot.within(kReaction, [&] { return basketCount(shop) > before; })) return true;
    robot.within(kReaction, [&] { return Robot::isShown(shop->shelfItem(k)); });
  }
  robot.fail("the goods " + std::to_string(goods) + " would not go into the basket");
  return false;
}

bool playShop(Robot& robot) {
  auto* shop = waitForScreen<Shopping_View>(robot, kSceneTimeout, "the shop");
  if (!shop) return false;
  CG_Setting_Panal* panel = shop->framePanel();
  for (int delivered = 0; delivered < Shopping_View::kDeliveries; ++delivered) {
    if (!deliverRequest(robot, shop)) return false;
    if (delivered + 1 == Shopping_View::kDeliveries) break;
    // The bubble closes before it opens on the next request.
    if (!robot.waitUntil([&] { return shop->thoughtBubble->getScale() < 0.05f; }, kStepTimeout,
                         "the bubble closing"))
      return false;
  }
  return robot.waitUntil([&] { return panel && Robot::isShown(panel->nextItem); }, kNextButtonTimeout,
                         "the next button");
}

}  // namespace

bool playLevel2(Robot& robot) { return playHome(robot) && playArrival(robot) && playShop(robot); }
