/*
 * Tells the level routing which function creates the first scene of each of the ten levels, and
 * for some levels which function lists the pictures of that scene. Functions are passed by
 * address, so no scene is created here.
 */
#include "LevelRegistry.h"

#include "LevelRouting.h"
#include "campfire/FireView.h"
#include "cleaning/Inner_Cleaning_Room.h"
#include "colouring/Color_Selection.h"
#include "dressup/Dresssup_View.h"
#include "first_aid/Treatment_View.h"
#include "hair/Hair_Style_View.h"
#include "hidden_objects/Hidden_Object_View.h"
#include "music/Guitar_View.h"
#include "shopping/Shopping_Home_View.h"
#include "tent/Tent_Making_View.h"

void registerLevels() {
  // Clears first, so the entries below do not mix with earlier ones.
  clearLevelRegistry();
  registerLevelFirstScene(1, &Guitar_View::createScene);
  registerLevelFirstScene(2, &Shopping_Home_View::createScene);
  registerLevelFirstScene(3, &Tent_Making_View::createScene);
  registerLevelFirstScene(4, &Hair_Style_View::createScene);
  registerLevelFirstScene(5, &Dresssup_View::createScene);
  registerLevelFirstScene(6, &FireView::createScene);
  registerLevelFirstScene(7, &Hidden_Object_View::createScene);
  registerLevelFirstScene(8, &Treatment_View::createScene);
  registerLevelFirstScene(9, &Inner_Cleaning_Room::createScene);
  registerLevelFirstScene(10, &Color_Selection::createScene);
  // What the screens before a level have decoded while they are shown.
  registerLevelFirstScenePictures(1, &Guitar_View::pictureFiles);
  // Levels 2, 3, 5 and 9 register no picture list here.
  registerLevelFirstScenePictures(4, &Hair_Style_View::pictureFiles);
  registerLevelFirstScenePictures(6, &FireView::pictureFiles);
  registerLevelFirstScenePictures(7, &Hidden_Object_View::pictureFiles);
  registerLevelFirstScenePictures(8, &Treatment_View::pictureFiles);
  registerLevelFirstScenePictures(10, &Color_Selection::pictureFiles);
  // The scene that opens level 10 also serves as the picture choice.
  registerPictureChoiceScene(&Color_Selection::createScene);
}
