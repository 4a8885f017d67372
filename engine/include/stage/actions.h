// Every concrete action: one include for game code that runs actions.
//
//   node->runAction(Sequence::create(DelayTime::create(1), EaseBackOut::create(MoveTo::create(0.5f, to)),
//                                    CallFunc::create([this] { progressbar_fill_start(); })));
#pragma once

#include "stage/action.h"
#include "stage/action_ease.h"
#include "stage/action_instant.h"
#include "stage/action_interval.h"
#include "stage/easing.h"
