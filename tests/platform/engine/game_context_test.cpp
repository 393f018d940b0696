/*
 * Checks what a World keeps for the code running in it: services found by type through its
 * GameContext, signals delivered to subscribed components, and the current world that static
 * lookups and class-level fields go through. Small probe components record what they see, and the
 * tests compare the record after destroying objects, ticking a frame or nesting scopes. Two rules
 * run through these checks: a destroyed object drops out at once, although its memory lasts until
 * the end of the frame, and worlds do not share state.
 */
#include "platform/engine/game_context.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/scene_manager.h"
#include "platform/engine/world.h"
#include "platform/engine/world_instance.h"
#include "tests/platform/kits/scene_source_fake.h"

namespace lr::test {
namespace {

// ---- services ----

class Greeter {
 public:
  virtual ~Greeter() = default;
  virtual std::string greet() const = 0;
};

// A component that also implements the interface, so it can be published as a Greeter while its
// object keeps it. The greeting carries the object's name, which tells two publishers apart.
class GreeterComponent : public Component, public Greeter {
  LR_COMPONENT(GreeterComponent)
  std::string greet() const override { return "hello from " + gameObject().name(); }
  static void describe(TypeBuilder<GreeterComponent>&) {}
};

// Counts its destruction into a variable the test owns.
class OwnedGreeter : public Greeter {
 public:
  // The counter has to outlive the greeter, since the destructor writes to it; null turns the
  // counting off.
  explicit OwnedGreeter(int* destroyed = nullptr) : destroyed_(destroyed) {}
  ~OwnedGreeter() override {
    if (destroyed_) ++*destroyed_;
  }
  std::string greet() const override { return "owned"; }

