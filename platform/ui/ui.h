#pragma once
// Interface helpers shared by the game, the front end and the automation driver.

#include "platform/engine/math.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

namespace lr {

class ComponentRegistry;
class World;

// The first Text on the object or below it, depth first in child order, skipping inactive
// objects; nullptr if there is none.
Text* firstTextInChildren(GameObject& object);

// The topmost raycast target (an enabled Image or Text with RaycastTarget, not under a
// canvas group that lets rays through) under a screen point: later canvases (SortOrder) and
// later siblings are on top.
Component* raycastUi(World& world, Vec2 screenPoint, Vec2 screenSize);

void registerUiComponents(ComponentRegistry& registry);

}  // namespace lr
