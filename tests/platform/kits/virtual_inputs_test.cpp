// The on-screen controls and the control types: every type turns the same steering input
// into the same steering of the car, the keyboard drives whatever the type, a disabled or
// hidden control adds nothing to its axis, and a control keeps the pointer it took.

#include "platform/kits/virtual_inputs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "drive_fixture.h"
#include "platform/input/input.h"
#include "platform/kits/ai_driver.h"
#include "platform/kits/player_controls.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/pointer_router.h"

namespace lr::test {
namespace {

constexpr Vec2 kScreen{1280, 720};

class VirtualInputTest : public DriveTest {
 public:
  void SetUp() override {
    ground(200);
    GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    canvas.addComponent<RectTransform>().stretchToParent();
    panel = &canvas.addComponent<MobileControls>();
    GameObject& joyGroup = group(canvas, "JoystickControls");
    joystick = &control<Joystick>(joyGroup, "Joystick", {200, 200}, {200, 200});
    GameObject& wheelGroup = group(canvas, "WheelControls");
    wheel = &control<SteeringWheel>(wheelGroup, "Wheel", {200, 200}, {220, 220});
    GameObject& tiltGroup = group(canvas, "TiltControls");
    tilt = &tiltGroup.addComponent<TiltInput>();
    GameObject& buttonGroup = group(canvas, "ButtonControls");
    left = &control<PedalButton>(buttonGroup, "Left", {100, 120}, {120, 120});
    left->Axis = "Horizontal";
    left->Value = -1;
    right = &control<PedalButton>(buttonGroup, "Right", {260, 120}, {120, 120});
    right->Axis = "Horizontal";
    right->Value = 1;
    gas = &control<PedalButton>(buttonGroup, "Gas", {1180, 120}, {120, 160});
    pad = &control<TouchPad>(canvas, "Pad", {640, 360}, {400, 300});
    panel->JoystickControls = Ref<GameObject>(&joyGroup);
    panel->SteeringWheelControls = Ref<GameObject>(&wheelGroup);
    panel->TiltControls = Ref<GameObject>(&tiltGroup);
    panel->ButtonControls = Ref<GameObject>(&buttonGroup);
    vehicle = &car("Car", {0, 0, 0});
    vehicle->gameObject().addComponent<PlayerControls>();
    steps(2);
  }

  GameObject& group(GameObject& parent, const std::string& name) {
    GameObject& g = world.createObject(name, &parent);
    g.addComponent<RectTransform>().stretchToParent();
    return g;
  }
  template <class T>
  T& control(GameObject& parent, const std::string& name, Vec2 centre, Vec2 size) {
    GameObject& o = world.createObject(name, &parent);
    auto& r = o.addComponent<RectTransform>();
    r.AnchorMin = r.AnchorMax = {0, 0};
    r.AnchoredPosition = centre;
    r.SizeDelta = size;
    o.addComponent<Image>();
    return o.addComponent<T>();
  }
  static Vec2 centreOf(const Component& c) { return screenRect(c.gameObject(), kScreen).center(); }
  static PointerEvent at(Vec2 p, int pointer = 1) { return {pointer, p, kScreen}; }
  float horizontal() const { return input.getAxis("Horizontal"); }

