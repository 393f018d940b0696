/*
 * Feeds key, pointer, gamepad and axis values into an Input built on a World and checks what it
 * reports back. Events wait until world.tick runs the input step, so the tests send events, tick,
 * and then read. Down and up flags describe the latest tick alone, while held states and positions
 * carry over to later ticks. Gamepad state, and a change to an axis override, are read back with
 * no tick in between. Each Input is made after its World and destroyed before it, and making one
 * also changes what Input::current() returns.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/world.h"

namespace lr {
namespace {

// The step passed to every tick below; no expected value is worked out from its length.
constexpr double kFrame = 1.0 / 60;

TEST(InputKeys, DownAndUpLastOneFrameHeldLastsUntilRelease) {
  World world;
  Input input(world);
  EXPECT_EQ(&Input::current(), &input);
  input.pressKey(Key::Escape);
  EXPECT_FALSE(input.getKeyDown(Key::Escape)) << "events wait for the frame's input step";
  world.tick(kFrame);
  EXPECT_TRUE(input.getKeyDown(Key::Escape));
  EXPECT_TRUE(input.getKey(Key::Escape));
  EXPECT_TRUE(input.backKeyDown());
  EXPECT_TRUE(input.anyKeyDown());
  // The key is still held, so a second press must not raise the down flag again; otherwise one
  // long press would act as several.
  input.pressKey(Key::Escape);  // key repeat
  world.tick(kFrame);
  EXPECT_FALSE(input.getKeyDown(Key::Escape));
  EXPECT_TRUE(input.backKeyHeld());
  input.releaseKey(Key::Escape);
  world.tick(kFrame);
  EXPECT_TRUE(input.getKeyUp(Key::Escape));
  EXPECT_FALSE(input.getKey(Key::Escape));
  world.tick(kFrame);
  EXPECT_FALSE(input.getKeyUp(Key::Escape));

  // A tap inside one frame is seen as down and up in that frame.
  input.pressKey(Key::Space);
  // Both events are applied by the same tick. The flags record that each edge happened, while
  // getKey gives the state after the last event, so down and up are both true and held is false.
  input.releaseKey(Key::Space);
  world.tick(kFrame);
  EXPECT_TRUE(input.getKeyDown(Key::Space));
  EXPECT_TRUE(input.getKeyUp(Key::Space));
  EXPECT_FALSE(input.getKey(Key::Space));
}

TEST(InputKeys, NamesRoundTrip) {
  // Each key's name is its own identifier: the name table is positional, so a slip in its
  // order would hand a scene's "UpArrow" the down key.
#define LR_KEY(k) std::pair<Key, std::string_view>(Key::k, #k)
  // clang-format off
  const std::pair<Key, std::string_view> keys[] = {
      LR_KEY(Unknown), LR_KEY(A), LR_KEY(B), LR_KEY(C), LR_KEY(D), LR_KEY(E), LR_KEY(F), LR_KEY(G),
      LR_KEY(H), LR_KEY(I), LR_KEY(J), LR_KEY(K), LR_KEY(L), LR_KEY(M), LR_KEY(N), LR_KEY(O),
      LR_KEY(P), LR_KEY(Q), LR_KEY(R), LR_KEY(S), LR_KEY(T), LR_KEY(U), LR_KEY(V), LR_KEY(W),
      LR_KEY(X), LR_KEY(Y), LR_KEY(Z), LR_KEY(Alpha0), LR_KEY(Alpha1), LR_KEY(Alpha2),
      LR_KEY(Alpha3), LR_KEY(Alpha4), LR_KEY(Alpha5), LR_KEY(Alpha6), LR_KEY(Alpha7),
      LR_KEY(Alpha8), LR_KEY(Alpha9), LR_KEY(Space), LR_KEY(Return), LR_KEY(Escape),
      LR_KEY(Backspace), LR_KEY(Tab), LR_KEY(LeftArrow), LR_KEY(RightArrow), LR_KEY(UpArrow),
      LR_KEY(DownArrow), LR_KEY(LeftShift), LR_KEY(RightShift), LR_KEY(LeftControl),
      LR_KEY(RightControl), LR_KEY(LeftAlt), LR_KEY(RightAlt), LR_KEY(F1), LR_KEY(F2), LR_KEY(F3),
      LR_KEY(F4), LR_KEY(F5), LR_KEY(F6), LR_KEY(F7), LR_KEY(F8), LR_KEY(F9), LR_KEY(F10),
      LR_KEY(F11), LR_KEY(F12),
  };
  // clang-format on
#undef LR_KEY
  // A key added to the enum before Count but not to this table fails here, so the loop below
  // cannot silently skip it.
  ASSERT_EQ(std::size(keys), static_cast<size_t>(Key::Count));
  // The typed null pointer only selects the overload for Key; there is no Key object behind it.
  const EnumDesc& desc = describeEnum(static_cast<Key*>(nullptr));
  for (const auto& [key, name] : keys) {
    SCOPED_TRACE(name);
    EXPECT_EQ(keyFromName(name), key);
    const std::string* back = desc.nameOf(static_cast<int>(key));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, name);
  }
  // An unrecognised name gives the same result as the name "Unknown", so a caller cannot tell the
  // two apart from the returned key.
  EXPECT_EQ(keyFromName("NoSuchKey"), Key::Unknown);
}

TEST(InputPointer, PressMoveRelease) {
  World world;
  Input input(world);
  // With no id given, the event belongs to pointer 0, the mouse.
  input.pointerPress({100, 200});
  world.tick(kFrame);
  EXPECT_TRUE(input.pointerDown());
  EXPECT_TRUE(input.pointerHeld());
  EXPECT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.pointerPosition(), (Vec2{100, 200}));
  input.pointerMove({150, 210});
  world.tick(kFrame);
  EXPECT_FALSE(input.pointerDown());
  EXPECT_EQ(input.pointerPosition(), (Vec2{150, 210}));
  // The release carries its own position, which becomes the pointer's position without a separate
  // move event.
  input.pointerRelease({160, 220});
  world.tick(kFrame);
  EXPECT_TRUE(input.pointerUp());
  EXPECT_EQ(input.touchCount(), 0);
  EXPECT_EQ(input.pointerPosition(), (Vec2{160, 220}));
}

TEST(InputPointer, ReleaseAllEndsEveryPress) {
  World world;
  Input input(world);
  input.pressKey(Key::W);
  input.pointerPress({1, 1});
  world.tick(kFrame);
  input.releaseAll();
  world.tick(kFrame);
  EXPECT_TRUE(input.getKeyUp(Key::W));
  EXPECT_FALSE(input.getKey(Key::W));
  EXPECT_TRUE(input.pointerUp());
  EXPECT_EQ(input.getAxis("Vertical"), 0);
}

TEST(InputPointer, ReleaseAllLiftsEveryPointer) {
  World world;
  Input input(world);
  input.pointerPress({1, 1});
  input.pointerPress({2, 2}, 1);
  input.pointerPress({3, 3}, 2);
  world.tick(kFrame);
  ASSERT_EQ(input.touchCount(), 3);
  input.releaseAll();
  world.tick(kFrame);
  EXPECT_EQ(input.touchCount(), 0);
  // A lifted pointer no longer counts as a touch, but its state can still be read for the frame in
  // which it went up.
  for (int id : {0, 1, 2}) EXPECT_TRUE(input.pointer(id).up) << id;
}

TEST(InputPointer, EachPointerKeepsItsOwnStateAndTheShortReadsMeanAnyPointer) {
  World world;
  Input input(world);
  input.pointerPress({10, 10}, 1);
  world.tick(kFrame);
  input.pointerPress({20, 20}, 2);
  input.pointerMove({11, 12}, 1);
  world.tick(kFrame);
  EXPECT_FALSE(input.pointer(1).down) << "pressed a frame ago";
  EXPECT_TRUE(input.pointer(1).held);
  EXPECT_EQ(input.pointer(1).position, (Vec2{11, 12}));
  EXPECT_TRUE(input.pointer(2).down);
  EXPECT_TRUE(input.pointerDown());
  EXPECT_EQ(input.touchCount(), 2);
  EXPECT_FALSE(input.pointer(0).held) << "the mouse was never pressed";

  input.pointerRelease({12, 13}, 1);
  world.tick(kFrame);
  EXPECT_TRUE(input.pointer(1).up);
  EXPECT_TRUE(input.pointerUp());
  EXPECT_FALSE(input.pointerDown());
  EXPECT_TRUE(input.pointerHeld()) << "pointer 2 still is";
  EXPECT_EQ(input.touchCount(), 1);
  // Pointer 1 stays listed for the frame of its release, so the list holds two entries while
  // touchCount is already 1.
  ASSERT_EQ(input.pointers().size(), 2u);
  EXPECT_EQ(input.pointers()[0].id, 1);
  EXPECT_EQ(input.pointers()[1].id, 2);

  // A touch that ended is gone from the list the frame after; the mouse stays where it was.
  input.pointerMove({300, 400});
  input.pointerRelease({21, 21}, 2);
  world.tick(kFrame);
  // The first tick reports pointer 2 as up; this second one drops it from the list. Asking for it
  // by id afterwards gives a state with no flags set.
  world.tick(kFrame);
  ASSERT_EQ(input.pointers().size(), 1u);
  EXPECT_EQ(input.pointers()[0].id, 0);
  EXPECT_EQ(input.pointer(0).position, (Vec2{300, 400}));
  const PointerState gone = input.pointer(2);
  EXPECT_FALSE(gone.held || gone.down || gone.up);
  EXPECT_FALSE(input.pointerHeld());
}

TEST(InputPointer, ThePrimaryPointerIsTheLatestPressDownNowThenHeldThenReleasedNow) {
  World world;
  Input input(world);
  // Each call advances the world by one frame, so it must be called exactly once per expectation,
  // after that frame's events are sent.
  auto frame = [&] {
    world.tick(kFrame);
    return std::pair(input.primaryPointer(), input.pointerPosition());
  };
  using P = std::pair<int, Vec2>;
  input.pointerPress({10, 10}, 1);
  EXPECT_EQ(frame(), (P{1, {10, 10}}));
  input.pointerPress({20, 20}, 2);
  input.pointerMove({11, 11}, 1);
  EXPECT_EQ(frame(), (P{2, {20, 20}})) << "a press this frame beats a move";
  input.pointerMove({12, 12}, 1);
  EXPECT_EQ(frame(), (P{2, {20, 20}})) << "both held: the later press";
  input.pointerRelease({21, 21}, 2);
  EXPECT_EQ(frame(), (P{1, {12, 12}})) << "one held beats one just released";
  input.pointerRelease({13, 13}, 1);
  EXPECT_EQ(frame(), (P{1, {13, 13}})) << "released now: where it let go";
  EXPECT_EQ(frame(), (P{1, {13, 13}})) << "nothing happening: it stays";
  input.pointerMove({500, 300});
  EXPECT_EQ(frame(), (P{0, {500, 300}})) << "the mouse moving with nothing pressed";
  // A tap within one frame on another finger while the mouse moves.
  input.pointerMove({510, 310});
  input.pointerPress({40, 40}, 3);
  // Pointer 3 is no longer held when the frame ends, but its press happened in this frame, so it
  // still beats the moving mouse. The position is where it let go, 41, not where it landed, 40.
  input.pointerRelease({41, 41}, 3);
  EXPECT_EQ(frame(), (P{3, {41, 41}}));
  EXPECT_TRUE(input.pointer(3).down);
  EXPECT_TRUE(input.pointer(3).up);
}

TEST(InputAxes, ProvidersAddUpAndAreClamped) {
  World world;
  Input input(world);
  float joystick = 0;
  // The provider captures joystick by reference, so later assignments to the variable change what
  // the axis reads.
  const AxisProviderId stick = input.addAxisProvider("Horizontal", [&] { return joystick; });
  struct Case {
    Key key;  // Unknown: none held
    float stick, expected;
  };
  // Keys and stick are added, then clamped to -1..1: A with 0.4 gives -1 + 0.4 = -0.6, D with 0.4
  // gives 1.4 and reads 1, and LeftArrow with -0.8 gives -1.8 and reads -1. A stick value that is
  // not a number counts as 0.
  for (Case c : {Case{Key::Unknown, 0, 0}, Case{Key::D, 0, 1}, Case{Key::LeftArrow, 0, -1},
                 Case{Key::Unknown, 0.4f, 0.4f}, Case{Key::D, 0.4f, 1}, Case{Key::A, 0.4f, -0.6f},
                 Case{Key::LeftArrow, -0.8f, -1},
                 Case{Key::Unknown, std::numeric_limits<float>::quiet_NaN(), 0}}) {
    // Lifts the previous case's key. It has to come before the press, or it would lift this case's
    // key too.
    input.releaseAll();
    if (c.key != Key::Unknown) input.pressKey(c.key);
    world.tick(kFrame);
    // Set after the tick, yet the reads below see it: the provider is called when the axis is
    // read, not during the input step.
    joystick = c.stick;
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), c.expected)
        << "key " << static_cast<int>(c.key) << " stick " << c.stick;
    // The two shares, as a reader that eases the keys takes them.
    const float keys = c.key == Key::D ? 1.0f : c.key == Key::Unknown ? 0.0f : -1.0f;
    EXPECT_EQ(input.getKeyAxis("Horizontal"), keys) << static_cast<int>(c.key);
    EXPECT_FLOAT_EQ(input.getProportionalAxis("Horizontal"), std::isnan(c.stick) ? 0 : c.stick)
        << c.stick;
  }

  // Both keys of one direction count once; opposite keys cancel.
  input.releaseAll();
  input.pressKey(Key::W);
  input.pressKey(Key::UpArrow);
  world.tick(kFrame);
  joystick = 0;
  EXPECT_EQ(input.getAxis("Vertical"), 1);
  // W and UpArrow are still held, so the sum is 1 - 1 = 0. If each key counted separately it would
  // be 2 - 1 = 1.
  input.pressKey(Key::S);
  world.tick(kFrame);
  EXPECT_EQ(input.getAxis("Vertical"), 0);

  input.removeAxisProvider(stick);
  // A provider still attached would make the axis read 0.5 here, so the 0 below shows that it was
  // removed.
  joystick = 0.5f;
  EXPECT_EQ(input.getAxis("Horizontal"), 0);
  EXPECT_EQ(input.getAxis("Throttle"), 0) << "unknown axes read 0";
}

TEST(InputAxes, GamepadStickAndOverrides) {
  World world;
  Input input(world);
  // The stick's y of -2 is out of range and reads as -1 on the vertical axis.
  input.setGamepad({true, {0.25f, -2}, {}, 0});
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0.25f);
  EXPECT_FLOAT_EQ(input.getAxis("Vertical"), -1);
  input.setGamepad({false, {0.25f, -1}, {}, 0});
  EXPECT_EQ(input.getAxis("Horizontal"), 0) << "a disconnected pad is not read";
  // Triggers are held to 0..1, and a value that is not a number reads released.
  input.setGamepad({true, {}, {}, 0, -0.5f, 7});
  EXPECT_EQ(input.gamepad().leftTrigger, 0);
  EXPECT_EQ(input.gamepad().rightTrigger, 1);
  input.setGamepad({true, {}, {}, 0, std::nanf(""), 0.4f});
  EXPECT_EQ(input.gamepad().leftTrigger, 0);
  EXPECT_FLOAT_EQ(input.gamepad().rightTrigger, 0.4f);

  input.setAxisOverride("Horizontal", 0.7f);
  input.pressKey(Key::A);
  world.tick(kFrame);
  // Adding the held A key to the override would give 0.7 - 1 = -0.3; the override replaces the sum
  // instead.
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0.7f);
  // An override is the whole axis: the keys held under it add nothing to either share.
  EXPECT_EQ(input.getKeyAxis("Horizontal"), 0);
  EXPECT_FLOAT_EQ(input.getProportionalAxis("Horizontal"), 0.7f);
  // Overrides are clamped like any other axis value, so 5 reads as 1.
  input.setAxisOverride("Horizontal", 5.0f);
  EXPECT_EQ(input.getAxis("Horizontal"), 1);
  // Clearing the override brings back the normal sum. A is still held and the pad's stick is
  // centred, so the axis reads -1.
  input.setAxisOverride("Horizontal", std::nullopt);
  EXPECT_EQ(input.getAxis("Horizontal"), -1);
}

TEST(InputCurrent, IdleWithoutAnInputSystem) {
  // With no Input alive, current() still returns a usable object that reports nothing pressed, so
  // callers need no null check.
  Input& idle = Input::current();
  EXPECT_FALSE(idle.getKey(Key::Escape));
  EXPECT_EQ(idle.getAxis("Horizontal"), 0);
  World world;
  {
    Input input(world);
    EXPECT_EQ(&Input::current(), &input);
  }
  EXPECT_EQ(&Input::current(), &idle);
}

TEST(InputCurrent, EachWorldFindsItsOwnInputWhateverOrderTheyGo) {
  // Taken before any Input exists, so its address can be compared once both are gone.
  Input* const idle = &Input::current();
  World first, second;
  auto a = std::make_unique<Input>(first);
  auto b = std::make_unique<Input>(second);
  EXPECT_EQ(Input::of(first), a.get());
  EXPECT_EQ(Input::of(second), b.get());
  // The Input made last is the current one, while of() keeps finding each world's own.
  EXPECT_EQ(&Input::current(), b.get());
  // Destroying an Input that is not current must leave the current one in place and clear only its
  // own world's entry.
  a.reset();  // the older one goes first
  EXPECT_EQ(Input::of(first), nullptr);
  EXPECT_EQ(&Input::current(), b.get());
  b.reset();
  EXPECT_EQ(&Input::current(), idle) << "not the first world's dead input";
  EXPECT_EQ(Input::of(second), nullptr);
}

}  // namespace
}  // namespace lr
