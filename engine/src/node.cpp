/*
 * Keeps a tree of nodes in which a parent owns references to its children and passes enter, exit,
 * cleanup and drawing down to them. Entering sets a node running and resumes its timers, actions
 * and listeners in the director's services; exiting pauses them, and cleanup removes timers and
 * actions. Transforms and child order are worked out only when asked for, after a change has
 * marked them dirty. Drawing and touch order share the same walk: children below zero, the node
 * itself, then the rest.
 */
#include "stage/node.h"

#include <algorithm>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include "stage/action.h"
#include "stage/action_manager.h"
#include "stage/director.h"
#include "stage/event_dispatcher.h"
#include "stage/scene.h"
#include "stage/scheduler.h"

namespace stage {

namespace {
// Shared by all parents and only counting up, so a later arrival has a higher number wherever it
// is added.
uint64_t nextOrderOfArrival = 1;

Scheduler& scheduler() { return *Director::getInstance()->getScheduler(); }
ActionManager& actionManager() { return *Director::getInstance()->getActionManager(); }
}  // namespace

RefPtr<Node> Node::create() { return makeRef<Node>(); }

Node::Node() = default;

Node::~Node() {
  // Children are released without exit calls: a node being destroyed is not running.
  for (Node* child : children_) {
    // Somebody else may still hold the child, which would otherwise keep a pointer to this
    // destroyed node.
    child->parent_ = nullptr;
    child->release();
  }
  children_.clear();
  // Without this test getInstance would create a fresh director just to unschedule from it.
  if (Director::exists()) {
    scheduler().unscheduleAllForTarget(this);
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
  }
}

// --- Transform ---------------------------------------------------------------

void Node::setAnchorPoint(Vec2 anchor) {
  anchor_ = anchor;
  transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  ignoreAnchorForPosition_ = ignore;
  transformDirty_ = true;
}

void Node::setContentSize(Size size) {
  contentSize_ = size;
  transformDirty_ = true;
}

const AffineTransform& Node::getNodeToParentTransform() const {
  if (!transformDirty_) return transform_;
  // Scale, then rotate clockwise, both about the anchor point, then translate so
  // the anchor lands on the position.
  const float radians = degreesToRadians(rotation_);
  // At 90 degrees c is 0 and s is 1, so with scale 1 the point (1, 0) goes to (0, -1), a clockwise
  // turn with y pointing up.
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  AffineTransform t;
  t.a = c * scaleX_;
  t.b = -s * scaleX_;
  t.c = s * scaleY_;
  t.d = c * scaleY_;
  const Vec2 anchor = getAnchorPointInPoints();
  Vec2 origin = position_;
  // With the anchor ignored, the position places the lower-left corner of the unscaled, unrotated
  // node, yet scaling and turning still happen about the anchor.
  if (ignoreAnchorForPosition_) origin += anchor;
  // Solves for the shift that puts the anchor on origin. With scale 2, an anchor at 50 points and
  // a position of 100, tx is 100 - 2 * 50 = 0, and the anchor lands on 2 * 50 + 0 = 100.
  t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
  t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
  transform_ = t;
  transformDirty_ = false;
  return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // The parent's transform goes on the left because it is applied after the child's own.
  for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
  return t;
}

// The box is in the parent's coordinates and covers this node's content size alone, not its
// children.
Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

// --- Appearance --------------------------------------------------------------

uint8_t Node::getDisplayedOpacity() const {
  // Multiplies upwards until the first ancestor that does not cascade, which also shuts out
  // everything above it. An opacity of 128 under a cascading parent of 128 gives 128 * 128 / 255 =
  // 64. The wider type holds the product before the division.
  unsigned value = opacity_;
  for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) value = value * p->opacity_ / 255;
  return static_cast<uint8_t>(value);
}

// Works like the opacity, channel by channel, with a flag of its own.
Color3B Node::getDisplayedColor() const {
  unsigned r = color_.r, g = color_.g, b = color_.b;
  for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) {
    r = r * p->color_.r / 255;
    g = g * p->color_.g / 255;
    b = b * p->color_.b / 255;
  }
  return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