  Input input{world};
  MobileControls* panel = nullptr;
  Joystick* joystick = nullptr;
  SteeringWheel* wheel = nullptr;
  TiltInput* tilt = nullptr;
  PedalButton *left = nullptr, *right = nullptr, *gas = nullptr;
  TouchPad* pad = nullptr;
  VehicleController* vehicle = nullptr;
};

// Half and full right through each type's own control: the car's record and its wheels end
// up the same whichever control gave the input.
TEST_F(VirtualInputTest, EveryControlTypeTurnsTheSameInputIntoTheSameSteering) {
  struct Case {
    const char* name;
    int type;
    float amount;  // share of full right the player gives
    std::function<void(VirtualInputTest&, float)> give;
    std::function<void(VirtualInputTest&)> release;
  };
  const Case cases[] = {
      {"joystick", 0, 0.5f,
       [](VirtualInputTest& t, float a) {
         const Vec2 c = centreOf(*t.joystick);
         ASSERT_TRUE(t.joystick->pointerDown(at(c)));
         t.joystick->pointerDrag(at(c + Vec2{100 * a, 0}));
       },
       [](VirtualInputTest& t) {
         t.joystick->pointerUp(at({0, 0}));
       }},
      {"joystick", 0, 1.0f,
       [](VirtualInputTest& t, float) {
         const Vec2 c = centreOf(*t.joystick);
         ASSERT_TRUE(t.joystick->pointerDown(at(c)));
         t.joystick->pointerDrag(at(c + Vec2{400, 0}));  // past the rim: full
       },
       [](VirtualInputTest& t) {
         t.joystick->pointerUp(at({0, 0}));
       }},
      {"wheel", 1, 0.5f,
       [](VirtualInputTest& t, float a) {
         // From the top of the rim, clockwise round by a × 180°, in small steps.
         const Vec2 c = centreOf(*t.wheel);
         ASSERT_TRUE(t.wheel->pointerDown(at(c + Vec2{0, 80})));
         for (int i = 1; i <= 18; ++i) {
           const float deg = a * 180.0f * static_cast<float>(i) / 18.0f;
           const float r = deg * 3.14159265f / 180.0f;
           t.wheel->pointerDrag(at(c + Vec2{80 * std::sin(r), 80 * std::cos(r)}));
         }
       },
       [](VirtualInputTest& t) {
         t.wheel->pointerUp(at({0, 0}));
       }},
      {"wheel", 1, 1.0f,
       [](VirtualInputTest& t, float) {
         const Vec2 c = centreOf(*t.wheel);
         ASSERT_TRUE(t.wheel->pointerDown(at(c + Vec2{0, 80})));
         for (int i = 1; i <= 30; ++i) {  // 300°: held at the lock
           const float r = static_cast<float>(i) * 10 * 3.14159265f / 180.0f;
           t.wheel->pointerDrag(at(c + Vec2{80 * std::sin(r), 80 * std::cos(r)}));
         }
       },
       [](VirtualInputTest& t) {
         t.wheel->pointerUp(at({0, 0}));
       }},
      {"tilt", 2, 0.5f, [](VirtualInputTest& t, float a) { t.input.setAxisOverride("Tilt", a); },
       [](VirtualInputTest& t) { t.input.setAxisOverride("Tilt", 0.0f); }},
      {"tilt", 2, 1.0f, [](VirtualInputTest& t, float a) { t.input.setAxisOverride("Tilt", a); },
       [](VirtualInputTest& t) { t.input.setAxisOverride("Tilt", 0.0f); }},
      {"buttons", 3, 1.0f,
       [](VirtualInputTest& t, float) {
         ASSERT_TRUE(t.right->pointerDown(at(centreOf(*t.right))));
       },
       [](VirtualInputTest& t) {
         t.right->pointerUp(at({0, 0}));
       }},
  };
  float fullLockAngle = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.amount));
    ASSERT_TRUE(panel->SetControlType(c.type));
    steps(1);
    c.give(*this, c.amount);
    steps(30);
    EXPECT_NEAR(vehicle->Controls.Steer, c.amount, 0.02f);
    if (c.amount == 1.0f) {
      if (fullLockAngle == 0) fullLockAngle = vehicle->steerAngle();
      EXPECT_NEAR(vehicle->steerAngle(), fullLockAngle, 0.5f);
    }
    c.release(*this);
    steps(60);
    EXPECT_NEAR(vehicle->Controls.Steer, 0, 0.02f);
  }
  EXPECT_GT(fullLockAngle, 20);
}

TEST_F(VirtualInputTest, OnlyTheChosenTypesControlsAreShown) {
  for (int type = 0; type < 4; ++type) {
    ASSERT_TRUE(panel->SetControlType(type));
    EXPECT_EQ(panel->JoystickControls->activeSelf(), type == 0);
    EXPECT_EQ(panel->SteeringWheelControls->activeSelf(), type == 1);
    EXPECT_EQ(panel->TiltControls->activeSelf(), type == 2);
    EXPECT_EQ(panel->ButtonControls->activeSelf(), type == 3);
  }
  EXPECT_FALSE(panel->SetControlType(4));
  EXPECT_FALSE(panel->SetControlType(-1));
  EXPECT_EQ(panel->ControlType, VehicleControlType::TouchButtons);
  EXPECT_TRUE(panel->ButtonControls->activeSelf());
  EXPECT_EQ(MobileControls::find(world), panel);
}

