// ActionManager: steps every running action once a frame.
//
// Targets are stepped in the order they first ran an action, and a target's
// actions in the order they were run, so runs are repeatable. An action added
// while the manager is stepping is first stepped in the next frame. What an
// action has due at its very start (an instant, or a part of no length first,
// as a delay of 0 before a call-back) happens as it is run, when its target
// runs and the manager is not held: it belongs to the frame it was run in, as
// the end of a delay of d belongs to the frame whose time reaches t + d. A running
// action retains its target; a finished or removed action is released at once.
// Actions may remove any action or node (their own included) while they run.
//
// The running actions sit in one contiguous list of targets, each holding its
// first action (and how that action is stepped) in a small head of its own,
// so a frame walks memory in order, reads little of it and looks nothing up.
// Removing an action only empties its slot; the manager tidies the slots (and
// lets go of a target that has none left) when the outermost call into it
// returns, so nothing moves under a step, a stop or a destructor that calls back
// in. Targets left empty are swept out together once they are half the list,
// which keeps tearing down a tree linear in its nodes.
#pragma once

#include <cstdint>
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
  size_t getNumberOfRunningActions() const { return live_; }

  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  // While held (the director is paused) nothing is stepped, not even what an
  // action just run has due at once: it waits for the first frame after.
  void setHeld(bool held) { held_ = held; }

  // Steps every action of every target that is not paused by dt seconds.
  void update(double dt);

 private:
  // One target's actions in the order they were run; a removed or finished
  // action leaves an empty slot until the entry is tidied. An entry is kept
  // in two parts at the same index of two lists: its head, what a frame
  // reads for every target, and the rest, so that a frame reads the fewest
  // bytes in turn.
  struct Head {
    RefPtr<Action> first;  // slot 0: most targets run one action at a time
    uint32_t slots = 0;    // slots in use, empty ones included
    bool paused = false;
    // The kinds of the action in slot 0, kept here so that a frame reads
    // that action's memory only for its clocks; set whenever slot 0 is.
    Action::StepKind firstStep = Action::StepKind::Virtual;
    Action::PlainUpdate firstPlain = Action::PlainUpdate::None;
  };
  struct Entry {
    RefPtr<Node> target;  // empty once the entry has no actions left and is tidied
    std::vector<RefPtr<Action>> more;  // slots 1 and on
    uint32_t live = 0;     // slots holding an action
    bool untidy = false;   // listed in untidy_
  };

  RefPtr<Action>& slot(uint32_t entry, uint32_t i) {
    return i == 0 ? heads_[entry].first : entries_[entry].more[i - 1];
  }
  const RefPtr<Action>& slot(uint32_t entry, uint32_t i) const {
    return i == 0 ? heads_[entry].first : entries_[entry].more[i - 1];
  }

  // Held by every public call that may run actions' code (steps, starts, stops,
  // destructors): entries keep their indices and slots while any is held, and
  // the outermost one tidies up as it returns.
  class Busy {
   public:
    explicit Busy(ActionManager& manager) : manager_(manager) { ++manager_.busy_; }
    ~Busy() {
      if (--manager_.busy_ == 0) manager_.settle();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

   private:
    ActionManager& manager_;
  };

  // The index of the target's entry, or -1.
  int64_t find(const Node* target) const;
  // Steps the action in one slot the general way (update() plans the usual
  // frames) and returns its entry's head, which the step may have moved.
  const Head* stepInPlace(uint32_t entry, uint32_t slot, Action* running, double dt, double valid);
  // Empties one slot: stops and releases its action.
  void clearSlot(uint32_t entry, uint32_t slot);
  // Notes the kinds of the action now in slot 0 (which holds one).
  static void noteFirst(Head& head);
  // Tidies the entries that lost actions, releasing targets left with none.
  void settle();

  std::vector<Head> heads_;
  std::vector<Entry> entries_;  // beside heads_, index for index
  std::unordered_map<const Node*, uint32_t> byTarget_;
  std::vector<uint32_t> untidy_;  // entries with empty slots
  size_t live_ = 0;               // actions held, all targets
  size_t emptyEntries_ = 0;       // entries without a target, not yet swept
  unsigned busy_ = 0;
  bool held_ = false;
};

}  // namespace stage