std::string Node::getClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // The demangled text is allocated with malloc, hence std::free. If demangling fails the raw name
  // is used.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                    std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Cuts the namespace off, so "stage::Layer" becomes "Layer".
  const auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

// --- Hierarchy ---------------------------------------------------------------

void Node::addChild(Node* child, int localZOrder) {
  if (!child) return;
  assert(child->parent_ == nullptr && "addChild: the node already has a parent; remove it first");
  // In release builds the assert is gone, and a child that has a parent already is left where it
  // is.
  if (child->parent_ || child == this) return;
  insertChild(child, localZOrder);
  // The child is linked in before it enters, so its onEnter can already reach its parent and
  // scene. Under a parent that is not running it enters later, along with the parent.
  if (running_) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
  if (!child) return;
  child->setTag(tag);
  addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, std::string name) {
  if (!child) return;
  child->setName(std::move(name));
  addChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
  // The list holds bare pointers; this reference is given back in detachChild or in the
  // destructor.
  child->retain();
  child->parent_ = this;
  child->localZOrder_ = localZOrder;
  child->orderOfArrival_ = nextOrderOfArrival++;
  children_.push_back(child);
  childrenDirty_ = true;
}

// Exit and cleanup run while the child still has its parent, so overrides can look upwards. The
// index must be valid on entry.
void Node::detachChild(size_t index, bool cleanup) {
  Node* child = children_[index];
  if (running_) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  if (cleanup) child->cleanup();
  // The exit calls may have changed the children; find the child again,
  // looking first where it was, which keeps removing all children linear.
  auto it = index < children_.size() && children_[index] == child
                ? children_.begin() + static_cast<std::ptrdiff_t>(index)
                : std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) children_.erase(it);
  child->parent_ = nullptr;
  // Comes last, as it may destroy the child.
  child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child) return;
  auto it = std::find(children_.begin(), children_.end(), child);
  // A node that is not a direct child is ignored, and so is null.
  if (it == children_.end()) return;
  detachChild(static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }

