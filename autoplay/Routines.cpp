/*
 * Fills the routine table with the ten level functions, declared here by hand with the signature
 * LevelRoutine expects. It has to run before runAutoplay, which skips a level whose slot is empty;
 * running it twice changes nothing.
 */
#include "Autoplay.h"

bool playLevel1(Robot& robot);
bool playLevel2(Robot& robot);
bool playLevel3(Robot& robot);
bool playLevel4(Robot& robot);
bool playLevel5(Robot& robot);
bool playLevel6(Robot& robot);
bool playLevel7(Robot& robot);
bool playLevel8(Robot& robot);
bool playLevel9(Robot& robot);
bool playLevel10(Robot& robot);

void registerAutoplayRoutines() {
  registerLevelRoutine(1, &playLevel1);
  registerLevelRoutine(2, &playLevel2);
  registerLevelRoutine(3, &playLevel3);
  registerLevelRoutine(4, &playLevel4);
  registerLevelRoutine(5, &playLevel5);
  registerLevelRoutine(6, &playLevel6);
  registerLevelRoutine(7, &playLevel7);
  registerLevelRoutine(8, &playLevel8);
  registerLevelRoutine(9, &playLevel9);
  registerLevelRoutine(10, &playLevel10);
}
