#include "LevelRegistry.h"

#include "LevelRouting.h"
#include "colouring/Color_Selection.h"
#include "hair/Hair_Style_View.h"
#include "hidden_objects/Hidden_Object_View.h"
#include "music/Guitar_View.h"

void registerLevels() {
  clearLevelRegistry();
  registerLevelFirstScene(1, &Guitar_View::createScene);
  registerLevelFirstScene(4, &Hair_Style_View::createScene);
  registerLevelFirstScene(7, &Hidden_Object_View::createScene);
  registerLevelFirstScene(10, &Color_Selection::createScene);
  registerPictureChoiceScene(&Color_Selection::createScene);
}
