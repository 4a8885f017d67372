/*
 * Builds a scene as large as the director's window and names it in traces after its first layer
 * child, or after itself when it has none.
 */
#include "stage/scene.h"

#include "stage/director.h"
#include "stage/layer.h"

namespace stage {

RefPtr<Scene> Scene::create() { return makeRef<Scene>(); }

Scene::Scene() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  setContentSize(Director::getInstance()->getWinSize());
}

std::string Scene::getTraceName() const {
  for (Node* child : getChildren())
    if (dynamic_cast<Layer*>(child)) return child->getClassName();
  return getClassName();
}

}  // namespace stage