// Whatever the type, the keys and the gamepad drive too. A steering key eases the wheel to
// full lock; the stick is taken as it is.
TEST_F(VirtualInputTest, KeyboardAndGamepadDriveWithAnyType) {
  for (int type = 0; type < 4; ++type) {
    SCOPED_TRACE(type);
    panel->SetControlType(type);
    input.pressKey(Key::RightArrow);
    input.pressKey(Key::UpArrow);
    steps(2);
    EXPECT_EQ(vehicle->Controls.Throttle, 1);
    EXPECT_GT(vehicle->Controls.Steer, 0);
    EXPECT_LT(vehicle->Controls.Steer, 0.2f);
    steps(30);
    EXPECT_EQ(vehicle->Controls.Steer, 1);
    input.releaseKey(Key::RightArrow);
    input.releaseKey(Key::UpArrow);
    GamepadState pad;
    pad.connected = true;
    pad.leftStick = {-0.5f, -1};
    input.setGamepad(pad);
    steps(120);  // the tilt's eased keys are back at rest too
    EXPECT_NEAR(vehicle->Controls.Steer, -0.5f, 1e-4f);
    EXPECT_EQ(vehicle->Controls.Brake, 1);
    input.setGamepad({});
    steps(1);
  }
}

// The triggers are analogue pedals; the stick or a key pushed further wins; an unplugged pad's
// last trigger values count for nothing.
TEST_F(VirtualInputTest, GamepadTriggersAreThrottleAndBrake) {
  struct Case {
    const char* what;
    bool connected;
    float left, right, stickY;
    float throttle, brake;
  };
  const Case cases[] = {
      {"right trigger half pulled", true, 0, 0.5f, 0, 0.5f, 0},
      {"left trigger fully pulled", true, 1, 0, 0, 0, 1},
      {"both at once", true, 0.25f, 0.75f, 0, 0.75f, 0.25f},
      {"stick further than the trigger", true, 0, 0.3f, 0.8f, 0.8f, 0},
      {"trigger further than the stick", true, 0.9f, 0, -0.4f, 0, 0.9f},
      {"out of range is held to the pedal's travel", true, 0, 3, 0, 1, 0},
      {"pad not connected", false, 1, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GamepadState pad;
    pad.connected = c.connected;
    pad.leftTrigger = c.left;
    pad.rightTrigger = c.right;
    pad.leftStick = {0, c.stickY};
    input.setGamepad(pad);
    steps(1);
    EXPECT_NEAR(vehicle->Controls.Throttle, c.throttle, 1e-5f);
    EXPECT_NEAR(vehicle->Controls.Brake, c.brake, 1e-5f);
  }
  input.setGamepad({});
  steps(1);
  EXPECT_EQ(vehicle->Controls.Throttle, 0);
  EXPECT_EQ(vehicle->Controls.Brake, 0);
}

// Each control giving a value, then switched off or hidden: the axis is back at 0.
TEST_F(VirtualInputTest, ADisabledOrHiddenInputAddsNothing) {
  struct Case {
    const char* name;
    std::function<VirtualInput&(VirtualInputTest&)> give;
  };
  const Case cases[] = {
      {"joystick",
       [](VirtualInputTest& t) -> VirtualInput& {
         t.joystick->pointerDown(at(centreOf(*t.joystick)));
         t.joystick->pointerDrag(at(centreOf(*t.joystick) + Vec2{90, 0}));
         return *t.joystick;
       }},
      {"wheel",
       [](VirtualInputTest& t) -> VirtualInput& {
         const Vec2 c = centreOf(*t.wheel);
         t.wheel->pointerDown(at(c + Vec2{0, 80}));
         t.wheel->pointerDrag(at(c + Vec2{80, 0}));
         return *t.wheel;
       }},
      {"tilt",
       [](VirtualInputTest& t) -> VirtualInput& {
         t.input.setAxisOverride("Tilt", 0.8f);
         return *t.tilt;
       }},
      {"button",
       [](VirtualInputTest& t) -> VirtualInput& {
         t.right->pointerDown(at(centreOf(*t.right)));
         return *t.right;
       }},
      {"pad",
       [](VirtualInputTest& t) -> VirtualInput& {
         const Vec2 c = centreOf(*t.pad);
         t.pad->pointerDown(at(c));
         t.pad->pointerDrag(at(c + Vec2{60, 0}));
         return *t.pad;
       }},
  };
  for (const Case& c : cases) {
    for (bool hide : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (hide ? " hidden" : " disabled"));
      // Every group shown, so each control can give its value.
      for (GameObject* g : {panel->JoystickControls.get(), panel->SteeringWheelControls.get(),
                            panel->TiltControls.get(), panel->ButtonControls.get()})
        g->setActive(true);
      VirtualInput& control = c.give(*this);
      steps(2);
      ASSERT_GT(horizontal(), 0.3f);
      if (hide) {
        control.gameObject().setActive(false);
      } else {
        control.setEnabled(false);
      }
      steps(1);
      EXPECT_EQ(horizontal(), 0);
      EXPECT_EQ(control.value().x, 0);
      input.setAxisOverride("Tilt", std::nullopt);
      control.gameObject().setActive(true);
      control.setEnabled(true);
      steps(1);
      // Back on, it starts from rest: the press it had is gone.
      EXPECT_EQ(horizontal(), 0);
    }
  }
}