 private:
  int* destroyed_;
};

struct Counter {
  int value = 0;
};

TEST(GameContextServices, APublishedComponentReadsAbsentOnceDestroyed) {
  World world;
  GameContext& ctx = world.context();
  EXPECT_EQ(ctx.find<Greeter>(), nullptr);

  GameObject& a = world.createObject("A");
  auto& greeter = a.addComponent<GreeterComponent>();
  // The service is filed under the type named here and no other. The context does not own the
  // component, so a lookup has to notice when it has been destroyed.
  ctx.publish<Greeter>(greeter);
  ASSERT_NE(ctx.find<Greeter>(), nullptr);
  EXPECT_EQ(ctx.find<Greeter>()->greet(), "hello from A");
  EXPECT_EQ(ctx.find<GreeterComponent>(), nullptr) << "published as the interface only";

  world.destroy(a);
  EXPECT_EQ(ctx.find<Greeter>(), nullptr) << "absent at once, before the memory goes";
  // The tick frees the object, so a lookup that still followed the old pointer would now read
  // freed memory.
  world.tick(0.01);
  EXPECT_EQ(ctx.find<Greeter>(), nullptr);
}

// Each service type has a single place, filled either by publish, which does not own, or by
// provide, which does. Filling it again puts out the former holder, and an owned one is deleted on
// the spot.
TEST(GameContextServices, TheLastPublisherOrProviderTakesThePlace) {
  World world;
  GameContext& ctx = world.context();
  auto& first = world.createObject("First").addComponent<GreeterComponent>();
  auto& second = world.createObject("Second").addComponent<GreeterComponent>();
  ctx.publish<Greeter>(first);
  ctx.publish<Greeter>(second);
  EXPECT_EQ(ctx.find<Greeter>()->greet(), "hello from Second");

  // Destroying the one that was replaced changes nothing.
  world.destroy(first.gameObject());
  EXPECT_EQ(ctx.find<Greeter>()->greet(), "hello from Second");

  // Declared after the world and so gone before it: the owned greeter must be dropped within the
  // test, because its destructor writes here.
  int destroyed = 0;
  ctx.provide<Greeter>(std::make_unique<OwnedGreeter>(&destroyed));
  EXPECT_EQ(ctx.find<Greeter>()->greet(), "owned");
  ctx.publish<Greeter>(second);  // drops the owned one
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(ctx.find<Greeter>()->greet(), "hello from Second");
  ctx.withdraw<Greeter>();
  EXPECT_EQ(ctx.find<Greeter>(), nullptr);
  EXPECT_TRUE(second.gameObject().activeSelf()) << "withdrawing does not touch the component";
}

// ensure hands back the stored Counter or makes one if there is none. The equal address and the 7
// together show that the switch neither replaced nor reset it.
TEST(GameContextServices, EnsureCreatesOnceAndKeepsItAcrossSceneSwitches) {
  World world;
  Counter& counter = world.context().ensure<Counter>();
  counter.value = 7;
  world.switchScene("Next", 1, nullptr);
  world.tick(0.01);
  EXPECT_EQ(&world.context().ensure<Counter>(), &counter);
  EXPECT_EQ(world.context().ensure<Counter>().value, 7);
  world.context().withdraw<Counter>();
  EXPECT_EQ(world.context().ensure<Counter>().value, 0) << "a new one after a withdraw";
}

// Reads the world's owned greeter from its own onDestroy.
class LateReader : public Component {
  LR_COMPONENT(LateReader)
  void onDestroy() override {
    const Greeter* g = world().context().find<Greeter>();
    *seen = g ? g->greet() : "<absent>";
  }
  // Points to a string in the test, because the component is gone by the time the result is
  // checked.
  std::string* seen = nullptr;
  static void describe(TypeBuilder<LateReader>&) {}
};

// Pins the teardown order: objects go first and can still look up services in onDestroy, and owned
// services follow. The other way round, the reader would find nothing or a dangling pointer. Both
// results live outside the block because the world's destructor writes them.
TEST(GameContextServices, OwnedServicesOutliveTheWorldsObjects) {
  int destroyed = 0;
  std::string seen;
  {
    World world;
    world.context().provide<Greeter>(std::make_unique<OwnedGreeter>(&destroyed));
    world.createObject("Reader").addComponent<LateReader>().seen = &seen;
  }
  EXPECT_EQ(seen, "owned");
  EXPECT_EQ(destroyed, 1);
}

// ---- signals ----

struct RewardPaid {
  int coins;
};
// A second signal type, used to show that subscriptions are kept apart by type.
struct Kill {
  std::string target;
};

// Notes every signal it gets as "<object>:<coins>"; `onReward` runs after the note.
class Listener : public Component {
  LR_COMPONENT(Listener)
  void listen(std::vector<std::string>& log, std::function<void()> onReward = {}) {
    // Passing *this as the subscriber ties the handler to the component's life, which keeps the
    // captured this valid for each call. The log is captured by reference and must outlive the
    // last emit; onReward is copied, so a temporary will do.
    world().context().subscribe<RewardPaid>(*this, [this, &log, onReward](const RewardPaid& r) {
      log.push_back(gameObject().name() + ":" + std::to_string(r.coins));
      if (onReward) onReward();
    });
  }
  static void describe(TypeBuilder<Listener>&) {}
};

TEST(GameContextSignals, DeliveredInSubscriptionOrderToLiveSubscribersOnly) {
  World world;
  std::vector<std::string> log;
  auto& a = world.createObject("A").addComponent<Listener>();
  auto& b = world.createObject("B").addComponent<Listener>();
  auto& c = world.createObject("C").addComponent<Listener>();
  a.listen(log);
  b.listen(log);
  c.listen(log);

  world.context().emit(RewardPaid{500});
  EXPECT_EQ(log, (std::vector<std::string>{"A:500", "B:500", "C:500"}));

  log.clear();
  // B's memory stays until the tick further down, so the two later signals meet it first destroyed
  // but still in memory, then freed.
  world.destroy(b.gameObject());
  world.context().emit(RewardPaid{20});
  EXPECT_EQ(log, (std::vector<std::string>{"A:20", "C:20"}));

  // After the memory is gone too (the end of the frame), still no call.
  log.clear();
  world.tick(0.01);
  world.context().emit(RewardPaid{3});
  EXPECT_EQ(log, (std::vector<std::string>{"A:3", "C:3"}));
}

// B is alive when the signal is sent and dies while A is being served. Whether a subscriber lives
// must therefore be checked just before its call; a check made once at the start would let B:1
// through.
TEST(GameContextSignals, AHandlerThatDestroysALaterSubscriberStopsItsCall) {
  World world;
  std::vector<std::string> log;
  auto& a = world.createObject("A").addComponent<Listener>();
  auto& b = world.createObject("B").addComponent<Listener>();
  a.listen(log, [&] { world.destroy(b.gameObject()); });
  b.listen(log);
  world.context().emit(RewardPaid{1});
  EXPECT_EQ(log, (std::vector<std::string>{"A:1"}));
}

// A subscription made inside a handler does not receive the signal in flight. The first signal
// logs A:1 alone; the second logs A:2 and then Late:2 eight times, nine entries in all.
TEST(GameContextSignals, SubscribingDuringDeliveryWaitsForTheNextSignal) {
  World world;
  std::vector<std::string> log;
  auto& a = world.createObject("A").addComponent<Listener>();
  auto& late = world.createObject("Late").addComponent<Listener>();
  bool subscribed = false;
  a.listen(log, [&] {
    // A's handler runs for the second signal too, and without this flag it would subscribe eight
    // more times.
    if (subscribed) return;
    subscribed = true;
    // Several, so the list has to grow while A's handler runs.
    for (int i = 0; i < 8; ++i) late.listen(log);
  });
  world.context().emit(RewardPaid{1});
  EXPECT_EQ(log, (std::vector<std::string>{"A:1"}));
  log.clear();
  world.context().emit(RewardPaid{2});
  ASSERT_EQ(log.size(), 9u);
  EXPECT_EQ(log.front(), "A:2");
  EXPECT_EQ(log.back(), "Late:2");
}

// A holds two subscriptions, and unsubscribe names both a signal type and a subscriber. B's reward
// handler and A's Kill handler must both stay.
TEST(GameContextSignals, UnsubscribeEndsOnlyThatSignalForThatSubscriber) {
  World world;
  std::vector<std::string> log;
  auto& a = world.createObject("A").addComponent<Listener>();
  auto& b = world.createObject("B").addComponent<Listener>();
  a.listen(log);
  b.listen(log);
  world.context().subscribe<Kill>(a, [&](const Kill& k) { log.push_back("A killed " + k.target); });

  world.context().unsubscribe<RewardPaid>(a);
  world.context().emit(RewardPaid{5});
  world.context().emit(Kill{"Enemy1"});
  EXPECT_EQ(log, (std::vector<std::string>{"B:5", "A killed Enemy1"}));
}

// ---- the current world ----

// Remembers the current world as its update sees it.
class CurrentProbe : public Component {
  LR_COMPONENT(CurrentProbe)
  void update() override { seen = World::currentOrNull(); }
  World* seen = nullptr;
  static void describe(TypeBuilder<CurrentProbe>&) {}
};

// Making a world makes it current, and a tick puts its own world in that place for the length of
// the frame. Here first ticks while second is current, so the probe must see first.
TEST(CurrentWorld, AWorldsFrameRunsWithThatWorldCurrent) {
  World first;
  auto& probe = first.createObject("Probe").addComponent<CurrentProbe>();
  World second;  // the most recent one
  EXPECT_EQ(World::currentOrNull(), &second);
  first.tick(0.01);
  EXPECT_EQ(probe.seen, &first);
  EXPECT_EQ(World::currentOrNull(), &second) << "back after the frame";
  {
    CurrentWorldScope outer(first);
    EXPECT_EQ(World::currentOrNull(), &first);
    {
      // Scopes work as a stack: closing this one brings back first, and closing the outer one
      // brings back second.
      CurrentWorldScope inner(second);
      EXPECT_EQ(World::currentOrNull(), &second);
    }
    EXPECT_EQ(World::currentOrNull(), &first);
  }
  EXPECT_EQ(World::currentOrNull(), &second);
}

// Remembers the scene manager its update reaches.
class ManagerProbe : public Component {
  LR_COMPONENT(ManagerProbe)
  void update() override { seen = SceneManager::currentOrNull(); }
  SceneManager* seen = nullptr;
  static void describe(TypeBuilder<ManagerProbe>&) {}
};

// The scene manager is found through the current world, so the answer follows the world whose
// frame is running.
TEST(CurrentWorld, EachWorldsFrameReachesItsOwnSceneManager) {
  kits_test::FakeSource source{{"Menu"}, 1};
  World first;
  SceneManager firstScenes(first, source);
  auto& probe = first.createObject("Probe").addComponent<ManagerProbe>();
  World second;
  SceneManager secondScenes(second, source);
  EXPECT_EQ(SceneManager::currentOrNull(), &secondScenes);
  first.tick(0.01);
  EXPECT_EQ(probe.seen, &firstScenes) << "not the manager constructed last";
  // Being the newest, this world is now current, and the lookup yields null instead of borrowing
  // another world's manager.
  World bare;  // no scene manager of its own
  EXPECT_EQ(SceneManager::currentOrNull(), nullptr);
}

// Destroying a world that is not current changes nothing, while destroying the current one falls
// back to one still alive. If each world merely remembered its predecessor, the third would lead
// back to the freed second.
TEST(CurrentWorld, WorldsDestroyedOutOfOrderLeaveALiveOneCurrent) {
  auto first = std::make_unique<World>();
  auto second = std::make_unique<World>();
  auto third = std::make_unique<World>();
  second.reset();
  EXPECT_EQ(World::currentOrNull(), third.get());
  third.reset();
  EXPECT_EQ(World::currentOrNull(), first.get()) << "not the destroyed second";
  first.reset();
  EXPECT_EQ(World::currentOrNull(), nullptr);
}

// ---- class-level fields backed by the current world ----

class Screen : public Component {
  LR_COMPONENT(Screen)
  static WorldInstance<Screen> instance;
  // awake has run by the time addComponent returns, so the tests can read the instance without
  // ticking a frame.
  void awake() override { instance = this; }
  static void describe(TypeBuilder<Screen>&) {}
};
// A single static object, but what it yields depends on which world is current.
WorldInstance<Screen> Screen::instance;

struct Record {
  int coins = 0;
};
// Used like a unique_ptr, except that each world has its own Record: assignment, access and reset
// act on the one of the current world.
WorldOwned<Record> liveRecord;

TEST(WorldBackedFields, EachWorldHasItsOwnInstanceAndRecord) {
  EXPECT_FALSE(Screen::instance.alive()) << "no world: absent, not a crash";
  EXPECT_FALSE(liveRecord);

  World first;
  Screen& firstScreen = first.createObject("Menu").addComponent<Screen>();
  liveRecord = std::make_unique<Record>();
  liveRecord->coins = 100;

  World second;  // current now
  // Both fields read empty although first still holds its screen and its 100 coins; a new world
  // starts without them.
  EXPECT_FALSE(Screen::instance.alive());
  EXPECT_FALSE(liveRecord);
  Screen& secondScreen = second.createObject("Menu").addComponent<Screen>();
  liveRecord = std::make_unique<Record>();
  EXPECT_EQ(Screen::instance.get(), &secondScreen);
  EXPECT_EQ(liveRecord->coins, 0);

  {
    CurrentWorldScope in(first);
    EXPECT_EQ(Screen::instance.get(), &firstScreen);
    EXPECT_EQ(liveRecord->coins, 100);
    // Destroying the object is enough to clear the instance. The record is tied to no object, so
    // it needs the explicit reset below.
    first.destroy(firstScreen.gameObject());
    EXPECT_FALSE(Screen::instance.alive());
    liveRecord.reset();
    EXPECT_FALSE(liveRecord);
  }
  EXPECT_EQ(Screen::instance.get(), &secondScreen) << "the other world is untouched";
  // The reset made inside first's scope must not have reached second's record.
  ASSERT_TRUE(liveRecord);
}

}  // namespace
}  // namespace lr::test
