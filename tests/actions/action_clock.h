// A node, an action manager of its own and a frame counter: actions are
// stepped exactly as the director steps them, without a director or a scene.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "engine_fixture.h"  // gtest printers for the engine's value types
#include "stage/action_manager.h"
#include "stage/actions.h"
#include "stage/node.h"

namespace stage::testing {

inline constexpr double kFrame = 1.0 / 60;

class ActionClock : public ::testing::Test {
 protected:
  Action* run(const RefPtr<Action>& action, Node* target = nullptr) {
    manager.addAction(action, target ? target : node.get(), false);
    return action.get();
  }
  // Steps every running action by `n` frames of `dt` seconds.
  void frames(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) {
      ++frame;
      manager.update(dt);
    }
  }
  // The action one frame on: run now, it takes its turn inside the first
  // frame's step, among the other actions (an instant run alone happens as
  // it is run).
  static RefPtr<Action> inFirstFrame(const RefPtr<FiniteTimeAction>& action) {
    return Sequence::create(DelayTime::create(static_cast<float>(kFrame)), action);
  }
  size_t running(const Node* target = nullptr) const {
    return manager.getNumberOfRunningActionsInTarget(target ? target : node.get());
  }

  ActionManager manager;
  RefPtr<Node> node = Node::create();
  int frame = 0;  // frames stepped so far; the first step is frame 1
};

// Expects two points to agree within `tolerance` design points.
#define EXPECT_VEC2_NEAR(actual, expected, tolerance)                     \
  do {                                                                   \
    const ::stage::Vec2 a_ = (actual), e_ = (expected);                  \
    EXPECT_NEAR(a_.x, e_.x, tolerance) << "x of " #actual;               \
    EXPECT_NEAR(a_.y, e_.y, tolerance) << "y of " #actual;               \
  } while (0)

}  // namespace stage::testing
