/*
 * Makes a node the size of the window and can pass key events on to its own virtual handlers. The
 * key listener exists only while the keyboard is enabled.
 */
#include "stage/layer.h"

#include "stage/director.h"

namespace stage {

RefPtr<Layer> Layer::create() { return createAndInit<Layer>(); }

Layer::Layer() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  setContentSize(Director::getInstance()->getWinSize());
}

Layer::~Layer() {
  // Asking exists first matters because getInstance would create a new director during shutdown.
  if (keyboardListener_ && Director::exists())
    Director::getInstance()->getEventDispatcher()->removeEventListener(keyboardListener_.get());
}

void Layer::setKeyboardEnabled(bool enabled) {
  if (enabled == isKeyboardEnabled()) return;
  auto* dispatcher = Director::getInstance()->getEventDispatcher();
  if (!enabled) {
    dispatcher->removeEventListener(keyboardListener_.get());
    keyboardListener_ = nullptr;
    return;
  }
  keyboardListener_ = EventListenerKeyboard::create();
  // Captures a bare this, so the listener must be unregistered before the layer is gone.
  keyboardListener_->onKeyPressed = [this](KeyCode key, Event* e) { onKeyPressed(key, e); };
  keyboardListener_->onKeyReleased = [this](KeyCode key, Event* e) { onKeyReleased(key, e); };
  dispatcher->addEventListenerWithSceneGraphPriority(keyboardListener_, this);
}

}  // namespace stage
