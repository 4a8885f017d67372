// Node: the element of the scene graph.
//
// A node has a transform (position, anchor point, content size, scale x/y,
// rotation in degrees clockwise), visibility, opacity 0..255 and a colour that
// can cascade to its children, a tag (default -1) and a name, a local z-order
// (children with equal z keep the order in which they were added, later ones on
// top) and a global z-order (drawing and touch priority across the whole tree).
//
// Lifecycle: a node is "running" while it is part of the running scene. On
// enter its actions, timers and event listeners resume; on exit they pause. A
// child removed with cleanup (the default) also loses its actions and timers.
//
// Ownership: a parent retains its children. Raw pointers to nodes kept elsewhere
// do not own; use RefPtr to keep a node alive on purpose.
//
// A Node does not draw anything itself; subclasses override draw().
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "stage/math.h"
#include "stage/ref.h"

namespace stage {

class Action;
class Renderer;
class Scene;

// Timer callback. The argument is the timer's interval in seconds, or the
// frame's time for timers that fire every frame.
using ScheduleCallback = std::function<void(float)>;

// A repeat count that in practice never ends.
constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

class Node : public Ref {
 public:
  static constexpr int kInvalidTag = -1;

  static RefPtr<Node> create();
  Node();
  ~Node() override;

  // --- Transform (all in the parent's space, design points) ---------------
  void setPosition(Vec2 position) {
    position_ = position;
    transformDirty_ = true;
  }
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  const Vec2& getPosition() const { return position_; }
  void setPositionX(float x) { setPosition({x, position_.y}); }
  void setPositionY(float y) { setPosition({position_.x, y}); }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }

