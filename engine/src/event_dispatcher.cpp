/*
 * Delivers touches and keys to registered listeners in a fixed order: negative priorities, then
 * listeners tied to nodes from the topmost drawn downwards, then positive priorities. Each
 * delivery works on a list collected at its start, while handlers may add or remove listeners
 * freely. Additions wait in pending_ and removals are only marked until the outermost delivery
 * ends, when flushPending brings listeners_ up to date. A touch belongs to the listeners that
 * claimed it when it began, and only they hear its later phases.
 */
#include "stage/event_dispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "stage/director.h"
#include "stage/scene.h"

namespace stage {

RefPtr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create() {
  return makeRef<EventListenerTouchOneByOne>();
}

RefPtr<EventListenerKeyboard> EventListenerKeyboard::create() { return makeRef<EventListenerKeyboard>(); }

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::addEventListenerWithSceneGraphPriority(const RefPtr<EventListener>& listener, Node* node) {
  // A listener can be registered once at a time; a second call is ignored and does not move it to
  // another node.
  if (!listener || !node || listener->registered_) return;
  listener->node_ = node;
  listener->fixedPriority_ = 0;
  listener->registered_ = true;
  listener->paused_ = false;
  // The running number settles the order among listeners that are otherwise equal.
  listener->order_ = nextOrder_++;
  (dispatching_ ? pending_ : listeners_).push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(const RefPtr<EventListener>& listener, int priority) {
  assert(priority != 0 && "fixed priority 0 is reserved for scene-graph listeners; use a negative or positive value");
  // Repeats the assert's test because asserts vanish in release builds; there a priority of 0 is
  // simply ignored.
  if (!listener || listener->registered_ || priority == 0) return;
  listener->node_ = nullptr;
  listener->fixedPriority_ = priority;
  listener->registered_ = true;
  listener->paused_ = false;
  listener->order_ = nextOrder_++;
  (dispatching_ ? pending_ : listeners_).push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (!listener || !listener->registered_) return;
  // canHear tests this flag before each call, so a listener removed by an earlier handler is
  // skipped in the delivery under way.
  listener->registered_ = false;
  listener->node_ = nullptr;
  // During delivery the lists are being walked by index: mark only, compact later.
  if (!dispatching_) {
    std::erase_if(listeners_, [&](const auto& l) { return l.get() == listener; });
    std::erase_if(pending_, [&](const auto& l) { return l.get() == listener; });
  }
}

namespace {
// Climbs the parent links, so root counts as part of its own subtree. The nodes must still be
// attached for this to find them.
bool inSubtree(const Node* node, const Node* root) {
  for (const Node* n = node; n; n = n->getParent())
    if (n == root) return true;
  return false;
}
}  // namespace

// Fixed-priority listeners have no node and are left alone here, whatever node is passed.
void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
  // Unregister first, erase afterwards: erasing while walking the list would skip entries.
  for (auto* list : {&listeners_, &pending_}) {
    for (auto& l : *list) {
      Node* target = l->node_;
      if (target && (target == node || (recursive && inSubtree(target, node)))) {
        l->registered_ = false;
        l->node_ = nullptr;
      }
    }
  }
  // During a delivery the marked entries stay in the lists until flushPending drops them.
  if (!dispatching_) {
    std::erase_if(listeners_, [](const auto& l) { return !l->registered_; });
    std::erase_if(pending_, [](const auto& l) { return !l->registered_; });
  }
}

void EventDispatcher::removeAllEventListeners() {
  for (auto* list : {&listeners_, &pending_})
    for (auto& l : *list) {
      l->registered_ = false;
      l->node_ = nullptr;
    }
  if (!dispatching_) {
    listeners_.clear();
    pending_.clear();
  }
}

// Sets a flag of its own beside enabled_, so resuming a node does not switch on a listener that
// was disabled separately.
void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
  for (auto* list : {&listeners_, &pending_})
    for (auto& l : *list)
      if (l->node_ && (l->node_ == node || (recursive && inSubtree(l->node_, node)))) l->paused_ = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
  for (auto* list : {&listeners_, &pending_})
    for (auto& l : *list)
      if (l->node_ && (l->node_ == node || (recursive && inSubtree(l->node_, node)))) l->paused_ = false;
}

