/*
 * Thin helpers over the SaveData and GameManager singletons and the world's time scale. The list
 * form of show checks the index, then passes the entry to the single form, which checks the
 * reference.
 */
#include "gameplay/LevelContext.h"

#include "core/GameManager.h"
#include "core/SaveData.h"

namespace level {

int mode() { return SaveData::Instance ? SaveData::Instance->ModeNo : 0; }

int level() { return GameManager::Instance().CurrentLevel; }

void show(const lr::Ref<lr::GameObject>& object, bool active) {
  if (lr::GameObject* o = object.get()) o->setActive(active);
}

void show(const std::vector<lr::Ref<lr::GameObject>>& objects, size_t index, bool active) {
  if (index < objects.size()) show(objects[index], active);
}

void pause(lr::World& world) { world.setTimeScale(0); }

void resume(lr::World& world) { world.setTimeScale(1); }

}  // namespace level
