// ActionManager: steps every running action once a frame.
//
// Targets are stepped in the order they first ran an action, and a target's
// actions in the order they were run, so runs are repeatable. An action added
// while the manager is stepping is first stepped in the next frame. A running
// action retains its target; a finished or removed action is released at once.
// Actions may remove any action or node (their own included) while they run.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "stage/action.h"
#include "stage/node.h"

namespace stage {

class ActionManager {
 public:
  ActionManager();
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  void addAction(const RefPtr<Action>& action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsByTag(int tag, Node* target);
  void removeAllActionsFromTarget(Node* target);
  void removeAllActions();

  Action* getActionByTag(int tag, const Node* target) const;
  size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  size_t getNumberOfRunningActions() const;

  void pauseTarget(Node* target);
  void resumeTarget(Node* target);

  // Steps every action of every target that is not paused by dt seconds.
  void update(double dt);

 private:
  struct Entry {
    RefPtr<Node> target;
    std::vector<RefPtr<Action>> actions;  // empty slots are removed actions
    bool paused = false;
    size_t live = 0;
  };
  Entry* find(const Node* target) const;
  void clearSlot(Entry& entry, size_t index);
  // Drops the entry's empty slots, and the entry itself when it has no actions left.
  void tidy(Entry& entry);
  // Drops every empty slot and entry.
  void compact();

  std::vector<std::unique_ptr<Entry>> entries_;
  std::unordered_map<const Node*, Entry*> byTarget_;
  bool updating_ = false;
  bool needsCompact_ = false;
  size_t emptyEntries_ = 0;  // entries left empty by tidy() and not yet swept
};

}  // namespace stage
