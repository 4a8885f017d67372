// Scene: the root of a tree that the director runs.
//
// A scene covers the whole design area (its content size is the window size);
// its position places its bottom-left corner. The scene's name in traces is the
// class name of its main layer, its first child that is a Layer.
#pragma once

#include <string>

#include "stage/node.h"

namespace stage {

class Scene : public Node {
 public:
  static RefPtr<Scene> create();
  Scene();

  // A new scene holding a new, initialised layer of type T (its init() has run);
  // the scene is empty when init() fails.
  template <typename T>
  static RefPtr<Scene> createWithLayer() {
    auto scene = create();
    auto layer = makeRef<T>();
    if (layer->init()) scene->addChild(layer);
    return scene;
  }

  // The class name of the first Layer child ("Guitar_View"), or the scene's own class name.
  std::string getTraceName() const;
};

}  // namespace stage