void Node::removeAllChildren(bool cleanup) {
  while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::removeFromParent(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
  // Gives the first match among direct children in the list's present order, which sorting may
  // change when tags repeat.
  for (Node* c : children_)
    if (c->tag_ == tag) return c;
  return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
  for (Node* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

Scene* Node::getScene() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  // The topmost ancestor counts only if it is a Scene; a detached tree gives null.
  return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setLocalZOrder(int z) {
  if (localZOrder_ == z) return;
  // The arrival number stays as it was, so among equals the node keeps its age; reorderChild
  // instead makes it the newest.
  localZOrder_ = z;
  if (parent_) parent_->childrenDirty_ = true;
}

void Node::reorderChild(Node* child, int localZOrder) {
  if (!child || child->parent_ != this) return;
  child->localZOrder_ = localZOrder;
  child->orderOfArrival_ = nextOrderOfArrival++;
  childrenDirty_ = true;
}

void Node::sortAllChildren() const {
  if (!childrenDirty_) return;
  // Children with z 1, 0, 0 that arrived as 5, 7, 6 end up as 6, 7, 5: lower z first, then the
  // earlier arrival.
  std::stable_sort(children_.begin(), children_.end(), [](const Node* l, const Node* r) {
    if (l->localZOrder_ != r->localZOrder_) return l->localZOrder_ < r->localZOrder_;
    return l->orderOfArrival_ < r->orderOfArrival_;
  });
  childrenDirty_ = false;
}

// --- Lifecycle ---------------------------------------------------------------

namespace {
// The children as they are when a walk starts, kept alive for the walk: enter
// and exit calls may add or remove children.
std::vector<RefPtr<Node>> snapshot(const std::vector<Node*>& children) {
  std::vector<RefPtr<Node>> out;
  out.reserve(children.size());
  for (Node* c : children) out.emplace_back(c);
  return out;
}
}  // namespace

void Node::onEnter() {
  // Set before the walk so that a child added by some onEnter is entered by addChild. The snapshot
  // does not contain it, so it is not entered twice.
  running_ = true;
  for (auto& child : snapshot(children_))
    if (child->parent_ == this) child->onEnter();
  resume();
}

void Node::onEnterTransitionDidFinish() {
  for (auto& child : snapshot(children_))
    if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
  for (auto& child : snapshot(children_))
    if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
  pause();
  // Cleared before the children exit, so a child added during the walk is not entered on a node
  // that is leaving.
  running_ = false;
  for (auto& child : snapshot(children_))
    if (child->parent_ == this) child->onExit();
}

// Drops actions and timers in the whole subtree but not event listeners, which stay registered
// until removed or until their node is destroyed.
void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  for (auto& child : snapshot(children_))
    if (child->parent_ == this) child->cleanup();
}

// Affects this node alone as far as timers and actions go; a subtree is paused because onExit
// calls this on each node.
void Node::pause() {
  scheduler().pauseTarget(this);
  actionManager().pauseTarget(this);
  Director::getInstance()->getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
  scheduler().resumeTarget(this);
  actionManager().resumeTarget(this);
  Director::getInstance()->getEventDispatcher()->resumeEventListenersForTarget(this);
}

// --- Actions -----------------------------------------------------------------

Action* Node::runAction(const RefPtr<Action>& action) {
  if (!action) return nullptr;
  // An action given to a node that is not running is added paused and gets going when onEnter
  // calls resume. The returned pointer carries no reference.
  actionManager().addAction(action, this, !running_);
  return action.get();
}

void Node::stopAllActions() { actionManager().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actionManager().removeAction(action); }
void Node::stopActionByTag(int tag) { actionManager().removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { actionManager().removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actionManager().getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const { return actionManager().getNumberOfRunningActionsInTarget(this); }

// --- Timers ------------------------------------------------------------------

void Node::schedule(ScheduleCallback callback, std::string key, float interval, unsigned repeat, float delay) {
  // Timers too are added paused on a node that is not running.
  scheduler().schedule(std::move(callback), this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(ScheduleCallback callback, std::string key, float delay) {
  schedule(std::move(callback), std::move(key), 0, 0, delay);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(key, this); }

void Node::unscheduleAllCallbacks() { scheduler().unscheduleAllForTarget(this); }

void Node::scheduleUpdate() {
  // The callback holds a bare this, which works because the destructor unschedules everything for
  // the node.
  scheduler().scheduleUpdate([this](float dt) { update(dt); }, this, 0, !running_);
}

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

// --- Drawing -----------------------------------------------------------------

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
  // Hides the whole subtree, since the children are reached only from here.
  if (!visible_) return;
  const AffineTransform world = parentTransform * getNodeToParentTransform();
  sortAllChildren();
  size_t i = 0;
  // With children at z -1, 0 and 2 the first is drawn behind this node, and the other two in front
  // of it. The split by index works only because the list was just sorted.
  for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
    children_[i]->visit(renderer, world, parentFlags);
  // Without a renderer the tree is walked but nothing is drawn.
  if (renderer) draw(renderer, world, parentFlags);
  for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, parentFlags);
}

void Node::walkInDrawingOrder(const std::function<void(Node*)>& fn) {
  // Hidden nodes are walked too: their listeners still hear touches, as the
  // game relies on (it tests visibility itself where it matters).
  sortAllChildren();
  size_t i = 0;
  // Must keep to the order used in visit, since EventDispatcher takes a later place in this walk
  // to mean nearer the top. The callback should not change the children, as the list is walked by
  // index.
  for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->walkInDrawingOrder(fn);
  fn(this);
  for (; i < children_.size(); ++i) children_[i]->walkInDrawingOrder(fn);
}

}  // namespace stage
