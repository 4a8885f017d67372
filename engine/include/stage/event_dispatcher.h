// Events: touches and keys, delivered to listeners by priority.
//
// There is one engine-wide dispatcher (Director::getEventDispatcher()). While it
// is disabled nothing is delivered; touches that began before stay claimed.
//
// Priority: listeners with a negative fixed priority first (lowest first), then
// listeners bound to nodes ("scene-graph priority": the node drawn on top first,
// higher global z-order before lower, then later in drawing order before
// earlier), then positive fixed priorities. Listeners of nodes that are not
// running, paused or disabled listeners receive nothing.
//
// One-by-one touch listeners: onTouchBegan claims a touch by returning true; only
// the claimer receives that touch's moved, ended and cancelled events. A
// swallowing listener that claims a touch hides it from every listener after it.
// Keyboard listeners all receive every key unless one stops propagation.
//
// Listeners may add and remove listeners and nodes while an event is being
// delivered: additions take part from the next event, removals at once.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "stage/math.h"
#include "stage/node.h"
#include "stage/ref.h"

namespace stage {

// Key codes. The Android back key (Esc and Backspace on the desktop) is 6.
enum class KeyCode : int {
  KEY_NONE = 0,
  KEY_BACK = 6,
  KEY_SPACE = 59,
  KEY_ENTER = 164,
  KEY_F11 = 57,
};

class Touch : public Ref {
 public:
  Touch(int id, Vec2 location) : id_(id), start_(location), previous_(location), location_(location) {}
  int getId() const { return id_; }
  // Design points, origin bottom left.
  Vec2 getLocation() const { return location_; }
  Vec2 getPreviousLocation() const { return previous_; }
  Vec2 getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }
  void moveTo(Vec2 location) {
    previous_ = location_;
    location_ = location;
  }

 private:
  int id_;
  Vec2 start_, previous_, location_;
};

class Event {
 public:
  enum class Type { Touch, Keyboard };
  explicit Event(Type type) : type_(type) {}
  Type getType() const { return type_; }
  void stopPropagation() { stopped_ = true; }
  bool isStopped() const { return stopped_; }
  // The node of the listener being called (null for fixed priority listeners).
  Node* getCurrentTarget() const { return currentTarget_; }
  void setCurrentTarget(Node* node) { currentTarget_ = node; }

 private:
  Type type_;
  bool stopped_ = false;
  Node* currentTarget_ = nullptr;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class EventTouch : public Event {
 public:
  explicit EventTouch(TouchPhase phase) : Event(Type::Touch), phase_(phase) {}
  TouchPhase getEventCode() const { return phase_; }

 private:
  TouchPhase phase_;
};

class EventKeyboard : public Event {
 public:
  EventKeyboard(KeyCode key, bool pressed) : Event(Type::Keyboard), key_(key), pressed_(pressed) {}
  KeyCode getKeyCode() const { return key_; }
  bool isPressed() const { return pressed_; }

 private:
  KeyCode key_;
  bool pressed_;
};

class EventListener : public Ref {
 public:
  enum class Type { TouchOneByOne, Keyboard };
  Type getType() const { return type_; }
  // A disabled listener stays registered but hears nothing.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  bool isPaused() const { return paused_; }
  Node* getSceneGraphNode() const { return node_; }
  int getFixedPriority() const { return fixedPriority_; }
  bool isRegistered() const { return registered_; }

 protected:
  explicit EventListener(Type type) : type_(type) {}

 private:
  friend class EventDispatcher;
  Type type_;
  bool enabled_ = true;
  bool paused_ = false;
  bool registered_ = false;
  Node* node_ = nullptr;  // not owned: the node removes its listeners when it goes away
  int fixedPriority_ = 0;
  uint64_t order_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
 public:
  static RefPtr<EventListenerTouchOneByOne> create();
  EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

  void setSwallowTouches(bool swallow) { swallow_ = swallow; }
  bool isSwallowTouches() const { return swallow_; }

 private:
  friend class EventDispatcher;
  bool swallow_ = false;
  std::vector<int> claimed_;  // ids of the touches this listener claimed
};

class EventListenerKeyboard : public EventListener {
 public:
  static RefPtr<EventListenerKeyboard> create();
  EventListenerKeyboard() : EventListener(Type::Keyboard) {}

  std::function<void(KeyCode, Event*)> onKeyPressed;
  std::function<void(KeyCode, Event*)> onKeyReleased;
};

class EventDispatcher {
 public:
  EventDispatcher();
  ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  // Binds the listener to the node: it hears events while the node is running.
  void addEventListenerWithSceneGraphPriority(const RefPtr<EventListener>& listener, Node* node);
  // A node-free listener; priority must not be 0 (negative: before all nodes).
  void addEventListenerWithFixedPriority(const RefPtr<EventListener>& listener, int priority);
  void removeEventListener(EventListener* listener);
  void removeEventListenersForTarget(Node* node, bool recursive = false);
  void removeAllEventListeners();
  void pauseEventListenersForTarget(Node* node, bool recursive = false);
  void resumeEventListenersForTarget(Node* node, bool recursive = false);

  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  // True while any finger is down, whether or not input is enabled: a scene that
  // turned input off mid-drag can tell afterwards that the finger was lifted.
  bool hasTouchDown() const { return !touches_.empty(); }

  // Delivers one touch event at a design point; the dispatcher tracks touches by id.
  void dispatchTouch(TouchPhase phase, int touchId, Vec2 location);
  // Cancels every touch in progress (a scene change or the app going away).
  void cancelAllTouches();
  void dispatchKey(KeyCode key, bool pressed);

  size_t getListenerCount() const { return listeners_.size(); }
  // The number of touches currently down.
  size_t getActiveTouchCount() const { return touches_.size(); }

 private:
  std::vector<EventListener*> listenersInPriorityOrder(EventListener::Type type);
  bool canHear(const EventListener* listener) const;
  void flushPending();

  std::vector<RefPtr<EventListener>> listeners_;
  std::vector<RefPtr<EventListener>> pending_;
  std::map<int, RefPtr<Touch>> touches_;
  int dispatching_ = 0;
  bool enabled_ = true;
  uint64_t nextOrder_ = 1;
};

}  // namespace stage
