// Scheduler: timers and per-frame updates, grouped by target.
//
// Timing is exact on the fixed frame step: a timer made at time t with delay d
// fires in the first frame whose time reaches t + d (within 0.1 ms), then every
// `interval` seconds, `repeat` more times (kRepeatForever: for ever). A frame
// longer than the interval fires the timer as many times as it has passed.
// A timer or update added while the scheduler is updating starts counting in
// the next frame. Paused targets keep their timers but their time stands still.
//
// Callbacks may schedule, unschedule, pause and remove anything, including
// themselves: such changes take effect safely within the same update.
//
// It does not keep targets alive; a node unschedules itself when cleaned up or
// destroyed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "stage/node.h"

namespace stage {

class Scheduler {
 public:
  // Priority of the action manager's update: before every other update.
  static constexpr int kPrioritySystem = -1000000;
  static constexpr double kTimeTolerance = 1e-4;  // seconds

  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Advances every timer and update of every target that is not paused by dt seconds.
  void update(double dt);
  // Runs first in every update, before the per-frame updates and timers (the
  // director steps the actions here), so that timers made by it start counting
  // in the next frame like every other timer made during an update.
  void setSystemUpdate(std::function<void(double dt)> update) { systemUpdate_ = std::move(update); }

  // See Node::schedule for the meaning of the arguments. Replaces a timer with the same key.
  void schedule(ScheduleCallback callback, const void* target, float interval, unsigned repeat,
                float delay, bool paused, const std::string& key);
  void unschedule(const std::string& key, const void* target);
  void unscheduleAllForTarget(const void* target);
  void unscheduleAll();
  bool isScheduled(const std::string& key, const void* target) const;

  // Per-frame updates run in ascending priority order, before the timers.
  void scheduleUpdate(std::function<void(float)> callback, const void* target, int priority, bool paused);
  void unscheduleUpdate(const void* target);

  void pauseTarget(const void* target);
  void resumeTarget(const void* target);
  bool isTargetPaused(const void* target) const;

  // Time scale applied to every dt (1 = real time).
  void setTimeScale(float scale) { timeScale_ = scale; }
  float getTimeScale() const { return timeScale_; }

  // The number of live timers of a target (for tests and leak checks).
  size_t timerCount(const void* target) const;

 private:
  struct Timer;
  struct Update;
  struct Entry {
    std::vector<std::shared_ptr<Timer>> timers;
    bool paused = false;
    uint64_t serial = 0;  // matches the entry's place in targetOrder_
  };
  struct Place {
    const void* target;
    uint64_t serial;
  };
  Entry& entryFor(const void* target, bool paused);
  bool isCurrent(const Place& place) const;

  std::unordered_map<const void*, Entry> entries_;
  // Targets in the order they first scheduled something: timers of different
  // targets that fire in the same frame fire in this order, on every run.
  // A target's entry may be gone or made anew: a place counts only while its
  // serial is the entry's. Stale places are swept once they are half the list,
  // so removing one target costs the same however many there are.
  std::vector<Place> targetOrder_;
  size_t staleOrder_ = 0;
  uint64_t nextSerial_ = 1;
  std::vector<std::shared_ptr<Update>> updates_;
  std::function<void(double)> systemUpdate_;
  bool updating_ = false;
  uint64_t pass_ = 0;
  float timeScale_ = 1;
};

}  // namespace stage
