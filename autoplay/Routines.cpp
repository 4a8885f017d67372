#include "Autoplay.h"

bool playLevel1(Robot& robot);
bool playLevel7(Robot& robot);
bool playLevel8(Robot& robot);
bool playLevel10(Robot& robot);

void registerAutoplayRoutines() {
  registerLevelRoutine(1, &playLevel1);
  registerLevelRoutine(7, &playLevel7);
  registerLevelRoutine(8, &playLevel8);
  registerLevelRoutine(10, &playLevel10);
}
