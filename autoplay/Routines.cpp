#include "Autoplay.h"

bool playLevel1(Robot& robot);
bool playLevel4(Robot& robot);
bool playLevel7(Robot& robot);
bool playLevel10(Robot& robot);

void registerAutoplayRoutines() {
  registerLevelRoutine(1, &playLevel1);
  registerLevelRoutine(4, &playLevel4);
  registerLevelRoutine(7, &playLevel7);
  registerLevelRoutine(10, &playLevel10);
}
