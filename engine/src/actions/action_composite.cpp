// Sequence, Spawn, Repeat and RepeatForever: the actions made of other actions.
//
// All of them drive their parts with step(), never update(), so that parts keep
// exact time of their own and every instant part fires once. A part's step may
// run game code that stops or restarts the composite itself; `runs_` changes on
// every start and stop, and a composite leaves its loop at once when it sees it
// change.
#include <algorithm>
#include <cmath>
#include <limits>

#include "action_stepper.h"
#include "stage/action_interval.h"
#include "stage/log.h"

namespace stage {
namespace {

// Gives null when the action is null or is not a finite one, so callers can test the result.
RefPtr<FiniteTimeAction> asFinite(RefPtr<Action> action) {
  return RefPtr<FiniteTimeAction>(dynamic_cast<FiniteTimeAction*>(action.get()));
}

using detail::sanitise;

// The time an eased update asks a composite to be at: forwards only, within its span.
double seekTarget(float t, double total, double now) {
  // Written as !(t > 0) so that a NaN fails the test too. Returning `now` makes the caller advance
  // by nothing, also when the total is infinite and a fraction of it has no meaning.
  if (!(t > 0) || !std::isfinite(total)) return now;
  // With a total of 2 s and `now` at 1.5, t = 0.6 asks for 1.2 and gets 1.5, while t = 1.3 is cut
  // to 1 and gives 2. An ease that swings back or overshoots thus never rewinds the parts or runs
  // them past the end.
  return std::max(now, std::min<double>(t, 1) * total);
}

// The constructors of Sequence and Spawn dereference every action they get, so nulls are dropped
// before they run.
std::vector<RefPtr<FiniteTimeAction>> withoutEmpty(std::vector<RefPtr<FiniteTimeAction>> actions) {
  std::erase(actions, nullptr);
  return actions;
}

}  // namespace

// --- Stepping without virtual calls ---------------------------------------------

bool detail::ActionStepper::stepOther(Action* action, double dt) {
  // The kind stored by each constructor picks the class, and the calls below name it, which avoids
  // virtual dispatch. For the composites dt is added as it comes, without the sanitise() of their
  // step(), so it must be valid already.
  switch (action->stepKind_) {
    case Action::StepKind::Sequence: {
      auto* sequence = static_cast<Sequence*>(action);
      return sequence->advanceTo<1>(sequence->elapsed_ + dt);
    }
    case Action::StepKind::RepeatForever:
      static_cast<RepeatForever*>(action)->advance<1>(dt);
      // Never done: it ends only when something stops it.
      return false;
    case Action::StepKind::Spawn: {
      auto* spawn = static_cast<Spawn*>(action);
      spawn->advance(dt);
      return spawn->Spawn::isDone();
    }
    case Action::StepKind::Repeat: {
      auto* repeat = static_cast<Repeat*>(action);
      repeat->advance(dt);
      return repeat->Repeat::isDone();
    }
    case Action::StepKind::Ease: {
      auto* ease = static_cast<ActionEase*>(action);
      ease->ActionEase::step(dt);
      return ease->ActionEase::isDone();
    }
    case Action::StepKind::Interval:
    case Action::StepKind::Instant:
      return step(action, dt);
    case Action::StepKind::Virtual:
      break;
  }
  action->step(dt);
  return action->isDone();
}

// --- Sequence ------------------------------------------------------------------

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions) : ActionInterval(0) {
  stepKind_ = StepKind::Sequence;
  parts_.reserve(actions.size());
  for (auto& action : actions) {
    // Read before the move below, which leaves `action` null.
    const double duration = action->getDuration();
    // A part starts where the durations before it add up to: parts of 0.5, 0 and 1.5 s start at 0,
    // 0.5 and 0.5, for a total of 2. The sum is kept as a double, and only duration_ is rounded to
    // float.
    parts_.push_back({std::move(action), total_});
    total_ += duration;
  }
  duration_ = static_cast<float>(total_);
  setCurrent(0);
}

// Caches what stepping needs from the current part. The raw pointer holds because parts_ owns the
// action. An index past the end, as in an empty sequence, leaves no current action.
void Sequence::setCurrent(size_t index) {
  current_ = index;
  currentAction_ = index < parts_.size() ? parts_[index].action.get() : nullptr;
  currentStart_ = index < parts_.size() ? parts_[index].start : 0;
  currentStep_ = currentAction_ ? detail::ActionStepper::stepKind(currentAction_) : StepKind::Virtual;
  currentPlain_ = currentAction_ ? detail::ActionStepper::plainUpdate(currentAction_) : PlainUpdate::None;
}

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
  return RefPtr<Sequence>(new Sequence(withoutEmpty(std::move(actions))));
}

