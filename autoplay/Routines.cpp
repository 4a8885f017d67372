#include "Autoplay.h"

// Each level's routine registers here as it is written:
//   registerLevelRoutine(1, &playLevel1);
void registerAutoplayRoutines() {}