// Asked once when the list is collected and again just before each handler, since an earlier
// handler may have paused, disabled or removed this listener or taken its node off the stage.
bool EventDispatcher::canHear(const EventListener* l) const {
  if (!l->registered_ || !l->enabled_ || l->paused_) return false;
  return !l->node_ || l->node_->isRunning();
}

// Listeners with priorities 3, -1 and -5 and one on a node come out as -5, -1, the node's, 3. The
// result holds raw pointers, so callers take references before any handler runs.
std::vector<EventListener*> EventDispatcher::listenersInPriorityOrder(EventListener::Type type) {
  std::vector<EventListener*> fixedBefore, graph, fixedAfter;
  for (auto& l : listeners_) {
    if (l->type_ != type || !canHear(l.get())) continue;
    if (l->node_) graph.push_back(l.get());
    else (l->fixedPriority_ < 0 ? fixedBefore : fixedAfter).push_back(l.get());
  }
  auto byPriority = [](const EventListener* a, const EventListener* b) {
    // Lower numbers go first, and equal priorities keep the order of registration.
    if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
    return a->order_ < b->order_;
  };
  std::sort(fixedBefore.begin(), fixedBefore.end(), byPriority);
  std::sort(fixedAfter.begin(), fixedAfter.end(), byPriority);

  if (!graph.empty()) {
    // Drawing order of the running scene: the last drawn is on top.
    std::unordered_map<const Node*, size_t> drawIndex;
    if (Scene* scene = Director::getInstance()->getRunningScene()) {
      size_t index = 0;
      scene->walkInDrawingOrder([&](Node* n) { drawIndex[n] = index++; });
    }
    // Nodes outside the running scene were not numbered and drop out; without a running scene that
    // is all of them. It also means the lookups in the sort below find an existing entry.
    std::erase_if(graph, [&](const EventListener* l) { return !drawIndex.contains(l->node_); });
    std::stable_sort(graph.begin(), graph.end(), [&](const EventListener* a, const EventListener* b) {
      const float za = a->node_->getGlobalZOrder(), zb = b->node_->getGlobalZOrder();
      // Global z outweighs drawing order: of two nodes drawn 4th and 9th the 9th hears first,
      // unless the 4th has the higher global z.
      if (za != zb) return za > zb;
      const size_t ia = drawIndex[a->node_], ib = drawIndex[b->node_];
      if (ia != ib) return ia > ib;
      return a->order_ > b->order_;  // several listeners on one node: the newest first
    });
  }
  std::vector<EventListener*> out;
  out.reserve(fixedBefore.size() + graph.size() + fixedAfter.size());
  out.insert(out.end(), fixedBefore.begin(), fixedBefore.end());
  out.insert(out.end(), graph.begin(), graph.end());
  out.insert(out.end(), fixedAfter.begin(), fixedAfter.end());
  return out;
}

void EventDispatcher::flushPending() {
  // A delivery nested in another leaves the lists alone; the outer one flushes when it finishes.
  if (dispatching_) return;
  std::erase_if(listeners_, [](const auto& l) { return !l->registered_; });
  for (auto& l : pending_)
    if (l->registered_) listeners_.push_back(l);
  pending_.clear();
}

