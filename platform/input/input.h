#pragma once
// Player input for one world, read by game code during the frame:
//   keys (down / held / up this frame), pointers (the mouse is pointer 0, touches and the
//   driver's extra pointers count from 1), named virtual axes fed by providers, one gamepad
//   slot and the device's Back key (Escape).
// Devices and the automation driver feed events at any time; they take effect in the frame's
// input step, so every component of a frame sees the same state. Pointer positions are in
// pixels, origin bottom-left, y up (like camera screen points and interface rectangles).
// Pointers reach Input only when the interface did not take them (see platform/ui's
// PointerRouter): a thumb on an on-screen joystick is not a tap on the game.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/type_info.h"
#include "platform/engine/world.h"

namespace lr {

enum class Key {
  Unknown,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Space,
  Return,
  Escape,
  Backspace,
  Tab,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};
const EnumDesc& describeEnum(Key*);
// "Escape", "A", "LeftArrow"...; Key::Unknown for other names.
Key keyFromName(std::string_view name);

struct GamepadState {
  bool connected = false;
  Vec2 leftStick;  // -1..1 each
  Vec2 rightStick;
  uint32_t buttons = 0;   // bit per button, 0 = south / A
  float leftTrigger = 0;  // 0 (released) .. 1 (fully pulled)
  float rightTrigger = 0;
};

using AxisProviderId = uint64_t;

struct PointerState {
  int id = 0;  // 0 is the mouse; touches and the driver's extra pointers count from 1
  bool held = false;
  bool down = false;  // pressed this frame
  bool up = false;    // released this frame
  Vec2 position;
};

class Input final : public System {
 public:
  explicit Input(World& world);
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The live input of the most recent world that has one; with none, an idle instance whose
  // reads are all false / zero.
  static Input& current();
  // The input of `world`; nullptr when it has none.
  static Input* of(const World& world);

  // ---- reading ----
  bool getKey(Key key) const;
  bool getKeyDown(Key key) const;
  bool getKeyUp(Key key) const;
  bool anyKeyDown() const;

  // Any pointer: pressed this frame, held, released this frame.
  bool pointerDown() const;
  bool pointerHeld() const;
  bool pointerUp() const;
  // Where the primary pointer is: the one pressed last among those pressed this frame, else
  // among those held, else among those released this frame; with none of these, the pointer
  // that moved last this frame (the mouse hovering), or else where the primary last was.
  Vec2 pointerPosition() const { return primaryPosition_; }
  int primaryPointer() const { return primary_; }
  // Pointers held.
  int touchCount() const;
  // One pointer; one that is not on the screen (a touch that ended before this frame, an id
  // never used) reads idle at the origin.
  PointerState pointer(int id) const;
  // The mouse (once it has been seen) and the touches that are down or were released this
  // frame, by id.
  const std::vector<PointerState>& pointers() const { return pointers_; }

  // The sum of the axis's providers clamped to -1..1, or the override when one is set.
  // Unknown axes read 0.
  float getAxis(std::string_view name) const;
  // The axis in two shares, for a reader that eases the keys but not the rest: the keys'
  // (-1, 0 or 1; 0 while an override holds the axis), and everything else's (the gamepad, the
  // on-screen controls, or the override), clamped to -1..1.
  float getKeyAxis(std::string_view name) const;
  float getProportionalAxis(std::string_view name) const;

  // The device's Back key: Escape on desktop.
  bool backKeyDown() const { return getKeyDown(Key::Escape); }
  bool backKeyHeld() const { return getKey(Key::Escape); }

  const GamepadState& gamepad() const { return gamepad_; }
  // The size in pixels of the screen pointer positions refer to, as the pointer path last
  // gave it (1280 x 720 until then): what a camera ray through a pointer needs.
  Vec2 screenSize() const { return screenSize_; }

  // ---- axes ----
  // Providers are read whenever the axis is read; remove them before what they read goes.
  // "Horizontal" and "Vertical" come with the keyboard (A/D, arrows; W/S, arrows) and the
  // gamepad's left stick.
  AxisProviderId addAxisProvider(std::string axis, std::function<float()> provider);
  void removeAxisProvider(AxisProviderId id);
  // Tests and the driver: fix an axis's value (nullopt lifts the override).
  void setAxisOverride(const std::string& axis, std::optional<float> value);
  // Lifts every override: each axis goes back to its devices.
  void clearAxisOverrides() { overrides_.clear(); }
  // Whether anything feeds the axis (a provider or an override): a device-only axis such as
  // a motion sensor's exists only where the device does.
  bool hasAxis(std::string_view name) const;

  // ---- feeding (devices, tests, the driver) ----
  void pressKey(Key key);
  void releaseKey(Key key);
  void pointerPress(Vec2 position, int pointer = 0);
  void pointerMove(Vec2 position, int pointer = 0);
  void pointerRelease(Vec2 position, int pointer = 0);
  void setGamepad(const GamepadState& state);
  // A size without area is ignored.
  void setScreenSize(Vec2 size);
  // Everything released (focus lost).
  void releaseAll();

  void input() override;

 private:
  struct Event {
    enum class Kind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, ReleaseAll } kind;
    Key key = Key::Unknown;
    Vec2 position;
    int pointer = 0;
  };
  struct KeyState {
    bool held = false, down = false, up = false;
  };
  struct Provider {
    AxisProviderId id;
    std::string axis;
    std::function<float()> read;
    bool keys = false;  // the keyboard's built-in share of the axis
  };
  struct PointerSlot {
    PointerState state;
    uint64_t pressed = 0;  // event count at its last press, to find the primary pointer
    uint64_t touched = 0;  // event count at its last event
  };
  explicit Input(std::nullptr_t);
  void addBuiltInProviders();
  // The sum of the axis's providers whose `keys` is `keys`, unclamped.
  float sumProviders(std::string_view name, bool keys) const;
  void applyPointerEvent(const Event& e);
  void endPointerStep(uint64_t stepStart);

  World* world_;
  std::vector<Event> queue_;
  std::array<KeyState, static_cast<size_t>(Key::Count)> keys_{};
  std::map<int, PointerSlot> slots_;
  std::vector<PointerState> pointers_;  // the slots' states, rebuilt each input step
  int primary_ = 0;
  Vec2 primaryPosition_;
  uint64_t pointerEvents_ = 0;
  GamepadState gamepad_;
  Vec2 screenSize_{1280, 720};
  std::vector<Provider> providers_;
  std::map<std::string, float, std::less<>> overrides_;
  AxisProviderId nextProvider_ = 1;
};

}  // namespace lr
