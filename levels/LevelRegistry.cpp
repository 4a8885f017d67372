#include "LevelRegistry.h"

#include "LevelRouting.h"

void registerLevels() {
  clearLevelRegistry();
  // Each level adds its first scene here as it is built:
  //   registerLevelFirstScene(1, &Guitar_View::createScene);
}
