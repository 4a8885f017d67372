#include "ParentalGate.h"

#include <random>
#include <string>
#include <utility>

#include "Globals.h"
#include "stage/director.h"
#include "stage/event_dispatcher.h"
#include "stage/label.h"
#include "stage/progress_timer.h"
#include "stage/random.h"
#include "stage/scene.h"
#include "stage/sprite.h"

using namespace stage;

namespace {

constexpr const char* kFont = "fonts/Marker Felt.ttf";

// Design points. The card stands in the middle; the keys lie in two rows of
// five (1 to 5, then 6 to 9 and 0) under the two answer slots.
constexpr Vec2 kCardAt{512, 390};  // 640 x 520: from (192, 130) to (832, 650)
constexpr Vec2 kCrossAt{800, 618};
constexpr Vec2 kQuestionAt{512, 526};
constexpr float kQuestionPoints = 38;
constexpr Vec2 kSlotsAt[2] = {{470, 442}, {554, 442}};
constexpr float kSlotDigitPoints = 58;
constexpr float kKeysLeft = 312, kKeysStep = 100, kKeysTopRow = 342, kKeysBottomRow = 246;
constexpr Vec2 kTimeBarAt{512, 168};
constexpr Color4B kInk{45, 52, 54, 255};

// The sum: a number of 11..29 and one of 3..9, written out, so that the answer
// (14..38) always has two digits and its tens digit is not always the same.
constexpr int kFirstMin = 11, kFirstMax = 29, kSecondMin = 3, kSecondMax = 9;
constexpr const char* kUnits[] = {"",     "one",     "two",     "three",    "four",    "five",    "six",
                                  "seven", "eight",  "nine",    "ten",      "eleven",  "twelve",  "thirteen",
                                  "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};

std::string inWords(int n) {
  if (n < 20) return kUnits[n];
  const std::string tens = n < 30 ? "twenty" : "thirty";
  return n % 10 == 0 ? tens : tens + "-" + kUnits[n % 10];
}

Random& gateRandom() {
  static Random random(std::random_device{}());
  return random;
}

bool gateEnabled = true;
ParentalGate* openGate = nullptr;

// Before every scene's node, after the host's own stand-ins (-1000).
constexpr int kListenerPriority = -500;
// Above every node of the scene under it.
constexpr int kLocalZ = 100000;

}  // namespace

void ParentalGate::setEnabled(bool enabled) { gateEnabled = enabled; }
bool ParentalGate::isEnabled() { return gateEnabled; }
void ParentalGate::seed(uint32_t value) { gateRandom().seed(value); }
ParentalGate* ParentalGate::current() { return openGate; }

void ParentalGate::ask(Node* asker, std::function<void()> solved, std::function<void()> closed) {
  if (!gateEnabled) {
    if (solved) solved();
    return;
  }
  Scene* scene = asker ? asker->getScene() : nullptr;
  if (openGate || !scene) return;
  RefPtr<ParentalGate> gate = Layer::createAndInit<ParentalGate>();
  if (!gate) return;
  gate->solved_ = std::move(solved);
  gate->closed_ = std::move(closed);
  scene->addChild(gate.get(), kLocalZ);
}

bool ParentalGate::init() {
  if (!Layer::init()) return false;
  const int first = gateRandom().uniformInt(kFirstMin, kFirstMax);
  const int second = gateRandom().uniformInt(kSecondMin, kSecondMax);
  answer_ = first + second;
  build();
  question_->setString("What is " + inWords(first) + " plus " + inWords(second) + "?");
  return true;
}

void ParentalGate::build() {
  auto add = [this](RefPtr<Node> node, Vec2 design) {
    node->setPosition(designPoint(design));
    node->setGlobalZOrder(kGlobalZ);
    addChild(node.get(), 0);
    return node.get();
  };
  const Size win = winSize();
  auto veil = Sprite::create("Common_Tranferent.png");
  veil->setScale(POSX, POSY);
  add(veil, {512, 384});
  veil->setPosition(win.width / 2, win.height / 2);

  card_ = static_cast<Sprite*>(add(Sprite::create("CG_Gate_Panel.png"), kCardAt));
  card_->setScale(POSX, POSY);
  close_ = static_cast<Sprite*>(add(Sprite::create("CG_Gate_Close.png"), kCrossAt));

  auto question = Label::createWithTTF("", kFont, kQuestionPoints, TextHAlignment::CENTER);
  question->setTextColor(kInk);
  question_ = static_cast<Label*>(add(question, kQuestionAt));

  for (size_t i = 0; i < slotDigits_.size(); ++i) {
    add(Sprite::create("CG_Gate_Slot.png"), kSlotsAt[i]);
    auto digit = Label::createWithTTF("", kFont, kSlotDigitPoints, TextHAlignment::CENTER);
    digit->setTextColor(kInk);
    slotDigits_[i] = static_cast<Label*>(add(digit, kSlotsAt[i]));
  }
  for (int digit = 0; digit <= 9; ++digit) {
    // 1..5 on the top row, 6..9 then 0 under them, as on a phone's keypad read in two rows.
    const int place = digit == 0 ? 9 : digit - 1;
    const Vec2 at{kKeysLeft + kKeysStep * (place % 5), place < 5 ? kKeysTopRow : kKeysBottomRow};
    keys_[static_cast<size_t>(digit)] =
        static_cast<Sprite*>(add(Sprite::create("CG_Gate_Key_" + std::to_string(digit) + ".png"), at));
  }

  add(Sprite::create("CG_Gate_Time_Back.png"), kTimeBarAt);
  auto bar = ProgressTimer::create(Sprite::create("CG_Gate_Time.png"));
  bar->setType(ProgressTimer::Type::BAR);
  bar->setMidpoint({0, 0.5f});
  bar->setBarChangeRate({1, 0});
  bar->setPercentage(100);
  timeBar_ = static_cast<ProgressTimer*>(add(bar, kTimeBarAt));
}

void ParentalGate::onEnter() {
  Layer::onEnter();
  // A gate whose scene was covered ended with it; shown again it would be a
  // card that answers nothing.
  if (ended_) {
    setVisible(false);
    return;
  }
  openGate = this;
  auto* dispatcher = Director::getInstance()->getEventDispatcher();
  touchListener_ = EventListenerTouchOneByOne::create();
  touchListener_->setSwallowTouches(true);
  touchListener_->onTouchBegan = [this](Touch* touch, Event* event) {
    // A listener that goes away in its own call claims nothing, so a touch
    // that closes the gate would go on to the scene: it is stopped here.
    event->stopPropagation();
    return onTouch(touch->getLocation());
  };
  dispatcher->addEventListenerWithFixedPriority(touchListener_, kListenerPriority);
  keyListener_ = EventListenerKeyboard::create();
  // The back key is the gate's: its press is kept from the scene too, so that
  // nothing under the gate sees half of it.
  keyListener_->onKeyPressed = [](KeyCode key, Event* event) {
    if (key == KeyCode::KEY_BACK) event->stopPropagation();
  };
  keyListener_->onKeyReleased = [this](KeyCode key, Event* event) {
    if (key != KeyCode::KEY_BACK) return;
    event->stopPropagation();
    close(false);
  };
  dispatcher->addEventListenerWithFixedPriority(keyListener_, kListenerPriority);
  Director::getInstance()->setFrameObserver([this](double dt) { tick(dt); });
}

void ParentalGate::onExit() {
  if (openGate == this) {
    openGate = nullptr;
    Director::getInstance()->setFrameObserver(nullptr);
  }
  auto* dispatcher = Director::getInstance()->getEventDispatcher();
  if (touchListener_) dispatcher->removeEventListener(touchListener_.get());
  if (keyListener_) dispatcher->removeEventListener(keyListener_.get());
  touchListener_ = nullptr;
  keyListener_ = nullptr;
  ended_ = true;
  Layer::onExit();
}

void ParentalGate::close(bool solvedNow) {
  if (ended_) return;
  // The gate may go away with its parent's last reference: take what is needed first.
  std::function<void()> solved = solvedNow ? std::move(solved_) : nullptr;
  std::function<void()> closed = std::move(closed_);
  RefPtr<ParentalGate> keep(this);
  removeFromParent();
  if (closed) closed();
  if (solved) solved();
}

void ParentalGate::tick(double dt) {
  elapsed_ += dt;
  timeBar_->setPercentage(static_cast<float>(100 * (1 - elapsed_ / kTimeoutSeconds)));
  // A clock of whole 1/60 s frames lands a hair short of 10 s; that frame counts.
  constexpr double kClockSlack = 1e-6;
  if (elapsed_ + kClockSlack >= kTimeoutSeconds) close(false);
}

bool ParentalGate::onTouch(Vec2 location) {
  const Vec2 p = convertToNodeSpace(location);
  if (close_->getBoundingBox().containsPoint(p) || !card_->getBoundingBox().containsPoint(p)) {
    close(false);
    return true;
  }
  for (int digit = 0; digit <= 9; ++digit) {
    if (keys_[static_cast<size_t>(digit)]->getBoundingBox().containsPoint(p)) {
      pressDigit(digit);
      break;
    }
  }
  // On the card but on no key: nothing, and the touch is still the gate's.
  return true;
}

void ParentalGate::pressDigit(int digit) {
  const int expected = typed_ == 0 ? answer_ / 10 : answer_ % 10;
  if (digit != expected) {
    close(false);
    return;
  }
  slotDigits_[static_cast<size_t>(typed_)]->setString(std::to_string(digit));
  if (++typed_ == 2) close(true);
}
