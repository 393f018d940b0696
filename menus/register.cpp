#include "menus/register.h"

#include "menus/ZKR_LevelSelection.h"
#include "platform/scene/component_registry.h"

void registerMenusComponents(lr::ComponentRegistry& registry) {
  registry.add<ZKR_LevelSelection>();
}
