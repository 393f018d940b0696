#pragma once
// One vehicle of the catalogue, as the garage shows it and the road uses it. The catalogue's
// index is a vehicle's identity everywhere: GameManager::CurrentPlayer holds it, and the save
// file's vehicle list follows the same order.
//
// Stats are in the units the driving kit's applyStats reads: Speed up to 360, Handling up to
// 100, Acceleration up to 150; the garage's bars show each as a share of that maximum.

#include <string>

#include "platform/engine/handle.h"
#include "platform/engine/type_info.h"
#include "platform/kits/vehicle_controller.h"

namespace lr {
class GameObject;
}

struct PlayerAttributes {
  LR_RECORD(PlayerAttributes)

  static constexpr float kFullSpeed = 360;
  static constexpr float kFullHandling = 100;
  static constexpr float kFullAcceleration = 150;

  std::string Name;
  std::string Info;  // what opens a progress vehicle; shown while it is closed
  lr::Ref<lr::GameObject> PlayerObject;
  int Speed = 0;
  int Handling = 0;
  int Acceleration = 0;
  bool Locked = false;
  int cashPrice = 0;
  // 0 or less: a coin vehicle; 1 or more: opens once mode 1's level counter reaches it.
  int LevelRequired = -1;

  static void describe(lr::RecordBuilder<PlayerAttributes>& r) {
    r.field("Name", &PlayerAttributes::Name);
    r.field("Info", &PlayerAttributes::Info);
    r.field("PlayerObject", &PlayerAttributes::PlayerObject);
    r.field("Speed", &PlayerAttributes::Speed);
    r.field("Handling", &PlayerAttributes::Handling);
    r.field("Acceleration", &PlayerAttributes::Acceleration);
    r.field("Locked", &PlayerAttributes::Locked);
    r.field("cashPrice", &PlayerAttributes::cashPrice);
    r.field("LevelRequired", &PlayerAttributes::LevelRequired);
  }

  bool opensByProgress() const { return LevelRequired >= 1; }

  float speedFill() const { return static_cast<float>(Speed) / kFullSpeed; }
  float handlingFill() const { return static_cast<float>(Handling) / kFullHandling; }
  float accelerationFill() const { return static_cast<float>(Acceleration) / kFullAcceleration; }

  // The stats as the driving kit's applyStats takes them.
  lr::VehicleStats stats() const {
    return {static_cast<float>(Speed), static_cast<float>(Handling),
            static_cast<float>(Acceleration)};
  }
};
