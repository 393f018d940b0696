// The pointer router: which control or the game gets a press, that a pointer's moves and
// release follow its press, several pointers at once, and targets that go away mid-drag.

#include "platform/ui/pointer_router.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace lr {
namespace {

// A control that owns its pointer, writing down what it was told into a journal that outlives
// it (so a call after its destruction would be seen, by ASan if not by the journal).
class Stick : public Component, public PointerTarget {
  LR_COMPONENT(Stick)
  std::vector<std::string>* journal = nullptr;
  bool accept = true;

  bool pointerDown(const PointerEvent& e) override {
    note("down", e);
    return accept;
  }
  void pointerDrag(const PointerEvent& e) override { note("drag", e); }
  void pointerUp(const PointerEvent& e) override { note("up", e); }
  static void describe(TypeBuilder<Stick>&) {}

 private:
  void note(const char* what, const PointerEvent& e) {
    journal->push_back(gameObject().name() + " " + what + " " + std::to_string(e.pointer) + " " +
                       std::to_string(std::lround(e.position.x)) + "," +
                       std::to_string(std::lround(e.position.y)));
  }
};

// A 1280x720 canvas at scale 1; each element's rectangle starts at (x, y), origin bottom-left.
//   Stick (100..300, 100..300)   Fire button (1000..1200, 100..200)
//   Locked button, not interactable (1000..1200, 300..400)
//   Volume slider 0..10 (400..800, 600..650)   Panel, an image only (500..700, 300..400)
class PointerRouting : public ::testing::Test {
 protected:
  PointerRouting() {
    canvas_.addComponent<Canvas>();
    stick = &place("Stick", 100, 100, 200, 200).addComponent<Stick>();
    stick->journal = &journal;
    fire = &place("Fire", 1000, 100, 200, 100).addComponent<Button>();
    fire->addListener([this] { ++fired; });
    Button& locked = place("Locked", 1000, 300, 200, 100).addComponent<Button>();
    locked.Interactable = false;
    locked.addListener([this] { ++fired; });
    volume = &place("Volume", 400, 600, 400, 50).addComponent<Slider>();
    volume->MaxValue = 10;
    place("Panel", 500, 300, 200, 100);
  }

  GameObject& place(const char* name, float x, float y, float w, float h,
                    GameObject* parent = nullptr) {
    GameObject& o = world.createObject(name, parent ? parent : &canvas_);
    auto& r = o.addComponent<RectTransform>();
    r.AnchorMin = r.AnchorMax = r.Pivot = {0, 0};
    r.AnchoredPosition = {x, y};
    r.SizeDelta = {w, h};
    o.addComponent<Image>();
    return o;
  }
  PointerRouter& router() { return PointerRouter::get(world); }
  PointerOwner press(int pointer, Vec2 at) { return router().press({pointer, at, screen}); }
  void move(int pointer, Vec2 at) { router().move({pointer, at, screen}); }
  bool release(int pointer, Vec2 at) { return router().release({pointer, at, screen}); }
  void frame() { world.tick(1.0 / 60); }

