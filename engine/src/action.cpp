/*
 * Binds an action to its node and lets it go again: stop() clears target_ but leaves
 * originalTarget_, and restarting resets the progress.
 */
#include "stage/action.h"

#include "stage/node.h"

namespace stage {

void Action::startWithTarget(Node* target) {
  originalTarget_ = target;
  target_ = target;
}

void Action::stop() { target_ = nullptr; }

void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
}

void ActionInstant::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = false;
}

}  // namespace stage