RefPtr<Action> Sequence::clone() const {
  std::vector<RefPtr<FiniteTimeAction>> parts;
  parts.reserve(parts_.size());
  for (const auto& part : parts_) parts.push_back(asFinite(part.action->clone()));
  return create(std::move(parts));
}

RefPtr<Action> Sequence::reverse() const {
  std::vector<RefPtr<FiniteTimeAction>> parts;
  parts.reserve(parts_.size());
  for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
    RefPtr<FiniteTimeAction> part = asFinite(it->action->reverse());
    // One part that cannot be reversed makes the whole reverse null, rather than a sequence with a
    // gap.
    if (!part) return nullptr;
    parts.push_back(std::move(part));
  }
  return create(std::move(parts));
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  ++runs_;
  setCurrent(0);
  // No part is started here. The flag tells stop() whether the current part has begun and so needs
  // stopping.
  currentStarted_ = false;
  currentTime_ = 0;
}

void Sequence::stop() {
  // Changed before the part is stopped, so that a loop of this sequence further up the call stack
  // sees that its run is over.
  ++runs_;
  if (currentStarted_ && current_ < parts_.size()) parts_[current_].action->stop();
  currentStarted_ = false;
  ActionInterval::stop();
}

void Sequence::step(double dt) { advanceTo<1>(elapsed_ + sanitise(dt)); }

void Sequence::update(float t) { advanceTo<1>(seekTarget(t, total_, elapsed_)); }

// --- Spawn ---------------------------------------------------------------------

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions) : ActionInterval(0), actions_(std::move(actions)) {
  stepKind_ = StepKind::Spawn;
  float longest = 0;
  for (size_t i = 0; i < actions_.size(); ++i) {
    // One action object keeps one clock; the second mention gets its own copy.
    for (size_t j = 0; j < i; ++j) {
      if (actions_[j] == actions_[i]) {
        actions_[i] = asFinite(actions_[i]->clone());
        break;
      }
    }
    longest = std::max(longest, actions_[i]->getDuration());
  }
  duration_ = longest;
  done_.assign(actions_.size(), false);
}

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
  return RefPtr<Spawn>(new Spawn(withoutEmpty(std::move(actions))));
}

RefPtr<Action> Spawn::clone() const {
  std::vector<RefPtr<FiniteTimeAction>> parts;
  parts.reserve(actions_.size());
  for (const auto& action : actions_) parts.push_back(asFinite(action->clone()));
  return create(std::move(parts));
}

RefPtr<Action> Spawn::reverse() const {
  std::vector<RefPtr<FiniteTimeAction>> parts;
  parts.reserve(actions_.size());
  for (const auto& action : actions_) {
    RefPtr<FiniteTimeAction> part = asFinite(action->reverse());
    if (!part) return nullptr;
    // Played backwards, a shorter action ends when the spawn ends, so it starts late.
    const float wait = duration_ - action->getDuration();
    // With parts of 1 s and 3 s, the reversed 1 s part waits 2 s first and both end together. An
    // infinite spawn has no end to align to, so its parts get no wait.
    if (wait > 0 && std::isfinite(wait)) part = Sequence::create(DelayTime::create(wait), part);
    parts.push_back(std::move(part));
  }
  return create(std::move(parts));
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  ++runs_;
  done_.assign(actions_.size(), false);
  for (const auto& action : actions_) action->startWithTarget(target);
}

void Spawn::stop() {
  ++runs_;
  for (size_t i = 0; i < actions_.size(); ++i) {
    // advance() has already stopped the finished parts, so only those still running are stopped
    // here.
    if (!done_[i]) actions_[i]->stop();
    done_[i] = true;
  }
  ActionInterval::stop();
}

// A spawn without parts is done at once.
bool Spawn::isDone() const { return std::find(done_.begin(), done_.end(), false) == done_.end(); }

void Spawn::step(double dt) { advance(sanitise(dt)); }

// advance() takes a step, not a position: with a duration of 2 s and 0.5 s elapsed, t = 0.5 means
// 1 s and gives a step of 0.5. seekTarget() never returns less than elapsed_, so the step is not
// negative.
void Spawn::update(float t) { advance(seekTarget(t, duration_, elapsed_) - elapsed_); }

void Spawn::advance(double dt) {
  elapsed_ += dt;
  const unsigned run = runs_;
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (done_[i]) continue;
    FiniteTimeAction* action = actions_[i].get();
    const bool done = detail::ActionStepper::step(action, dt);
    // After a stop or restart done_ belongs to another run, and marking this part done would end
    // it there too early.
    if (runs_ != run) return;
    if (done) {
      action->stop();
      done_[i] = true;
    }
  }
}

// --- Repeat --------------------------------------------------------------------