  // Anchor in fractions of the content size: (0, 0) bottom left, (0.5, 0.5) centre.
  void setAnchorPoint(Vec2 anchor);
  const Vec2& getAnchorPoint() const { return anchor_; }
  Vec2 getAnchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }
  // When set (layers and scenes), the position places the bottom-left corner and
  // the anchor is only the pivot of scale and rotation.
  void setIgnoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

  virtual void setContentSize(Size size);
  const Size& getContentSize() const { return contentSize_; }

  void setScale(float scale) { setScale(scale, scale); }
  void setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    transformDirty_ = true;
  }
  void setScaleX(float scaleX) { setScale(scaleX, scaleY_); }
  void setScaleY(float scaleY) { setScale(scaleX_, scaleY); }
  // The x scale; scale x and y are expected to be equal when this is used.
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }

  // Degrees, clockwise.
  void setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
  }
  float getRotation() const { return rotation_; }

  // Node space to parent space.
  const AffineTransform& getNodeToParentTransform() const;
  AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
  Vec2 convertToNodeSpace(Vec2 worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
  Vec2 convertToWorldSpace(Vec2 nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
  // The box around the node's content, in the parent's space.
  virtual Rect getBoundingBox() const;

  // --- Appearance -----------------------------------------------------------
  virtual void setVisible(bool visible) { visible_ = visible; }
  bool isVisible() const { return visible_; }

  virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
  uint8_t getOpacity() const { return opacity_; }
  // Opacity after cascading from the ancestors that cascade theirs.
  uint8_t getDisplayedOpacity() const;
  void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

  virtual void setColor(Color3B color) { color_ = color; }
  const Color3B& getColor() const { return color_; }
  Color3B getDisplayedColor() const;
  void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
  bool isCascadeColorEnabled() const { return cascadeColor_; }

  // --- Identity -------------------------------------------------------------
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& getName() const { return name_; }
  // A name for logs and traces: the class name (for game layers, "Guitar_View").
  std::string getClassName() const;

  // --- Hierarchy ------------------------------------------------------------
  void addChild(const RefPtr<Node>& child) { addChild(child.get(), child ? child->localZOrder_ : 0); }
  void addChild(const RefPtr<Node>& child, int localZOrder) { addChild(child.get(), localZOrder); }
  void addChild(const RefPtr<Node>& child, int localZOrder, int tag) { addChild(child.get(), localZOrder, tag); }
  void addChild(const RefPtr<Node>& child, int localZOrder, std::string name) { addChild(child.get(), localZOrder, std::move(name)); }
  void addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }
  virtual void addChild(Node* child, int localZOrder);
  void addChild(Node* child, int localZOrder, int tag);
  void addChild(Node* child, int localZOrder, std::string name);

  // Removing a child with cleanup stops its actions and timers (and its children's).
  void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeAllChildren(bool cleanup = true);
  void removeFromParent(bool cleanup = true);
  void removeFromParentAndCleanup(bool cleanup) { removeFromParent(cleanup); }

  Node* getParent() const { return parent_; }
  Node* getChildByTag(int tag) const;
  Node* getChildByName(std::string_view name) const;
  const std::vector<Node*>& getChildren() const { return children_; }
  size_t getChildrenCount() const { return children_.size(); }
  // The scene this node belongs to, or nullptr.
  Scene* getScene() const;

  void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZOrder_; }
  // Moves a child to a new z; it goes on top of the children with the same z.
  void reorderChild(Node* child, int localZOrder);
  // Drawn and touched across the whole tree by this order first (higher on top).
  void setGlobalZOrder(float z) { globalZOrder_ = z; }
  float getGlobalZOrder() const { return globalZOrder_; }
  // Children sorted by (local z, order of adding). Sorting is done lazily.
  void sortAllChildren() const;
  uint64_t getOrderOfArrival() const { return orderOfArrival_; }

  // --- Lifecycle ------------------------------------------------------------
  bool isRunning() const { return running_; }
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  // Stops the actions and timers of this node and its descendants.
  virtual void cleanup();

  // --- Actions --------------------------------------------------------------
  // Runs an action on this node. It starts stepping at the next frame and runs
  // beside any other action of the node. Returns the action.
  Action* runAction(const RefPtr<Action>& action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;

  // --- Timers ---------------------------------------------------------------
  // Calls `callback` every `interval` seconds (0: every frame), `repeat` more times
  // after the first call (kRepeatForever: for ever), the first call `delay`
  // seconds from now (or `interval` seconds when delay is 0). A timer with the
  // same key is replaced by the new settings.
  void schedule(ScheduleCallback callback, std::string key, float interval = 0,
                unsigned repeat = kRepeatForever, float delay = 0);
  void scheduleOnce(ScheduleCallback callback, std::string key, float delay);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  void unscheduleAllCallbacks();

  // Member-function forms, keyed by the member function:
  // `schedule(&Guitar_View::WalkSoundMethod, 0.4f, 100, 0.1f)`.
  template <typename T>
  void schedule(void (T::*method)(float), float interval = 0, unsigned repeat = kRepeatForever,
                float delay = 0) {
    T* self = static_cast<T*>(this);
    schedule([self, method](float dt) { (self->*method)(dt); }, methodKey(method), interval, repeat, delay);
  }
  template <typename T>
  void scheduleOnce(void (T::*method)(float), float delay) {
    T* self = static_cast<T*>(this);
    scheduleOnce([self, method](float dt) { (self->*method)(dt); }, methodKey(method), delay);
  }
  template <typename T>
  void unschedule(void (T::*method)(float)) { unschedule(methodKey(method)); }
  template <typename T>
  bool isScheduled(void (T::*method)(float)) const { return isScheduled(methodKey(method)); }

  // Calls update(dt) every frame until unscheduleUpdate().
  void scheduleUpdate();
  void unscheduleUpdate();
  virtual void update(float dt) {}

  // Pauses or resumes this node's actions, timers and event listeners.
  virtual void pause();
  virtual void resume();

  // --- Drawing --------------------------------------------------------------
  // Walks the subtree in drawing order (negative z children, this node, the
  // rest) and asks each visible node to draw itself. `renderer` may be null
  // (logic-only runs): then nothing is drawn.
  virtual void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags);
  virtual void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {}

  // Calls fn(node) for every node of the subtree, hidden ones included, in
  // drawing order (back first).
  void walkInDrawingOrder(const std::function<void(Node*)>& fn);

 protected:
  template <typename M>
  static std::string methodKey(M method) {
    std::string key("method:", 7);
    key.append(reinterpret_cast<const char*>(&method), sizeof(method));
    return key;
  }
  void markTransformDirty() { transformDirty_ = true; }

 private:
  void insertChild(Node* child, int localZOrder);
  void detachChild(size_t index, bool cleanup);

  // What actions write every frame, and the flag each write sets, side by
  // side: the flag first, so that it shares a cache line with the position
  // (the commonest write) however the node falls in memory.
  mutable bool transformDirty_ = true;
  Vec2 position_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  bool ignoreAnchorForPosition_ = false;
  Vec2 anchor_;
  Size contentSize_;
  mutable AffineTransform transform_;

  bool visible_ = true;
  uint8_t opacity_ = 255;
  Color3B color_ = Color3B::WHITE;
  bool cascadeOpacity_ = false;
  bool cascadeColor_ = false;

  int tag_ = kInvalidTag;
  std::string name_;

  Node* parent_ = nullptr;
  mutable std::vector<Node*> children_;  // retained
  mutable bool childrenDirty_ = false;
  int localZOrder_ = 0;
  float globalZOrder_ = 0;
  uint64_t orderOfArrival_ = 0;

  bool running_ = false;
};

}  // namespace stage
