/*
 * Exercises images, buttons, labels and sliders directly on a world, without pointer input or
 * ticks. Clicks and value changes travel along two paths, bindings that name a method on a scene
 * object and listeners added in code, and a shared journal component records the order in which
 * they arrive. Public fields are written directly to imitate authored scene data, which bypasses
 * the setters, so the getters have to cope with raw values as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/binding.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/ui.h"

namespace lr {
namespace {

// A scene component whose bound methods write down what they were called with.
class Journal : public Component {
  LR_COMPONENT(Journal)
  std::vector<std::string> calls;
  void Mark(int n) { calls.push_back("bound " + std::to_string(n)); }
  void Level(float v) { calls.push_back("level " + std::to_string(v)); }
  // Bindings find methods by these names, so the strings must match the ones the tests pass to
  // bind().
  static void describe(TypeBuilder<Journal>& t) {
    t.method("Mark", &Journal::Mark);
    t.method("Level", &Journal::Level);
  }
};

// Builds in code what a scene would author. Leaving arg out means the binding has no argument of
// its own, which lets a slider supply its value instead.
Binding bind(GameObject& target, const char* method, MethodArg arg = {}) {
  Binding b;
  b.target = Ref<GameObject>(target);
  b.targetPath = target.path();
  b.method = method;
  b.arg = std::move(arg);
  return b;
}

TEST(ImageFill, IsAlwaysWithinZeroAndOne) {
  World world;
  Image& bar = world.createObject("Bar").addComponent<Image>();
  struct Case {
    float in, out;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // NaN compares false with everything, so a clamp made of plain comparisons could let it through;
  // it has to come out as 0. The infinities end at the nearer bound.
  for (Case c : {Case{-0.5f, 0}, Case{0.25f, 0.25f}, Case{1, 1}, Case{7, 1}, Case{inf, 1},
                 Case{-inf, 0}, Case{std::nanf(""), 0}}) {
    bar.setFillAmount(c.in);
    EXPECT_EQ(bar.fillAmount(), c.out) << c.in;
    EXPECT_EQ(bar.FillAmount, c.out) << "stored clamped: " << c.in;
    // Writing the field skips the setter's clamp, so this checks that the getter clamps on its
    // own.
    bar.FillAmount = c.in;  // as a scene file may author it
    EXPECT_EQ(bar.fillAmount(), c.out) << "authored " << c.in;
  }
}

TEST(ImageFill, StepsOfAThousandthReachOneOnTheStepAfterTheThousandth) {
  World world;
  Image& bar = world.createObject("ParkBar").addComponent<Image>();
  bar.setFillAmount(0);
  // 0.001f is not exact and each addition rounds, so a thousand steps end just short of 1. The
  // next step overshoots and is clamped to exactly 1, where the value then stays.
  for (int i = 0; i < 1000; ++i) bar.setFillAmount(bar.fillAmount() + 0.001f);
  EXPECT_LT(bar.fillAmount(), 1.0f);
  bar.setFillAmount(bar.fillAmount() + 0.001f);
  EXPECT_EQ(bar.fillAmount(), 1.0f);
  bar.setFillAmount(bar.fillAmount() + 0.001f);
  EXPECT_EQ(bar.fillAmount(), 1.0f);
}

TEST(ButtonClick, IgnoredUnlessActiveEnabledInteractableAndAllowedByGroups) {
  World world;
  GameObject& canvas = world.createObject("Canvas");
  canvas.addComponent<Canvas>();
  GameObject& panel = world.createObject("Panel", &canvas);
  GameObject& holder = world.createObject("Holder", &panel);
  Button& button = world.createObject("Play", &holder).addComponent<Button>();
  int clicks = 0;
  button.addListener([&] { ++clicks; });

  EXPECT_TRUE(button.click());
  EXPECT_EQ(clicks, 1);

  // From here on one condition at a time is broken and then restored, so each refusal has a single
  // cause.
  button.Interactable = false;
  EXPECT_FALSE(button.click());
  button.Interactable = true;

  // The parent is switched off, not the button itself: being inactive is inherited.
  holder.setActive(false);
  EXPECT_FALSE(button.click());
  holder.setActive(true);

  button.setEnabled(false);
  EXPECT_FALSE(button.click());
  button.setEnabled(true);

  CanvasGroup& outer = panel.addComponent<CanvasGroup>();
  outer.Interactable = false;
  EXPECT_FALSE(button.click()) << "a locked group two levels up";
  EXPECT_FALSE(button.acceptsInput());

  CanvasGroup& inner = holder.addComponent<CanvasGroup>();
  EXPECT_FALSE(button.click()) << "an open group below a locked one does not unlock";
  // The inner group is open and now ends the search upwards, so the locked outer group is not
  // consulted.
  inner.IgnoreParentGroups = true;
  EXPECT_TRUE(button.click()) << "a group that ignores its parents";
  inner.IgnoreParentGroups = false;

  outer.setEnabled(false);
  EXPECT_TRUE(button.click()) << "a disabled group has no say";
  // The three accepted clicks are the first one, the one with parents ignored and the one with the
  // outer group disabled. Refused clicks must not reach the listener.
  EXPECT_EQ(clicks, 3);
}

TEST(ButtonClick, SceneBindingsRunBeforeCodeListenersEachInOrderAdded) {
  World world;
  GameObject& menu = world.createObject("Menu");
  Journal& journal = menu.addComponent<Journal>();
  Button& button = world.createObject("Button").addComponent<Button>();
  // The listeners are added before the bindings are assigned, so the expected order can only come
  // from the rule that bindings run first.
  button.addListener([&] { journal.calls.push_back("code 1"); });
  const ListenerId second = button.addListener([&] { journal.calls.push_back("code 2"); });
  button.addListener([&] { journal.calls.push_back("code 3"); });
  button.OnClick = {bind(menu, "Mark", 1), bind(menu, "Mark", 2)};
  button.click();
  EXPECT_EQ(journal.calls,
            (std::vector<std::string>{"bound 1", "bound 2", "code 1", "code 2", "code 3"}));

  journal.calls.clear();
  // The id returned by addListener removes that one listener and leaves the order of the others
  // alone.
  button.removeListener(second);
  button.click();
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"bound 1", "bound 2", "code 1", "code 3"}));

  journal.calls.clear();
  button.removeAllListeners();
  button.click();
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"bound 1", "bound 2"}))
      << "bindings are scene data and stay";
}

TEST(ButtonClick, ListenersChangingTheListDuringAPressAffectOnlyLaterPresses) {
  World world;
  Button& button = world.createObject("Button").addComponent<Button>();
  int added = 0, first = 0, last = 0;
  button.addListener([&] {
    ++first;
    button.addListener([&] { ++added; });
  });
  // Runs after the first listener has added a new one, so it clears that one too. The press under
  // way still finishes with the three listeners it began with, and the second press finds none.
  button.addListener([&] { button.removeAllListeners(); });
  button.addListener([&] { ++last; });
  button.click();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(added, 0);
  EXPECT_EQ(last, 1) << "removed during the press, but still part of it";
  button.click();  // everything was removed during the first press
  EXPECT_EQ(first, 1);
  EXPECT_EQ(added, 0);
  EXPECT_EQ(last, 1);
}

TEST(ButtonClick, ABrokenBindingLogsAndTheRestStillRun) {
  World world;
  GameObject& menu = world.createObject("Menu");
  Journal& journal = menu.addComponent<Journal>();
  Button& button = world.createObject("Button").addComponent<Button>();
  // The broken binding comes first, so "bound 5" can only appear if the run continues past the
  // failure. The click still counts as accepted.
  button.OnClick = {bind(menu, "NoSuchMethod"), bind(menu, "Mark", 5)};
  LogCapture log;
  EXPECT_TRUE(button.click());
  EXPECT_TRUE(log.contains(LogLevel::Error, "NoSuchMethod"));
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"bound 5"}));
}

TEST(FirstText, IsTheFirstActiveLabelOnOrBelowInChildOrder) {
  World world;
  GameObject& button = world.createObject("LevelButton");
  GameObject& hidden = world.createObject("Lock", &button);
  Text& hiddenLabel = world.createObject("Label", &hidden).addComponent<Text>();
  GameObject& frame = world.createObject("Frame", &button);
  GameObject& inner = world.createObject("Inner", &frame);
  Text& deep = world.createObject("Number", &inner).addComponent<Text>();
  Text& later = world.createObject("Other", &button).addComponent<Text>();

  EXPECT_EQ(firstTextInChildren(button), &hiddenLabel);
  hidden.setActive(false);
  EXPECT_EQ(firstTextInChildren(button), &deep) << "depth first before later siblings";
  // Number lies below Inner and drops out with it. Frame is still active but has no other label,
  // so the search moves on to the sibling Other.
  inner.setActive(false);
  EXPECT_EQ(firstTextInChildren(button), &later);
  Text& own = button.addComponent<Text>();
  EXPECT_EQ(firstTextInChildren(button), &own) << "the object's own label comes first";
  later.gameObject().setActive(false);
  // Lock and Inner are still inactive, so no candidate is left. No tick follows, which means a
  // destroyed label must be passed over at once.
  world.destroy(own);
  EXPECT_EQ(firstTextInChildren(button), nullptr);
}

TEST(SliderValue, ClampsAndNotifiesOnlyOnChange) {
  World world;
  GameObject& ship = world.createObject("Ship");
  Journal& journal = ship.addComponent<Journal>();
  Slider& throttle = world.createObject("Throttle").addComponent<Slider>();
  std::vector<float> seen;
  throttle.addListener([&](float v) { seen.push_back(v); });
  // The first binding has no argument and takes the slider's value; the second brings its own 9.
  throttle.OnValueChanged = {bind(ship, "Level"), bind(ship, "Mark", 9)};

  throttle.setValue(0.5f);
  throttle.setValue(0.5f);  // no change, no call
  throttle.setValue(4);
  throttle.setValue(-1);
  // Four calls give three changes: 0.5, then 4 clamped to 1, then -1 clamped to 0. The repeated
  // 0.5 is silent.
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f, 0.0f}));
  EXPECT_EQ(journal.calls.front(), "level " + std::to_string(0.5f))
      << "an argument-less binding receives the value";
  EXPECT_EQ(journal.calls[1], "bound 9") << "an authored argument is kept";
  // Three changes times two bindings.
  EXPECT_EQ(journal.calls.size(), 6u);

  throttle.setValueWithoutNotify(0.75f);
  EXPECT_EQ(throttle.value(), 0.75f);
  EXPECT_EQ(seen.size(), 3u);

  throttle.Value = 3;  // authored out of range
  EXPECT_EQ(throttle.value(), 1);
  throttle.MinValue = 10;
  throttle.MaxValue = 20;
  throttle.WholeNumbers = true;
  // 12.6 rounds to 13 within 10..20, and (13 - 10) / (20 - 10) gives the normalized 0.3.
  throttle.setValue(12.6f);
  EXPECT_EQ(throttle.value(), 13);
  EXPECT_FLOAT_EQ(throttle.normalizedValue(), 0.3f);

  throttle.Interactable = false;
  // slideTo() respects Interactable and leaves the value alone when refused, unlike setValue()
  // below.
  EXPECT_FALSE(throttle.slideTo(15));
  EXPECT_EQ(throttle.value(), 13);
  throttle.setValue(15);  // code may always set it
  EXPECT_EQ(throttle.value(), 15);
}

}  // namespace
}  // namespace lr
