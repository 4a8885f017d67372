/*
 * Drives per-frame updates and interval timers from one update(dt) call. Both are filed under an
 * opaque target pointer: its entry holds the paused flag and the timers, while updates sit in a
 * separate list sorted by priority. A pass walks copies of these lists, so callbacks may schedule
 * and unschedule freely: removed items are marked not alive and skipped, and items added during a
 * pass wait for the next one. The target is only a key here and is not dereferenced, so its owner
 * must unschedule it before going away.
 */
#include "stage/scheduler.h"

#include <algorithm>

namespace stage {

struct Scheduler::Timer {
  std::string key;
  ScheduleCallback callback;
  double interval = 0;
  double delay = 0;
  // Calls after the first one: repeat 2 runs the callback three times.
  unsigned repeat = 0;
  bool forever = false;
  bool delayPending = false;  // the first call waits for `delay` instead of `interval`
  double elapsed = 0;
  unsigned timesExecuted = 0;
  bool alive = true;
  // The pass during which it was scheduled, or 0 outside one; that same pass skips it.
  uint64_t addedInPass = 0;
};

struct Scheduler::Update {
  const void* target = nullptr;
  int priority = 0;
  std::function<void(float)> callback;
  bool alive = true;
  uint64_t addedInPass = 0;
};

Scheduler::Entry& Scheduler::entryFor(const void* target, bool paused) {
  auto [it, inserted] = entries_.try_emplace(target);
  // The paused argument counts only for a new target; a known one keeps its state.
  if (inserted) {
    it->second.paused = paused;
    // The serial tells a target that was removed and added again from its former self, since the
    // pointer can be the same.
    it->second.serial = nextSerial_++;
    targetOrder_.push_back({target, it->second.serial});
  }
  return it->second;
}

bool Scheduler::isCurrent(const Place& place) const {
  auto it = entries_.find(place.target);
  return it != entries_.end() && it->second.serial == place.serial;
}

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::update(double dt) {
  dt *= timeScale_;
  updating_ = true;
  ++pass_;
  if (systemUpdate_) systemUpdate_(dt);

  // Updates first, in priority order. Copies keep the callbacks alive while
  // they run, whatever they unschedule.
  const auto updates = updates_;
  for (const auto& u : updates) {
    if (!u->alive || u->addedInPass == pass_ || isTargetPaused(u->target)) continue;
    u->callback(static_cast<float>(dt));
  }

  // Timers, target by target in the order the targets first scheduled something.
  const auto targets = targetOrder_;
  for (const auto& [target, serial] : targets) {
    auto it = entries_.find(target);
    if (it == entries_.end() || it->second.serial != serial || it->second.paused) continue;
    const auto timers = it->second.timers;
    for (const auto& t : timers) {
      if (!t->alive || t->addedInPass == pass_) continue;
      // The target may have been paused by an earlier timer of this frame.
      if (isTargetPaused(target)) break;
      t->elapsed += dt;
      // A long frame can fire a repeating timer several times: with interval 0.1 and dt 0.35 it
      // runs three times and about 0.05 stays in elapsed.
      while (t->alive) {
        const double need = t->delayPending ? t->delay : t->interval;
        if (t->elapsed + kTimeTolerance < need) break;
        t->elapsed -= need;
        t->delayPending = false;
        ++t->timesExecuted;
        const bool last = !t->forever && t->timesExecuted > t->repeat;
        // Removed before the call, so that a callback which schedules the same key again keeps its
        // new timer.
        if (last) unschedule(t->key, target);
        // Interval timers are told their interval, per-frame ones the frame's time.
        t->callback(static_cast<float>(t->interval > 0 ? t->interval : dt));
        // A per-frame timer fires at most once a frame.
        if (t->interval <= 0) {
          t->elapsed = 0;
          break;
        }
      }
    }
  }

  updating_ = false;
  std::erase_if(updates_, [](const auto& u) { return !u->alive; });
}

void Scheduler::schedule(ScheduleCallback callback, const void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
  Entry& entry = entryFor(target, paused);
  auto timer = std::make_shared<Timer>();
  timer->key = key;
  timer->callback = std::move(callback);
  timer->interval = std::max(0.0f, interval);
  timer->delay = std::max(0.0f, delay);
  timer->repeat = repeat;
  timer->forever = repeat == kRepeatForever;
  timer->delayPending = delay > 0;
  timer->addedInPass = updating_ ? pass_ : 0;

  auto& timers = entry.timers;
  auto existing = std::find_if(timers.begin(), timers.end(), [&](const auto& t) { return t->key == key; });
  if (existing != timers.end()) {
    // Replace in place, so the order of timers within the target stays stable.
    (*existing)->alive = false;
    *existing = std::move(timer);
  } else {
    timers.push_back(std::move(timer));
  }
}

void Scheduler::unschedule(const std::string& key, const void* target) {
  auto it = entries_.find(target);
  if (it == entries_.end()) return;
  auto& timers = it->second.timers;
  for (auto t = timers.begin(); t != timers.end(); ++t) {
    if ((*t)->key == key) {
      (*t)->alive = false;
      timers.erase(t);
      return;
    }
  }
}

void Scheduler::unscheduleAllForTarget(const void* target) {
  auto it = entries_.find(target);
  if (it != entries_.end()) {
    for (auto& t : it->second.timers) t->alive = false;
    entries_.erase(it);
    // Dead places in targetOrder_ are swept only once there are more than 16 and they fill over
    // half the list: 17 of 30 are swept, 17 of 40 are not. Until then the serial test in update
    // skips them.
    if (++staleOrder_ > 16 && staleOrder_ * 2 > targetOrder_.size()) {
      std::erase_if(targetOrder_, [this](const Place& place) { return !isCurrent(place); });
      staleOrder_ = 0;
    }
  }
  // Updates are stored outside the entry, so erasing it does not stop them.
  unscheduleUpdate(target);
}

void Scheduler::unscheduleAll() {
  for (auto& [target, entry] : entries_)
    for (auto& t : entry.timers) t->alive = false;
  entries_.clear();
  targetOrder_.clear();
  staleOrder_ = 0;
  for (auto& u : updates_) u->alive = false;
  if (!updating_) updates_.clear();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
  auto it = entries_.find(target);
  if (it == entries_.end()) return false;
  return std::any_of(it->second.timers.begin(), it->second.timers.end(),
                     [&](const auto& t) { return t->key == key; });
}

void Scheduler::scheduleUpdate(std::function<void(float)> callback, const void* target, int priority,
                               bool paused) {
  // A target has at most one update; scheduling another replaces it.
  unscheduleUpdate(target);
  entryFor(target, paused);
  auto u = std::make_shared<Update>();
  u->target = target;
  u->priority = priority;
  u->callback = std::move(callback);
  u->addedInPass = updating_ ? pass_ : 0;
  // Stable: equal priorities run in the order they were scheduled.
  auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                              [](int p, const auto& other) { return p < other->priority; });
  updates_.insert(pos, std::move(u));
}

// The entry stays, and with it the paused flag; only unscheduleAllForTarget and unscheduleAll drop
// it.
void Scheduler::unscheduleUpdate(const void* target) {
  for (auto& u : updates_) {
    if (u->target == target) u->alive = false;
  }
  if (!updating_) std::erase_if(updates_, [](const auto& u) { return !u->alive; });
}

void Scheduler::pauseTarget(const void* target) {
  // Creates the entry if needed, so a target paused before it schedules anything starts out
  // paused, whatever it passes later.
  entryFor(target, true).paused = true;
}

void Scheduler::resumeTarget(const void* target) {
  auto it = entries_.find(target);
  if (it != entries_.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
  auto it = entries_.find(target);
  return it != entries_.end() && it->second.paused;
}

size_t Scheduler::timerCount(const void* target) const {
  auto it = entries_.find(target);
  return it == entries_.end() ? 0 : it->second.timers.size();
}

}  // namespace stage
