#include "LevelRegistry.h"

#include "LevelRouting.h"
#include "music/Guitar_View.h"

void registerLevels() {
  clearLevelRegistry();
  registerLevelFirstScene(1, &Guitar_View::createScene);
}
