/*
 * Passes test-scene button presses to the shared GameManager, keeping no state and checking
 * nothing itself.
 */
#include "core/ZKRDemo.h"

#include "core/GameManager.h"

void ZKRDemo::TaskComplete() { GameManager::Instance().TaskComplete(); }
void ZKRDemo::GameLoose(int index) { GameManager::Instance().GameLoose(index); }
void ZKRDemo::PauseTimer() { GameManager::Instance().PauseTimer(); }
void ZKRDemo::ResumeTimer() { GameManager::Instance().ResumeTimer(); }
