// Level 3, the tent, played by the robot.
#pragma once

#include "Robot.h"

// From the camp site: picks a tent at random (from the seeded random source)
// and builds it. Complete when the panel's next button shows.
bool playLevel3(Robot& robot);

// The same with a chosen tent (1..3).
bool playTentLevel(Robot& robot, int tent);