// Began offers the touch to listeners in order until one both claims and swallows it; the later
// phases go only to those with a claim. Touches are tracked by finger id, and one Touch object
// serves a finger from its beginning to its end.
void EventDispatcher::dispatchTouch(TouchPhase phase, int touchId, Vec2 location) {
  RefPtr<Touch> touch;
  if (phase == TouchPhase::Began) {
    // A second "down" for a finger already down ends the old touch first.
    if (touches_.contains(touchId)) dispatchTouch(TouchPhase::Cancelled, touchId, location);
    touch = makeRef<Touch>(touchId, location);
    touches_[touchId] = touch;
  } else {
    auto it = touches_.find(touchId);
    if (it == touches_.end()) return;  // never began (or began while input was off): ignore
    touch = it->second;
    touch->moveTo(location);
    // Forgotten before any handler runs, so a handler that calls cancelAllTouches does not end
    // this touch a second time. The local reference keeps the object alive meanwhile.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) touches_.erase(it);
  }
  if (!enabled_) return;

  // Listeners and their nodes stay alive for the whole delivery.
  std::vector<RefPtr<EventListener>> order;
  // A handler may remove the node its listener sits on, which could otherwise destroy it while it
  // is still the event's target.
  std::vector<RefPtr<Node>> nodes;
  for (EventListener* l : listenersInPriorityOrder(EventListener::Type::TouchOneByOne)) {
    order.emplace_back(l);
    if (l->node_) nodes.emplace_back(l->node_);
  }

  // A counter and not a flag, because a handler may cause another delivery, for example through
  // cancelAllTouches.
  ++dispatching_;
  EventTouch event(phase);
  for (auto& base : order) {
    auto* l = static_cast<EventListenerTouchOneByOne*>(base.get());
    if (!canHear(l)) continue;
    event.setCurrentTarget(l->node_);
    if (phase == TouchPhase::Began) {
      const bool claimed = l->onTouchBegan && l->onTouchBegan(touch.get(), &event);
      // A handler may remove its own listener while answering; such a listener gets no claim and
      // swallows nothing.
      if (claimed && l->registered_) {
        l->claimed_.push_back(touchId);
        if (l->swallow_) break;
      }
    } else {
      auto claim = std::find(l->claimed_.begin(), l->claimed_.end(), touchId);
      if (claim == l->claimed_.end()) continue;
      // The claim goes before the handler is called, so whatever the handler starts finds the
      // touch already given up.
      if (phase != TouchPhase::Moved) l->claimed_.erase(claim);
      const auto& handler = phase == TouchPhase::Moved   ? l->onTouchMoved
                            : phase == TouchPhase::Ended ? l->onTouchEnded
                                                         : l->onTouchCancelled;
      if (handler) handler(touch.get(), &event);
      // Stops at the first swallowing claimant, just as Began did, so listeners after it stay
      // unaware of the touch.
      if (l->swallow_) break;
    }
    if (event.isStopped()) break;
  }
  // A listener that could not hear the end of its touch must not keep the claim.
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
    for (auto& base : listeners_)
      if (base->type_ == EventListener::Type::TouchOneByOne)
        std::erase(static_cast<EventListenerTouchOneByOne*>(base.get())->claimed_, touchId);
  }
  --dispatching_;
  flushPending();
}

void EventDispatcher::cancelAllTouches() {
  // Copied out first because each dispatchTouch erases its entry from touches_, which would upset
  // a walk over the map itself.
  std::vector<std::pair<int, Vec2>> down;
  for (auto& [id, t] : touches_) down.emplace_back(id, t->getLocation());
  for (auto& [id, at] : down) dispatchTouch(TouchPhase::Cancelled, id, at);
}

// Keys have no claims and no swallowing: each listener that can hear gets the event until one
// stops it. Press and release are separate deliveries, so a release may reach a listener that
// never saw the press.
void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
  if (!enabled_) return;
  std::vector<RefPtr<EventListener>> order;
  std::vector<RefPtr<Node>> nodes;
  for (EventListener* l : listenersInPriorityOrder(EventListener::Type::Keyboard)) {
    order.emplace_back(l);
    if (l->node_) nodes.emplace_back(l->node_);
  }
  ++dispatching_;
  EventKeyboard event(key, pressed);
  for (auto& base : order) {
    auto* l = static_cast<EventListenerKeyboard*>(base.get());
    if (!canHear(l)) continue;
    event.setCurrentTarget(l->node_);
    const auto& handler = pressed ? l->onKeyPressed : l->onKeyReleased;
    if (handler) handler(key, &event);
    if (event.isStopped()) break;
  }
  --dispatching_;
  flushPending();
}

}  // namespace stage
