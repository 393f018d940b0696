/*
 * Each enable schedules ActivateAfterTime by the name registered in describe.
 */
#include "gameplay/EnableAfterTime.h"

#include "gameplay/LevelContext.h"

void EnableAfterTime::onEnable() { invoke("ActivateAfterTime", kDelaySeconds); }

void EnableAfterTime::ActivateAfterTime() { level::show(obj, true); }
