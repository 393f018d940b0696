#pragma once
// Helpers shared by the driver's command files.

#include <string>
#include <string_view>

#include "app/driver/driver.h"

namespace lr {
class Component;
class GameObject;
class World;
}  // namespace lr

namespace lr::driver {

// 'text' in single quotes, cut to a readable length, for error messages.
std::string quote(std::string_view text);

// The object at a scene path ("Canvas/Panel/Button"), active or not: the active scene first,
// then the objects that survive scene loads. nullptr if none.
GameObject* findObject(const World& world, std::string_view path);
// findObject on args.string(key), or a DriverError naming the path.
GameObject& requireObject(const World& world, const Args& args, std::string_view key = "path");
// The first component of `object` whose type is `typeName` or derives from it.
Component* findComponent(const GameObject& object, std::string_view typeName);

Json vec3Json(Vec3 v);

}  // namespace lr::driver
