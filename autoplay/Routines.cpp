#include "Autoplay.h"

bool playLevel1(Robot& robot);

void registerAutoplayRoutines() {
  registerLevelRoutine(1, &playLevel1);
}
