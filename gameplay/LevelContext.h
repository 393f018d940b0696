#pragma once
// What the in-level components read about the running level, and the small scene actions
// they share, in one place.

#include <cstddef>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/world.h"

namespace level {

// The selected story mode (0..5); 0 while no progress is loaded.
int mode();
// The chosen level (1..15).
int level();

// Shows or hides the referenced object; an empty reference does nothing.
void show(const lr::Ref<lr::GameObject>& object, bool active);
// Shows or hides entry `index` of `objects`; a missing entry does nothing.
void show(const std::vector<lr::Ref<lr::GameObject>>& objects, size_t index, bool active);
// Time scale 0 / 1.
void pause(lr::World& world);
void resume(lr::World& world);

}  // namespace level
