#pragma once
// What every vehicle reads: one control record. Control schemes (keyboard, gamepad, the
// on-screen controls), the AI driver, the level bot and the automation driver all write it, so
// any of them can drive any vehicle; a vehicle never reads the input itself.
//
// Road vehicles, the plane and the ship derive from Vehicle; writers find it with
// getComponent<Vehicle>() and need not know which one it is.

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/type_info.h"

namespace lr {

class Rigidbody;

struct VehicleControls {
  LR_RECORD(VehicleControls)

  // Road vehicles.
  float Throttle = 0;  // 0..1
  float Brake = 0;     // 0..1; held at a standstill it drives backwards
  float Steer = 0;     // -1 full left .. 1 full right
  bool Handbrake = false;
  // The plane.
  float Pitch = 0;          // -1 nose down .. 1 nose up
  float Roll = 0;           // -1 left wing down .. 1 right wing down
  float Yaw = 0;            // -1 left .. 1 right
  float PlaneThrottle = 0;  // 0..1, a lever: it stays where it was put
  // The ship.
  float ShipThrottle = 0;  // -1 astern .. 1 ahead
  float ShipSteer = 0;     // -1 left .. 1 right

  // Every value brought into its range (NaN reads as 0).
  VehicleControls clamped() const;

  static void describe(RecordBuilder<VehicleControls>& r) {
    r.field("Throttle", &VehicleControls::Throttle);
    r.field("Brake", &VehicleControls::Brake);
    r.field("Steer", &VehicleControls::Steer);
    r.field("Handbrake", &VehicleControls::Handbrake);
    r.field("Pitch", &VehicleControls::Pitch);
    r.field("Roll", &VehicleControls::Roll);
    r.field("Yaw", &VehicleControls::Yaw);
    r.field("PlaneThrottle", &VehicleControls::PlaneThrottle);
    r.field("ShipThrottle", &VehicleControls::ShipThrottle);
    r.field("ShipSteer", &VehicleControls::ShipSteer);
  }
};

class Vehicle : public Component {
  LR_COMPONENT(Vehicle)

 public:
  // Written by whoever drives; read by the vehicle at its next fixed step.
  VehicleControls Controls;

  // The body the vehicle moves (a Rigidbody on its object), or nullptr.
  Rigidbody* body() const;
  // Ground speed along the vehicle's forward direction, m/s (negative going backwards).
  float forwardSpeed() const;
  // Speed in m/s, any direction.
  float speed() const;

  static void describe(TypeBuilder<Vehicle>& t) { t.state("Controls", &Vehicle::Controls); }

 private:
  // The body last found, by handle: read several times a step, and a search of the object's
  // components costs a type check per component. A handle reads dead once its body is
  // destroyed, and the search runs again.
  mutable Ref<Rigidbody> body_;
};

}  // namespace lr