Repeat::Repeat(RefPtr<FiniteTimeAction> inner, unsigned times)
    : ActionInterval(static_cast<float>(static_cast<double>(inner->getDuration()) * times)),
      inner_(std::move(inner)),
      times_(times) {
  stepKind_ = StepKind::Repeat;
}

RefPtr<Repeat> Repeat::create(const RefPtr<FiniteTimeAction>& action, unsigned times) {
  if (!action) {
    log("Repeat::create: no action to repeat; pass the action to run %u times", times);
    return nullptr;
  }
  return RefPtr<Repeat>(new Repeat(action, times));
}

RefPtr<Action> Repeat::clone() const { return create(asFinite(inner_->clone()), times_); }

RefPtr<Action> Repeat::reverse() const {
  RefPtr<FiniteTimeAction> inner = asFinite(inner_->reverse());
  return inner ? create(inner, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  ++runs_;
  count_ = 0;
  cycleTime_ = 0;
  innerTime_ = 0;
  // With zero times the inner action is never started, and stop() and advance() leave it alone by
  // the same count.
  if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
  ++runs_;
  // Once the last cycle has ended, advance() has already stopped the inner action.
  if (count_ < times_) inner_->stop();
  ActionInterval::stop();
}

void Repeat::step(double dt) { advance(sanitise(dt)); }

void Repeat::update(float t) {
  // Computed again as a double, because duration_ is rounded to float and could fall short of the
  // last cycle's end.
  const double total = static_cast<double>(inner_->getDuration()) * times_;
  advance(seekTarget(t, total, elapsed_) - elapsed_);
}

// cycleTime_ is the time since the cycle's place on the grid, innerTime_ the part of it already
// given to the inner action. With a 1 s inner action and a first step of 2.5 s, the inner action
// gets 2.5, then 1.5 after a restart, then 0.5, which leaves two cycles counted and the third half
// way.
void Repeat::advance(double dt) {
  if (count_ >= times_) return;
  elapsed_ += dt;
  cycleTime_ += dt;
  const double cycle = inner_->getDuration();
  const unsigned run = runs_;
  for (unsigned ended = 0;;) {
    // An inner action that ends before its duration leaves cycleTime_ negative. The next cycle
    // then gets steps of 0 until its place on the grid is reached.
    const double delta = std::max(0.0, cycleTime_ - innerTime_);
    innerTime_ = std::max(innerTime_, cycleTime_);
    const bool done = detail::ActionStepper::step(inner_.get(), delta);
    // The run is checked first: if the step stopped or restarted this action, the count and clocks
    // are no longer this call's to change.
    if (runs_ != run || !done) return;
    inner_->stop();
    if (++count_ >= times_) return;
    // The next cycle begins where this one should have ended, which keeps the
    // cycles on a fixed grid however the frames fall.
    cycleTime_ -= cycle;
    innerTime_ = 0;
    inner_->startWithTarget(target_);
    // Bounds the work of one call when the inner action is very short or has no length. Time left
    // over stays in cycleTime_ for the next step.
    if (++ended >= kMaxCyclesPerStep) return;
  }
}

// --- RepeatForever -------------------------------------------------------------

RepeatForever::RepeatForever(RefPtr<ActionInterval> inner)
    : ActionInterval(std::numeric_limits<float>::infinity()),
      inner_(std::move(inner)),
      innerStep_(detail::ActionStepper::stepKind(inner_.get())),
      innerPlain_(detail::ActionStepper::plainUpdate(inner_.get())) {
  stepKind_ = StepKind::RepeatForever;
}

RefPtr<RepeatForever> RepeatForever::create(const RefPtr<ActionInterval>& action) {
  if (!action) {
    log("RepeatForever::create: no action to repeat; pass the action to run for ever");
    return nullptr;
  }
  return RefPtr<RepeatForever>(new RepeatForever(action));
}

RefPtr<Action> RepeatForever::clone() const {
  RefPtr<Action> inner = inner_->clone();
  return create(RefPtr<ActionInterval>(dynamic_cast<ActionInterval*>(inner.get())));
}

RefPtr<Action> RepeatForever::reverse() const {
  RefPtr<Action> inner = inner_->reverse();
  auto* interval = dynamic_cast<ActionInterval*>(inner.get());
  // Checked here so that an inner action without a reverse gives null quietly, without the message
  // create() logs.
  return interval ? create(RefPtr<ActionInterval>(interval)) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  ++runs_;
  cycleTime_ = 0;
  innerTime_ = 0;
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  ++runs_;
  // Needs no count as in Repeat: once started, some cycle is always in progress.
  inner_->stop();
  ActionInterval::stop();
}

void RepeatForever::step(double dt) { advance<1>(sanitise(dt)); }

}  // namespace stage
