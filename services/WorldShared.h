#pragma once
// State the game design keeps "for the whole process" lives on an object of the world that
// survives scene loads, so that a fresh world starts fresh (and tests stay independent).

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

// The world's single component T on a surviving object named `name`, created on first use.
template <class T>
T& sharedInWorld(lr::World& world, const char* name) {
  for (lr::GameObject* root : world.persistentScene().roots())
    if (T* shared = root->getComponent<T>()) return *shared;
  lr::GameObject& holder = world.createObject(name);
  world.dontDestroyOnLoad(holder);
  return holder.addComponent<T>();
}
