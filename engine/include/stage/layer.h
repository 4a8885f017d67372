// Layer: a full-screen node that screens are built on.
//
// Game screens derive from Layer, build their layout in init() and get their
// keyboard events through the virtual handlers once setKeyboardEnabled(true)
// is called. A layer's content size is the window size and its position places
// its bottom-left corner; scale and rotation pivot about its anchor point.
#pragma once

#include "stage/event_dispatcher.h"
#include "stage/node.h"

namespace stage {

class Layer : public Node {
 public:
  static RefPtr<Layer> create();
  Layer();
  ~Layer() override;

  // The set-up: builds the layer. Returns false when the layer cannot be used.
  virtual bool init() { return true; }

  // Makes and initialises a layer of type T; an empty pointer when init() fails.
  template <typename T, typename... Args>
  static RefPtr<T> createAndInit(Args&&... args) {
    auto layer = makeRef<T>(std::forward<Args>(args)...);
    if (!layer->init()) return nullptr;
    return layer;
  }

  // Registers (or removes) a keyboard listener that calls onKeyPressed/onKeyReleased.
  void setKeyboardEnabled(bool enabled);
  bool isKeyboardEnabled() const { return keyboardListener_ != nullptr; }
  virtual void onKeyPressed(KeyCode key, Event* event) {}
  virtual void onKeyReleased(KeyCode key, Event* event) {}

 private:
  RefPtr<EventListenerKeyboard> keyboardListener_;
};

}  // namespace stage
