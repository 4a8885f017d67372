#include "stage/action_manager.h"

#include <algorithm>

#include "actions/action_stepper.h"

namespace stage {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() { removeAllActions(); }

int64_t ActionManager::find(const Node* target) const {
  auto it = byTarget_.find(target);
  return it == byTarget_.end() ? -1 : static_cast<int64_t>(it->second);
}

void ActionManager::addAction(const RefPtr<Action>& action, Node* target, bool paused) {
  if (!action || !target) return;
  Busy busy(*this);
  int64_t index = find(target);
  if (index < 0) {
    index = static_cast<int64_t>(entries_.size());
    entries_.emplace_back().target = RefPtr<Node>(target);
    heads_.emplace_back().paused = paused;
    byTarget_.emplace(target, static_cast<uint32_t>(index));
  }
  Entry& entry = entries_[index];
  Head& head = heads_[index];
  if (head.slots == 0) {
    head.first = action;
    noteFirst(head);
  } else {
    entry.more.push_back(action);
  }
  ++head.slots;
  ++entry.live;
  ++live_;
  action->startWithTarget(target);
  if (head.paused || held_ || !detail::ActionStepper::dueAtStart(action.get())) return;
  // What is due at once happens now. The step runs code that may run, stop
  // or remove anything: the slot is found again by its place, which Busy keeps.
  const auto at = static_cast<uint32_t>(index);
  const uint32_t place = head.slots - 1;
  RefPtr<Action> held(action);
  const bool done = detail::ActionStepper::stepRunning(held.get(), 0, 0);
  if (done && slot(at, place) == held) clearSlot(at, place);
}

void ActionManager::clearSlot(uint32_t index, uint32_t place) {
  RefPtr<Action> action = std::move(slot(index, place));
  if (!action) return;
  Entry& entry = entries_[index];
  --entry.live;
  --live_;
  if (!entry.untidy) {
    entry.untidy = true;
    untidy_.push_back(index);
  }
  // Stopping and releasing may run any code; the caller holds Busy, so the
  // entries stay where they are.
  action->stop();
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  Busy busy(*this);
  // The action's target may already be cleared by stop(); search by identity.
  const int64_t index = find(action->getOriginalTarget());
  if (index < 0) return;
  for (uint32_t i = 0; i < heads_[index].slots; ++i) {
    if (slot(static_cast<uint32_t>(index), i).get() == action) {
      clearSlot(static_cast<uint32_t>(index), i);
      break;
    }
  }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  Busy busy(*this);
  const int64_t index = find(target);
  if (index < 0) return;
  for (uint32_t i = 0; i < heads_[index].slots; ++i) {
    const RefPtr<Action>& action = slot(static_cast<uint32_t>(index), i);
    if (action && action->getTag() == tag) {
      clearSlot(static_cast<uint32_t>(index), i);
      break;
    }
  }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  Busy busy(*this);
  const int64_t index = find(target);
  if (index < 0) return;
  for (uint32_t i = 0; i < heads_[index].slots; ++i) {
    const RefPtr<Action>& action = slot(static_cast<uint32_t>(index), i);
    if (action && action->getTag() == tag) clearSlot(static_cast<uint32_t>(index), i);
  }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  Busy busy(*this);
  const int64_t index = find(target);
  if (index < 0) return;
  for (uint32_t i = 0; i < heads_[index].slots; ++i) clearSlot(static_cast<uint32_t>(index), i);
}

void ActionManager::removeAllActions() {
  Busy busy(*this);
  for (uint32_t e = 0; e < entries_.size(); ++e)
    for (uint32_t i = 0; i < heads_[e].slots; ++i) clearSlot(e, i);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  const int64_t index = find(target);
  if (index < 0) return nullptr;
  for (uint32_t i = 0; i < heads_[index].slots; ++i) {
    const RefPtr<Action>& action = slot(static_cast<uint32_t>(index), i);
    if (action && action->getTag() == tag) return action.get();
  }
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  const int64_t index = find(target);
  return index < 0 ? 0 : entries_[index].live;
}

void ActionManager::pauseTarget(Node* target) {
  const int64_t index = find(target);
  if (index >= 0) heads_[index].paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  const int64_t index = find(target);
  if (index >= 0) heads_[index].paused = false;
}

void ActionManager::update(double dt) {
  Busy busy(*this);
  const double valid = detail::sanitise(dt);
  // Entries and actions added during this pass lie past these counts and wait
  // for the next frame. Nothing is removed or moved during the pass, so indices
  // stay valid, but the list may grow and move: entries are looked up afresh
  // after every step.
  //
  // Most frames of most actions are planned (ActionStepper::plan): their
  // clocks advance here and their updates wait in `later`, which is emptied
  // before any other step and at the end, so every update is still made in
  // the order of the list and before any code that could see it runs.
  detail::DeferredUpdates later;
  const size_t entryCount = heads_.size();
  const Head* head = heads_.data();
  for (size_t e = 0; e < entryCount; ++e, ++head) {
    const uint32_t slotCount = head->slots;
    for (uint32_t i = 0; i < slotCount && !head->paused; ++i) {
      const bool first = i == 0;
      Action* const running = first ? head->first.get() : entries_[e].more[i - 1].get();
      if (!running) continue;
      const auto kind = first ? head->firstStep : detail::ActionStepper::stepKind(running);
      const auto plain = first ? head->firstPlain : detail::ActionStepper::plainUpdate(running);
      if (detail::ActionStepper::plan(running, kind, plain, valid, later)) {
        // Plain updates leave the list alone.
        if (later.full()) later.flush();
        continue;
      }
      later.flush();
      // The step may have moved the list.
      head = stepInPlace(static_cast<uint32_t>(e), i, running, dt, valid);
    }
  }
  later.flush();
}

// Out of line, so that the planned frames' loop above keeps its values in
// registers. Returns the entry, wherever the step left the list.
[[gnu::noinline]] const ActionManager::Head* ActionManager::stepInPlace(uint32_t entry, uint32_t place,
                                                                      Action* running, double dt, double valid) {
  // Held through the step, which may remove it.
  RefPtr<Action> action(running);
  const bool done = detail::ActionStepper::stepRunning(running, dt, valid);
  if (done && slot(entry, place) == action) clearSlot(entry, place);
  return &heads_[entry];
}

void ActionManager::noteFirst(Head& head) {
  head.firstStep = detail::ActionStepper::stepKind(head.first.get());
  head.firstPlain = detail::ActionStepper::plainUpdate(head.first.get());
}

void ActionManager::settle() {
  if (untidy_.empty()) return;
  // Releasing a target can destroy nodes whose destructors call back into the
  // manager, so the targets go last, when the manager is in order again.
  ++busy_;
  // In the order of the list, whatever order the actions were removed in.
  std::sort(untidy_.begin(), untidy_.end());
  RefPtr<Node> releasedOne;
  std::vector<RefPtr<Node>> releasedMore;
  for (uint32_t index : untidy_) {
    Entry& entry = entries_[index];
    Head& head = heads_[index];
    entry.untidy = false;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < head.slots; ++i) {
      if (!slot(index, i)) continue;
      if (kept != i) {
        slot(index, kept) = std::move(slot(index, i));
        if (kept == 0) noteFirst(head);
      }
      ++kept;
    }
    entry.more.resize(kept > 0 ? kept - 1 : 0);
    head.slots = kept;
    if (kept > 0 || !entry.target) continue;
    // The entry stays in the list, empty, until enough of them have gathered
    // to sweep them all in one pass: removing one target's actions costs the
    // same however many targets there are.
    byTarget_.erase(entry.target.get());
    if (!releasedOne) {
      releasedOne = std::move(entry.target);
    } else {
      releasedMore.push_back(std::move(entry.target));
    }
    ++emptyEntries_;
  }
  untidy_.clear();
  if (emptyEntries_ > 16 && emptyEntries_ * 2 > entries_.size()) {
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (!entries_[i].target) continue;
      if (kept != i) {
        entries_[kept] = std::move(entries_[i]);
        heads_[kept] = std::move(heads_[i]);
        byTarget_[entries_[kept].target.get()] = static_cast<uint32_t>(kept);
      }
      ++kept;
    }
    entries_.resize(kept);
    heads_.resize(kept);
    emptyEntries_ = 0;
  }
  --busy_;
  releasedOne = nullptr;
  releasedMore.clear();
}

}  // namespace stage
