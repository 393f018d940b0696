#pragma once
// What the level controller asks of the in-level handler: put the player in the vehicle, plane
// or ship of the level at its spawn pose. The gameplay handler implements it and publishes
// itself in its world's context; the controller finds it there.

#include "platform/engine/math.h"

class PlayerActivation {
 public:
  virtual ~PlayerActivation() = default;
  // LevelNo = level - 1; position and rotation are the level's spawn pose.
  virtual void ActivatePlayer(int LevelNo, lr::Vec3 position, lr::Quat rotation) = 0;
};
