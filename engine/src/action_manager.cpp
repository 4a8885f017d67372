#include "stage/action_manager.h"

#include <algorithm>

namespace stage {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Entry* ActionManager::find(const Node* target) const {
  auto it = byTarget_.find(target);
  return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(const RefPtr<Action>& action, Node* target, bool paused) {
  if (!action || !target) return;
  Entry* entry = find(target);
  if (!entry) {
    auto created = std::make_unique<Entry>();
    created->target = RefPtr<Node>(target);
    created->paused = paused;
    entry = created.get();
    byTarget_[target] = entry;
    entries_.push_back(std::move(created));
  }
  entry->actions.push_back(action);
  ++entry->live;
  action->startWithTarget(target);
}

void ActionManager::clearSlot(Entry& entry, size_t index) {
  RefPtr<Action> action = std::move(entry.actions[index]);
  entry.actions[index] = nullptr;
  if (!action) return;
  --entry.live;
  action->stop();
  needsCompact_ = true;
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  // The action's target may already be cleared by stop(); search by identity.
  Entry* entry = find(action->getOriginalTarget());
  if (!entry) return;
  for (size_t i = 0; i < entry->actions.size(); ++i) {
    if (entry->actions[i].get() == action) {
      clearSlot(*entry, i);
      break;
    }
  }
  if (!updating_) tidy(*entry);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  Entry* entry = find(target);
  if (!entry) return;
  for (size_t i = 0; i < entry->actions.size(); ++i) {
    if (entry->actions[i] && entry->actions[i]->getTag() == tag) {
      clearSlot(*entry, i);
      break;
    }
  }
  if (!updating_) tidy(*entry);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  Entry* entry = find(target);
  if (!entry) return;
  for (size_t i = 0; i < entry->actions.size(); ++i) {
    if (entry->actions[i] && entry->actions[i]->getTag() == tag) clearSlot(*entry, i);
  }
  if (!updating_) tidy(*entry);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  Entry* entry = find(target);
  if (!entry) return;
  for (size_t i = 0; i < entry->actions.size(); ++i) clearSlot(*entry, i);
  if (!updating_) tidy(*entry);
}

void ActionManager::removeAllActions() {
  for (auto& entry : entries_)
    for (size_t i = 0; i < entry->actions.size(); ++i) clearSlot(*entry, i);
  if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  const Entry* entry = find(target);
  if (!entry) return nullptr;
  for (const auto& a : entry->actions)
    if (a && a->getTag() == tag) return a.get();
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  const Entry* entry = find(target);
  return entry ? entry->live : 0;
}

size_t ActionManager::getNumberOfRunningActions() const {
  size_t n = 0;
  for (const auto& e : entries_) n += e->live;
  return n;
}

void ActionManager::pauseTarget(Node* target) {
  if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (Entry* entry = find(target)) entry->paused = false;
}

void ActionManager::update(double dt) {
  updating_ = true;
  // Entries and actions added during this pass lie past these counts and wait
  // for the next frame. Entries are never removed during the pass, so indices stay valid.
  const size_t entryCount = entries_.size();
  for (size_t e = 0; e < entryCount; ++e) {
    Entry& entry = *entries_[e];
    const size_t actionCount = entry.actions.size();
    for (size_t i = 0; i < actionCount && !entry.paused; ++i) {
      RefPtr<Action> action = entry.actions[i];
      if (!action) continue;
      action->step(dt);
      // The step may have removed the action (or all of the target's actions).
      if (entry.actions[i] == action && action->isDone()) clearSlot(entry, i);
    }
  }
  updating_ = false;
  compact();
}

void ActionManager::tidy(Entry& entry) {
  if (entry.live == entry.actions.size()) return;
  std::erase(entry.actions, nullptr);
  if (!entry.actions.empty()) return;
  // The entry stays in the list, empty, until enough of them have gathered to
  // sweep them all in one pass: removing one target's actions costs the same
  // however many targets there are, and tearing down a tree stays linear.
  byTarget_.erase(entry.target.get());
  // Releasing the target can destroy nodes whose destructors call back into the
  // manager, so it goes last, when the manager is in order again.
  RefPtr<Node> target = std::move(entry.target);
  ++emptyEntries_;
  if (emptyEntries_ > 16 && emptyEntries_ * 2 > entries_.size()) {
    std::erase_if(entries_, [](const auto& e) { return e->actions.empty() && !e->target; });
    emptyEntries_ = 0;
  }
}

void ActionManager::compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  // Releasing targets can destroy nodes whose destructors call back into the
  // manager, so take the dead entries out first and let them go afterwards.
  std::vector<std::unique_ptr<Entry>> dead;
  size_t out = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    auto& entry = entries_[i];
    std::erase(entry->actions, nullptr);
    if (entry->actions.empty()) {
      if (entry->target) byTarget_.erase(entry->target.get());
      dead.push_back(std::move(entry));
    } else {
      entries_[out++] = std::move(entry);
    }
  }
  entries_.resize(out);
  emptyEntries_ = 0;
  dead.clear();
}

}  // namespace stage