  World world;
  Input input{world};
  const Vec2 screen{1280, 720};
  GameObject& canvas_ = world.createObject("Canvas");
  std::vector<std::string> journal;
  int fired = 0;
  Stick* stick = nullptr;
  Button* fire = nullptr;
  Slider* volume = nullptr;
};

constexpr Vec2 kOnStick{200, 200}, kOnFire{1100, 150}, kOnLocked{1100, 350}, kOnPanel{600, 350},
    kOnNothing{700, 150};

TEST_F(PointerRouting, APressGoesToTheTargetThenAButtonThenASliderThenTheGame) {
  struct Case {
    const char* what;
    Vec2 at;
    PointerOwner owner;
    bool gameSeesIt;
  };
  const Case cases[] = {
      {"pointer target", kOnStick, PointerOwner::Target, false},
      {"button", kOnFire, PointerOwner::Button, false},
      {"greyed-out button: taken, but by nothing", kOnLocked, PointerOwner::None, false},
      {"slider", {500, 625}, PointerOwner::Slider, false},
      {"an image that is no control", kOnPanel, PointerOwner::Game, true},
      {"no interface at all", kOnNothing, PointerOwner::Game, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(press(0, c.at), c.owner);
    EXPECT_TRUE(router().isDown(0));
    EXPECT_EQ(router().owner(0), c.owner);
    frame();
    EXPECT_EQ(input.pointerDown(), c.gameSeesIt);
    EXPECT_EQ(input.pointerHeld(), c.gameSeesIt);
    release(0, c.at);
    EXPECT_FALSE(router().isDown(0));
    frame();
    EXPECT_EQ(input.pointerUp(), c.gameSeesIt);
  }
  EXPECT_EQ(volume->value(), 2.5f) << "the press on the slider set its value";
  EXPECT_EQ(fired, 1) << "only the interactable button fired";
}

TEST_F(PointerRouting, AButtonFiresOnReleaseOverItselfOnly) {
  struct Case {
    const char* what;
    std::vector<Vec2> moves;
    Vec2 releaseAt;
    bool clicks;
  };
  const Case cases[] = {
      {"press and release on it", {}, kOnFire, true},
      {"slid about on it", {{1010, 110}, {1190, 190}}, {1150, 120}, true},
      {"moved off and released off", {kOnNothing}, kOnNothing, false},
      {"moved off and back", {kOnNothing, kOnFire}, kOnFire, true},
      {"released over another button", {}, kOnLocked, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = fired;
    ASSERT_EQ(press(0, kOnFire), PointerOwner::Button);
    EXPECT_EQ(fired, before) << "a press alone does not fire";
    EXPECT_TRUE(router().isArmed(*fire));
    for (Vec2 m : c.moves) move(0, m);
    EXPECT_EQ(release(0, c.releaseAt), c.clicks);
    EXPECT_EQ(fired, before + (c.clicks ? 1 : 0));
    EXPECT_FALSE(router().isArmed(*fire));
  }
  // A press that started elsewhere does not click a button it is released over.
  EXPECT_EQ(press(0, kOnNothing), PointerOwner::Game);
  EXPECT_FALSE(release(0, kOnFire));
  EXPECT_EQ(fired, 3);
}

TEST_F(PointerRouting, ADragBelongsToTheControlItStartedOnUntilRelease) {
  press(0, kOnStick);
  move(0, {250, 260});
  move(0, {900, 500});      // far off the stick, over the panel and past the slider
  release(0, {1100, 150});  // over the button: it must not fire
  EXPECT_EQ(journal, (std::vector<std::string>{"Stick down 0 200,200", "Stick drag 0 250,260",
                                               "Stick drag 0 900,500", "Stick up 0 1100,150"}));
  EXPECT_EQ(fired, 0);
  frame();
  EXPECT_FALSE(input.pointerDown() || input.pointerHeld() || input.pointerUp());

  // The slider follows its pointer off its rectangle, clamped, and not when merely hovered.
  press(0, {500, 625});
  move(0, {2000, 100});
  EXPECT_EQ(volume->value(), 10.0f);
  release(0, {600, 100});
  EXPECT_EQ(volume->value(), 5.0f) << "the release point counts too";
  move(0, {400, 625});
  EXPECT_EQ(volume->value(), 5.0f);

  // The game's own press stays the game's when it passes over controls.
  press(0, kOnNothing);
  move(0, kOnStick);
  frame();
  EXPECT_TRUE(input.pointerHeld());
  EXPECT_EQ(input.pointerPosition(), kOnStick);
  EXPECT_EQ(journal.size(), 4u) << "the stick saw nothing of it";
}

TEST_F(PointerRouting, SeveralPointersKeepSeparateRoutes) {
  // A thumb holds the stick while other fingers tap the game and the button.
  EXPECT_EQ(press(1, kOnStick), PointerOwner::Target);
  EXPECT_EQ(press(2, kOnNothing), PointerOwner::Game);
  move(1, {150, 120});
  EXPECT_EQ(press(0, kOnFire), PointerOwner::Button);
  move(2, {720, 160});
  frame();
  EXPECT_EQ(input.touchCount(), 1) << "only the game's finger";
  EXPECT_TRUE(input.pointer(2).down);
  EXPECT_EQ(input.pointer(2).position, (Vec2{720, 160}));
  EXPECT_FALSE(input.pointer(1).held) << "the thumb on the stick is not the game's";
  EXPECT_EQ(input.pointerPosition(), (Vec2{720, 160}));

  EXPECT_TRUE(release(0, kOnFire));
  EXPECT_EQ(fired, 1);
  release(2, {730, 170});
  move(1, {120, 110});
  release(1, {120, 110});
  frame();
  EXPECT_TRUE(input.pointer(2).up);
  EXPECT_EQ(journal, (std::vector<std::string>{"Stick down 1 200,200", "Stick drag 1 150,120",
                                               "Stick drag 1 120,110", "Stick up 1 120,110"}));

  // Two fingers on one button: each release is judged by its own pointer.
  press(3, kOnFire);
  press(4, kOnFire);
  EXPECT_FALSE(release(3, kOnNothing));
  EXPECT_TRUE(router().isArmed(*fire)) << "still armed by the other finger";
  EXPECT_TRUE(release(4, kOnFire));
  EXPECT_EQ(fired, 2);
}

TEST_F(PointerRouting, ATargetDestroyedOrDisabledMidDragIsDroppedWithoutACall) {
  press(1, kOnStick);
  world.destroy(stick->gameObject());
  frame();  // the object is gone for good now
  move(1, {220, 220});
  EXPECT_FALSE(release(1, {230, 230}));
  EXPECT_EQ(journal, std::vector<std::string>{"Stick down 1 200,200"});
  EXPECT_FALSE(router().isDown(1));
  frame();
  EXPECT_FALSE(input.pointerUp()) << "the dropped pointer does not become the game's";

  // Disabled: the same, and it takes presses again once enabled.
  Stick& pad = place("Pad", 100, 100, 200, 200).addComponent<Stick>();
  pad.journal = &journal;
  journal.clear();
  press(1, kOnStick);
  pad.setEnabled(false);
  move(1, {220, 220});
  release(1, {220, 220});
  EXPECT_EQ(journal, std::vector<std::string>{"Pad down 1 200,200"});
  EXPECT_EQ(press(1, kOnStick), PointerOwner::Game) << "a disabled target is not offered";
  release(1, kOnStick);
  pad.setEnabled(true);
  EXPECT_EQ(press(1, kOnStick), PointerOwner::Target);

  // A destroyed slider or button is dropped the same way.
  release(1, kOnStick);
  press(2, {500, 625});
  press(3, kOnFire);
  world.destroy(volume->gameObject());
  world.destroy(fire->gameObject());
  frame();
  move(2, {700, 625});
  EXPECT_FALSE(release(2, {700, 625}));
  EXPECT_FALSE(release(3, kOnFire));
  EXPECT_EQ(fired, 0);
}

TEST_F(PointerRouting, ADecliningTargetPassesThePressOn) {
  // A knob inside a pad: the knob declines, so the pad (its parent) is offered the press next.
  GameObject& padObject = place("Pad", 100, 400, 200, 200);
  Stick& pad = padObject.addComponent<Stick>();
  pad.journal = &journal;
  Stick& knob = place("Knob", 50, 50, 100, 100, &padObject).addComponent<Stick>();
  knob.journal = &journal;
  knob.accept = false;
  EXPECT_EQ(press(0, {200, 500}), PointerOwner::Target);
  release(0, {200, 500});
  EXPECT_EQ(journal, (std::vector<std::string>{"Knob down 0 200,500", "Pad down 0 200,500",
                                               "Pad up 0 200,500"}));

  // Declined all the way up: the press reaches what lies behind, here the game.
  journal.clear();
  stick->accept = false;
  EXPECT_EQ(press(0, kOnStick), PointerOwner::Game);
  release(0, kOnStick);
  EXPECT_EQ(journal, std::vector<std::string>{"Stick down 0 200,200"});
  frame();
  EXPECT_TRUE(input.pointerUp());

  // A canvas group that forbids interaction keeps the target from being offered at all.
  journal.clear();
  stick->accept = true;
  stick->gameObject().addComponent<CanvasGroup>().Interactable = false;
  EXPECT_EQ(press(0, kOnStick), PointerOwner::Game);
  EXPECT_TRUE(journal.empty());
}

TEST_F(PointerRouting, CancellingEndsRoutesWithoutClicks) {
  press(1, kOnStick);
  move(1, {210, 210});
  press(2, kOnFire);
  press(3, kOnNothing);
  frame();
  ASSERT_TRUE(input.pointer(3).held);

  router().cancelAll();
  EXPECT_EQ(journal.back(), "Stick up 1 210,210") << "at its last position";
  for (int p : {1, 2, 3}) EXPECT_FALSE(router().isDown(p)) << p;
  EXPECT_FALSE(release(2, kOnFire)) << "the button was disarmed";
  EXPECT_EQ(fired, 0);
  frame();
  EXPECT_TRUE(input.pointer(3).up);

  // A second press of a pointer that is down ends its first route the same way.
  journal.clear();
  press(1, kOnStick);
  EXPECT_EQ(press(1, kOnNothing), PointerOwner::Game);
  EXPECT_EQ(journal, (std::vector<std::string>{"Stick down 1 200,200", "Stick up 1 200,200"}));
}

TEST_F(PointerRouting, TheMouseHoveringReachesTheGameAndMarksTheButtonUnderIt) {
  move(0, kOnFire);
  EXPECT_EQ(router().hovered(), fire);
  move(0, kOnNothing);
  EXPECT_EQ(router().hovered(), nullptr);
  frame();
  EXPECT_EQ(input.pointerPosition(), kOnNothing);
  EXPECT_FALSE(input.pointerHeld());
  // A release with no press is nobody's.
  EXPECT_FALSE(release(0, kOnFire));
  EXPECT_EQ(fired, 0);
}

TEST(PointerRouterPerWorld, EachWorldHasOneThatSurvivesSceneSwitches) {
  World first, second;
  PointerRouter& a = PointerRouter::get(first);
  EXPECT_EQ(PointerRouter::find(second), nullptr);
  PointerRouter& b = PointerRouter::get(second);
  EXPECT_NE(&a, &b);
  EXPECT_EQ(&PointerRouter::get(first), &a);
  first.switchScene("Next", 1, [](Scene&) {});
  first.tick(1.0 / 60);
  EXPECT_EQ(first.activeScene().name(), "Next");
  EXPECT_EQ(PointerRouter::find(first), &a);
}

}  // namespace
}  // namespace lr