TEST_F(VirtualInputTest, AControlKeepsThePointerItTook) {
  panel->SetControlType(0);
  const Vec2 c = centreOf(*joystick);
  EXPECT_FALSE(joystick->pointerDown(at(c + Vec2{300, 0})));  // outside: declined
  ASSERT_TRUE(joystick->pointerDown(at(c, 2)));
  EXPECT_FALSE(joystick->pointerDown(at(c, 3)));  // already held by pointer 2
  joystick->pointerDrag(at(c + Vec2{0, 50}, 3));  // another finger does not move it
  EXPECT_EQ(joystick->value().y, 0);
  joystick->pointerDrag(at(c + Vec2{-500, 0}, 2));  // slid far off the base: still its drag
  EXPECT_NEAR(joystick->value().x, -1, 1e-5f);
  joystick->pointerUp(at({900, 600}, 2));  // released away from it
  EXPECT_EQ(joystick->value().x, 0);
  EXPECT_FALSE(joystick->held());
  // A second press on the gas pedal and the wheel work side by side.
  panel->SetControlType(3);
  ASSERT_TRUE(gas->pointerDown(at(centreOf(*gas), 4)));
  ASSERT_TRUE(left->pointerDown(at(centreOf(*left), 5)));
  steps(2);
  EXPECT_EQ(vehicle->Controls.Throttle, 1);
  EXPECT_EQ(vehicle->Controls.Steer, -1);
}

// Through the world's pointer router, as the mouse and fingers reach them: a thumb on the
// joystick and a finger on the gas at once, each control keeping its own pointer.
TEST_F(VirtualInputTest, ThePointerRouterHandsPressesToTheControls) {
  panel->SetControlType(0);
  steps(1);
  PointerRouter& router = PointerRouter::get(world);
  const Vec2 c = centreOf(*joystick);
  EXPECT_EQ(router.press(at(c + Vec2{10, 0}, 1)), PointerOwner::Target);
  router.move(at(c + Vec2{-100, 0}, 1));
  steps(2);
  EXPECT_NEAR(vehicle->Controls.Steer, -1, 1e-4f);
  router.release(at(c, 1));
  steps(2);
  EXPECT_EQ(vehicle->Controls.Steer, 0);
  panel->SetControlType(3);
  steps(1);
  EXPECT_EQ(router.press(at(centreOf(*gas), 2)), PointerOwner::Target);
  EXPECT_EQ(router.press(at(centreOf(*right), 3)), PointerOwner::Target);
  steps(2);
  EXPECT_EQ(vehicle->Controls.Throttle, 1);
  EXPECT_EQ(vehicle->Controls.Steer, 1);
  // Pressing where the hidden joystick was reaches no control.
  EXPECT_NE(router.press(at(c, 4)), PointerOwner::Target);
}

// Without a motion sensor the arrow keys tilt it like a phone: in over a fraction of a second,
// and back when let go.
TEST_F(VirtualInputTest, TiltEasesFromTheKeysWithoutASensor) {
  panel->SetControlType(2);
  steps(1);
  ASSERT_FALSE(input.hasAxis("Tilt"));
  input.pressKey(Key::D);
  steps(5);
  EXPECT_GT(tilt->value().x, 0.1f);
  EXPECT_LT(tilt->value().x, 0.5f);
  steps(30);
  EXPECT_NEAR(tilt->value().x, 1, 1e-5f);
  input.releaseKey(Key::D);
  steps(5);
  EXPECT_GT(tilt->value().x, 0.5f);
  steps(40);
  EXPECT_NEAR(tilt->value().x, 0, 1e-5f);
}

TEST_F(VirtualInputTest, PlayerControlsStandAsideWhileTheAIDrives) {
  auto& ai = vehicle->gameObject().addComponent<AIDriver>();
  GameObject& target = world.createObject("Goal");
  target.transform().setPosition({50, 0, 50});
  ai.Target = Ref<GameObject>(&target);
  input.pressKey(Key::LeftArrow);
  steps(20);
  EXPECT_GT(vehicle->Controls.Steer, 0.5f);  // the AI steers right, for its goal
  ai.setEnabled(false);
  steps(30);
  EXPECT_EQ(vehicle->Controls.Steer, -1);  // the player's keys again
}

}  // namespace
}  // namespace lr::test
