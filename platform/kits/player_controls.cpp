/*
 * Turns player input into a vehicle's Controls, shows the on-screen control group that matches the
 * chosen type, and hands control from one player object to another. PlayerControls rewrites the
 * Controls of the vehicle on its own object at each update, while PlayerSwitch enables it on the
 * chosen player and disables it on the others. A vehicle keeps whatever was last written to its
 * Controls, which is why switching away also has to reset them.
 */
#include "platform/kits/player_controls.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/kits/ai_driver.h"
#include "platform/kits/vehicle.h"

namespace lr {

namespace {
constexpr uint32_t kSouthButton = 1u << 0;
}

// Seeds the plane's lever once. update() only moves the lever by steps from its present value,
// unlike the other controls, which are worked out anew each time.
void PlayerControls::start() {
  if (Vehicle* v = gameObject().getComponent<Vehicle>())
    v->Controls.PlaneThrottle = std::clamp(PlaneThrottleStart, 0.0f, 1.0f);
}

void PlayerControls::update() {
  Vehicle* v = gameObject().getComponent<Vehicle>();
  if (!v) return;
  // An active AIDriver on the same object owns the Controls, so nothing is written here; once it
  // is disabled, the player's input takes over at the next update.
  if (const AIDriver* ai = gameObject().getComponent<AIDriver>(); ai && ai->isActiveAndEnabled())
    return;
  const Input& in = Input::current();
  const float h = in.getAxis("Horizontal");
  const float vert = in.getAxis("Vertical");
  const float dt = world().time().deltaTime;
  VehicleControls& c = v->Controls;
  const float keys = keySteer_.update(in.getKeyAxis("Horizontal"), dt, KeySteerTime, KeyCentreTime);
  // Only the key part passes through keySteer_; proportional input is added as it is. The clamp
  // holds the sum to full lock: 0.8 from the stick plus 0.5 from the keys gives 1.
  c.Steer = std::clamp(in.getProportionalAxis("Horizontal") + keys, -1.0f, 1.0f);
  // The gamepad's triggers are analogue pedals: right for throttle, left for brake (and
  // reverse), whichever of them or the stick / keys is pushed further.
  const GamepadState& pad = in.gamepad();
  // A disconnected pad counts as released triggers, whatever values its state still holds.
  const float rightTrigger = pad.connected ? pad.rightTrigger : 0.0f;
  const float leftTrigger = pad.connected ? pad.leftTrigger : 0.0f;
  // (0.0f first: a released stick reads 0, not -0, in dumps.)
  c.Throttle = std::max({0.0f, vert, rightTrigger});
  // The strongest input wins rather than the sum: vert at -0.4 with the left trigger at 0.7 brakes
  // at 0.7, while the stick adds nothing to Throttle.
  c.Brake = std::max({0.0f, -vert, leftTrigger});
  c.Handbrake =
      in.getKey(Key::Space) || (in.gamepad().connected && (in.gamepad().buttons & kSouthButton));
  // The plane: stick back (down, S) raises the nose.
  c.Pitch = 0.0f - vert;
  c.Roll = h;
  c.Yaw = (in.getKey(Key::E) ? 1.0f : 0.0f) - (in.getKey(Key::Q) ? 1.0f : 0.0f);
  // The plane's throttle lever: Shift / Ctrl, or the triggers, move it.
  const float lever =
      std::clamp((in.getKey(Key::LeftShift) ? 1.0f : 0.0f) -
                     (in.getKey(Key::LeftControl) ? 1.0f : 0.0f) + rightTrigger - leftTrigger,
                 -1.0f, 1.0f);
  // The lever stays where it is left, as the input sets its speed and not its position. With
  // PlaneThrottleRate 0.5 and a step of 0.02 s, full input adds 0.01, so closed to open takes 2 s.
  // The clamp on lever keeps Shift and a trigger together from moving it faster.
  c.PlaneThrottle = std::clamp(c.PlaneThrottle + lever * PlaneThrottleRate * dt, 0.0f, 1.0f);
  c.ShipThrottle = std::clamp(vert + rightTrigger - leftTrigger, -1.0f, 1.0f);
  c.ShipSteer = h;
}

// Taken up again, the keys start from the centre rather than from where they were let go.
void PlayerControls::onDisable() { keySteer_.reset(); }

void PlayerControls::describe(TypeBuilder<PlayerControls>& t) {
  t.field("PlaneThrottleStart", &PlayerControls::PlaneThrottleStart);
  t.field("PlaneThrottleRate", &PlayerControls::PlaneThrottleRate);
  t.field("KeySteerTime", &PlayerControls::KeySteerTime);
  t.field("KeyCentreTime", &PlayerControls::KeyCentreTime);
}

// ---- MobileControls -------------------------------------------------------------------------

const EnumDesc& describeEnum(VehicleControlType*) {
  static const EnumDesc desc{
      "VehicleControlType",
      {{"Joystick", static_cast<int>(VehicleControlType::Joystick)},
       {"SteeringWheel", static_cast<int>(VehicleControlType::SteeringWheel)},
       {"Tilt", static_cast<int>(VehicleControlType::Tilt)},
       {"TouchButtons", static_cast<int>(VehicleControlType::TouchButtons)}}};
  return desc;
}

// Takes a plain int so that it can be called by name with a number. The range is checked before
// the cast, and a refused value leaves the current type and groups as they were.
bool MobileControls::SetControlType(int type) {
  if (type < 0 || type > 3) return false;
  setControlType(static_cast<VehicleControlType>(type));
  return true;
}

void MobileControls::setControlType(VehicleControlType type) {
  ControlType = type;
  apply();
}

void MobileControls::start() { apply(); }

// Writing ControlType directly changes no group until this runs. The order of groups must match
// the values of VehicleControlType, because the index is compared with them; unset groups are
// skipped.
void MobileControls::apply() {
  const Ref<GameObject>* groups[] = {&JoystickControls, &SteeringWheelControls, &TiltControls,
                                     &ButtonControls};
  for (int i = 0; i < 4; ++i)
    if (GameObject* g = groups[i]->get()) g->setActive(i == static_cast<int>(ControlType));
}

// The first match wins, in the order of the scenes and then of their roots.
MobileControls* MobileControls::find(World& world) {
  for (Scene* s : world.scenes())
    for (GameObject* root : s->roots())
      if (auto* m = root->getComponentInChildren<MobileControls>(true)) return m;
  return nullptr;
}

void MobileControls::describe(TypeBuilder<MobileControls>& t) {
  t.field("ControlType", &MobileControls::ControlType);
  t.field("JoystickControls", &MobileControls::JoystickControls);
  t.field("SteeringWheelControls", &MobileControls::SteeringWheelControls);
  t.field("TiltControls", &MobileControls::TiltControls);
  t.field("ButtonControls", &MobileControls::ButtonControls);
  t.method("SetControlType", &MobileControls::SetControlType);
}

// ---- PlayerSwitch ---------------------------------------------------------------------------

void PlayerSwitch::start() { Select(current_); }

void PlayerSwitch::update() {
  if (SwitchKey != Key::Unknown && Input::current().getKeyDown(SwitchKey)) Next();
}

// Wraps round: with three players, index 2 goes to (2 + 1) % 3 = 0. The check for an empty list
// also prevents a modulo by zero.
void PlayerSwitch::Next() {
  if (!Players.empty()) Select((current_ + 1) % static_cast<int>(Players.size()));
}

// An index out of range changes nothing. Otherwise every slot is set, not just the old and new
// ones, so start() can use it to bring all players and cameras into line.
void PlayerSwitch::Select(int index) {
  if (index < 0 || index >= static_cast<int>(Players.size())) return;
  current_ = index;
  for (size_t i = 0; i < Players.size(); ++i) {
    const bool chosen = static_cast<int>(i) == index;
    if (GameObject* p = Players[i].get()) {
      if (auto* controls = p->getComponent<PlayerControls>()) controls->setEnabled(chosen);
      if (Vehicle* v = p->getComponent<Vehicle>(); v && !chosen) {
        // With its PlayerControls off nothing here would clear the last input, so a car left at
        // full throttle would keep it. PlaneThrottle is not touched: a plane keeps its lever
        // setting. The handbrake set below is rewritten by PlayerControls once the vehicle is
        // chosen again.
        v->Controls.Throttle = v->Controls.Brake = v->Controls.Steer = 0;
        v->Controls.Pitch = v->Controls.Roll = v->Controls.Yaw = 0;
        v->Controls.ShipThrottle = v->Controls.ShipSteer = 0;
        v->Controls.Handbrake = true;
      }
    }
    // Cameras pair with Players by index, and their list may be shorter.
    if (i < Cameras.size())
      if (GameObject* c = Cameras[i].get()) c->setActive(chosen);
  }
}

void PlayerSwitch::describe(TypeBuilder<PlayerSwitch>& t) {
  t.field("Players", &PlayerSwitch::Players);
  t.field("Cameras", &PlayerSwitch::Cameras);
  t.field("SwitchKey", &PlayerSwitch::SwitchKey);
  t.method("Select", &PlayerSwitch::Select);
  t.method("Next", &PlayerSwitch::Next);
}

}  // namespace lr
