/*
 * Drives a World through creation, activation, ticks, destruction and scene switches, and checks
 * which callbacks its components get and in what order. Recorder components add lines such as
 * "A:awake" to a journal kept outside the fixture, and takeJournal() hands over the lines so far
 * and empties it. An expectation therefore covers what happened since the previous takeJournal(),
 * and a bare call throws away setup noise. Destruction and scene switches are put off until the
 * end of the frame, so the tests call world.tick() before looking for their callbacks. The last
 * tests cover lookups, layers and reparenting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/log.h"
#include "recorder.h"

namespace lr::test {
namespace {

using Lines = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
 protected:
  // The journal outlives a single test, so lines left over from an earlier one could otherwise
  // land in this test's first expectation.
  void SetUp() override { takeJournal(); }
  World world;
};

TEST_F(LifecycleTest, AwakeAndEnableOnAddStartBeforeFirstUpdate) {
  GameObject& o = world.createObject("A");
  o.addComponent<Recorder>();
  EXPECT_EQ(takeJournal(), (Lines{"A:awake", "A:onEnable"}));
  world.tick(0.016);
  EXPECT_EQ(takeJournal(), (Lines{"A:start", "A:update", "A:lateUpdate"}));
  world.tick(0.016);
  EXPECT_EQ(takeJournal(), (Lines{"A:update", "A:lateUpdate"}));
}

TEST_F(LifecycleTest, OnlyOverridingComponentsAreInPerFrameLists) {
  GameObject& o = world.createObject("A");
  auto& passive = o.addComponent<Passive>();
  auto& rec = o.addComponent<Recorder>();
  EXPECT_EQ(passive.callbackFlags(), 0u);
  // The mask has bits for the three per-frame callbacks. Recorder also gets awake, start and
  // onEnable, but these add no bit.
  EXPECT_EQ(rec.callbackFlags(), kUpdate | kFixedUpdate | kLateUpdate);
}

TEST_F(LifecycleTest, BuiltTreeAwakensChildrenFirst) {
  GameObject& root = world.createObjectForBuild("Root", nullptr);
  GameObject& child = world.createObjectForBuild("Child", &root);
  GameObject& grandchild = world.createObjectForBuild("Grandchild", &child);
  root.addComponent<Recorder>();
  child.addComponent<Recorder>();
  grandchild.addComponent<Recorder>();
  EXPECT_TRUE(takeJournal().empty()) << "no callbacks while building";
  // The walk finishes each object before moving up: awake and onEnable come as a pair, so
  // Grandchild is already enabled when Child awakes. A child's awake therefore can't rely on its
  // parent having run its own.
  world.awaken(root);
  EXPECT_EQ(takeJournal(), (Lines{"Grandchild:awake", "Grandchild:onEnable", "Child:awake",
                                  "Child:onEnable", "Root:awake", "Root:onEnable"}));
}

TEST_F(LifecycleTest, ActivationTogglesEnableAndDisableAndDefersAwake) {
  GameObject& parent = world.createObject("P");
  GameObject& child = world.createObject("C", &parent);
  parent.setActive(false);
  child.addComponent<Recorder>();
  EXPECT_TRUE(takeJournal().empty()) << "an inactive object's component is not awake yet";
  world.tick(0.016);
  EXPECT_TRUE(takeJournal().empty());
  // Activation catches up on the missed awake at once, inside setActive(), while start still waits
  // for a tick.
  parent.setActive(true);
  EXPECT_EQ(takeJournal(), (Lines{"C:awake", "C:onEnable"}));
  // No tick has passed since awake, so start is still pending here. It must survive the disable
  // and come after the next onEnable, while awake isn't repeated.
  parent.setActive(false);
  EXPECT_EQ(takeJournal(), (Lines{"C:onDisable"}));
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  parent.setActive(true);
  world.tick(0.016);
  EXPECT_EQ(takeJournal(), (Lines{"C:onEnable", "C:start", "C:update", "C:lateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateAndStartsWhenEnabled) {
  GameObject& o = world.createObject("A");
  auto& rec = o.addComponent<Recorder>();
  // Disabled before its first tick, the component has had awake but not start. The tick below must
  // neither start nor update it, and enabling it later must not lose the start.
  rec.setEnabled(false);
  world.tick(0.016);
  EXPECT_EQ(takeJournal(), (Lines{"A:awake", "A:onEnable", "A:onDisable"}));
  rec.setEnabled(true);
  world.tick(0.016);
  EXPECT_EQ(takeJournal(), (Lines{"A:onEnable", "A:start", "A:update", "A:lateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredButHandlesDieAtOnce) {
  GameObject& o = world.createObject("A");
  GameObject& child = world.createObject("B", &o);
  auto& rec = child.addComponent<Recorder>();
  world.tick(0.016);
  takeJournal();
  Ref<GameObject> ref(o);
  // This handle points to a component on the child, so its death shows that destroying the parent
  // reaches the whole subtree at once, not just the object passed in.
  Ref<Recorder> recRef(rec);
  world.destroy(o);
  world.destroy(o);  // twice: no effect
  EXPECT_FALSE(ref.alive());
  EXPECT_FALSE(recRef.alive());
  EXPECT_EQ(child.name(), "B") << "memory stays valid until the end of the frame";
  EXPECT_TRUE(takeJournal().empty());
  world.tick(0.016);
  EXPECT_EQ(takeJournal(), (Lines{"B:onDisable", "B:onDestroy"}));
  EXPECT_EQ(world.activeScene().objectCount(), 0u);
  // New objects reuse the freed slots; the old handles must stay dead.
  GameObject& reuse = world.createObject("C");
  reuse.addComponent<Recorder>();
  world.createObject("D").addComponent<Recorder>();
  EXPECT_FALSE(ref.alive());
  EXPECT_FALSE(recRef.alive());
  // A handle taken from the new object is alive, so the dead answers above are about the old
  // handles and not about empty slots.
  EXPECT_TRUE(Ref<GameObject>(reuse).alive());
}

TEST_F(LifecycleTest, DestroyChildThenParentInOneFrameFreesOnce) {
  GameObject& p = world.createObject("P");
  GameObject& c = world.createObject("C", &p);
  c.addComponent<Recorder>();
  takeJournal();
  // The child is queued twice, once by itself and once as part of its parent's tree. One onDisable
  // and onDestroy pair must come out of it.
  world.destroy(c);
  world.destroy(p);
  world.tick(0.016);
  EXPECT_EQ(takeJournal(), (Lines{"C:onDisable", "C:onDestroy"}));
  EXPECT_EQ(world.activeScene().objectCount(), 0u);
}

// Each destroyed object's onDestroy comes after those of all its descendants, however the tree
// goes: by destroying its root, or with its scene.
TEST_F(LifecycleTest, DestroyReachesChildrenBeforeTheirParentsInATree) {
  struct Case {
    const char* name;
    // Asks for the end of the tree; the callbacks come in the tick that follows the call.
    std::function<void(World&, GameObject& root)> end;
  };
  const Case cases[] = {
      {"root destroyed", [](World& w, GameObject& root) { w.destroy(root); }},
      {"scene unloaded", [](World& w, GameObject&) { w.switchScene("Next", 1, nullptr); }},
  };
  // child -> parent
  const std::vector<std::pair<std::string, std::string>> edges = {
      {"A", "Root"}, {"B", "Root"}, {"A1", "A"}, {"A2", "A"}, {"A2x", "A2"}, {"B1", "B"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    GameObject& root = w.createObject("Root");
    std::map<std::string, GameObject*> byName{{"Root", &root}};
    // Edges must list a parent's own entry before those of its children, as A2 stands before A2x.
    // Otherwise byName.at(parent) would throw, the parent not having been created yet.
    for (const auto& [child, parent] : edges)
      byName[child] = &w.createObject(child, byName.at(parent));
    // The map iterates by name, so recorders are added in the order A, A1, A2, A2x, B, B1, Root.
    // Neither that order nor its reverse puts every child before its parent, so a teardown that
    // just follows the order of adding fails here.
    for (auto& [name, object] : byName) object->addComponent<Recorder>();
    w.tick(0.016);
    takeJournal();
    c.end(w, root);
    w.tick(0.016);

    const Lines j = takeJournal();
    // Gives the line's index in the journal, or the journal's length if the line is missing.
    auto at = [&](const std::string& name) {
      return std::find(j.begin(), j.end(), name + ":onDestroy") - j.begin();
    };
    // This must hold before the order check means anything: a missing parent line counts as the
    // journal's length, so a child's line at any index would seem to come before it.
    for (auto& [name, object] : byName)
      EXPECT_LT(at(name), static_cast<long>(j.size())) << name << " got no onDestroy";
    for (const auto& [child, parent] : edges)
      EXPECT_LT(at(child), at(parent)) << child << " before its parent " << parent;
  }
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
  GameObject& o = world.createObject("A");
  auto& rec = o.addComponent<Recorder>();
  o.addComponent<Passive>();
  // The component vanishes from getComponent() at once, but leaves components() only with the
  // tick.
  world.destroy(rec);
  EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
  world.tick(0.016);
  EXPECT_EQ(o.components().size(), 1u);
  EXPECT_NE(o.getComponent<Passive>(), nullptr);
}

// Adds a recorder to a new object during its own update.
class Spawner : public Component {
  LR_COMPONENT(Spawner)
  void update() override {
    if (!spawned) world().createObject("Spawned").addComponent<Recorder>();
    spawned = true;
  }
  // Without this flag each tick would spawn another object, and the second tick's journal would
  // hold a new awake and onEnable.
  bool spawned = false;
  static void describe(TypeBuilder<Spawner>&) {}
};

TEST_F(LifecycleTest, ComponentsAddedDuringUpdateJoinNextFrame) {
  world.createObject("S").addComponent<Spawner>();
  world.tick(0.016);
  // awake and onEnable run inside addComponent(), in the middle of the Spawner's update. Even
  // lateUpdate, which comes later in the same frame, waits for the next tick.
  EXPECT_EQ(takeJournal(), (Lines{"Spawned:awake", "Spawned:onEnable"}));
  world.tick(0.016);
  EXPECT_EQ(takeJournal(), (Lines{"Spawned:start", "Spawned:update", "Spawned:lateUpdate"}));
}

TEST_F(LifecycleTest, SceneSwitchDestroysAllButSurvivors) {
  GameObject& keep = world.createObject("Keep");
  keep.addComponent<Recorder>();
  world.dontDestroyOnLoad(keep);
  GameObject& gone = world.createObject("Gone");
  gone.addComponent<Recorder>();
  Ref<GameObject> keepRef(keep), goneRef(gone);
  takeJournal();
  bool built = false;
  // The callback fills the new scene and runs during the tick below, not inside switchScene(), so
  // what it captures by reference must still exist then.
  world.switchScene("Next", 3, [&](Scene& s) {
    built = true;
    // Objects made for a build get no callbacks while being built. The test never calls awaken(),
    // so the Fresh:awake found below comes from the switch itself.
    world.createObjectForBuild("Fresh", nullptr, &s).addComponent<Recorder>();
  });
  EXPECT_TRUE(goneRef.alive()) << "the switch waits for the end of the frame";
  world.tick(0.016);
  EXPECT_TRUE(built);
  EXPECT_TRUE(keepRef.alive());
  EXPECT_FALSE(goneRef.alive());
  EXPECT_EQ(world.activeScene().name(), "Next");
  EXPECT_EQ(world.activeScene().buildIndex(), 3);
  const Lines j = takeJournal();
  EXPECT_NE(std::find(j.begin(), j.end(), "Gone:onDestroy"), j.end());
  EXPECT_NE(std::find(j.begin(), j.end(), "Fresh:awake"), j.end());
  EXPECT_EQ(std::find(j.begin(), j.end(), "Keep:onDestroy"), j.end());
}

TEST_F(LifecycleTest, FindByNamePathTagAndType) {
  GameObject& canvas = world.createObject("Canvas");
  GameObject& panel = world.createObject("Panel", &canvas);
  GameObject& button = world.createObject("Button", &panel);
  button.setTag("GameController");
  button.addComponent<Passive>();
  GameObject& hidden = world.createObject("Hidden", &canvas);
  hidden.setActive(false);
  hidden.addComponent<Recorder>();

  // A bare name matches at any depth. A name with slashes is a path, starting at a root object for
  // the world and at the object's children for GameObject::find().
  EXPECT_EQ(world.find("Button"), &button);
  EXPECT_EQ(world.find("Canvas/Panel/Button"), &button);
  EXPECT_EQ(canvas.find("Panel/Button"), &button);
  EXPECT_EQ(world.find("Canvas/Nope"), nullptr);
  EXPECT_EQ(world.find("Hidden"), nullptr) << "find sees active objects only";
  EXPECT_EQ(world.findWithTag("GameController"), &button);
  EXPECT_EQ(world.findObjectOfType<Passive>(), button.getComponent<Passive>());
  EXPECT_EQ(world.findObjectOfType<Recorder>(), nullptr);
  // The argument true lets the search see components on inactive objects, such as the one on
  // Hidden.
  EXPECT_NE(world.findObjectOfType<Recorder>(true), nullptr);
  EXPECT_EQ(button.path(), "Canvas/Panel/Button");
  // The search begins at the object itself, so Button's own component is found before any parent
  // is asked.
  EXPECT_EQ(button.getComponentInParent<Passive>(), button.getComponent<Passive>());
}

TEST_F(LifecycleTest, LayersOutsideRangeAreRefused) {
  LogCapture log;
  GameObject& o = world.createObject("A");
  o.setLayer(10);
  // A refused layer is logged, one line per call, and leaves the old value in place instead of
  // being clamped.
  o.setLayer(32);
  o.setLayer(-1);
  EXPECT_EQ(o.layer(), 10);
  EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(LifecycleTest, ReparentingKeepsWorldPoseAndRejectsCycles) {
  LogCapture log;
  GameObject& a = world.createObject("A");
  GameObject& b = world.createObject("B");
  a.transform().setPosition({10, 0, 0});
  a.transform().setRotation(Quat::euler(0, 90, 0));
  b.transform().setPosition({10, 0, 5});
  b.setParent(&a);
  // The world offset from A to B is (0, 0, 5). Undoing A's 90 degree turn about y makes it (-5, 0,
  // 0) in A's space, while B's world position stays as it was.
  const Vec3 local = b.transform().localPosition();
  EXPECT_NEAR(local.x, -5, 1e-4);
  EXPECT_NEAR(local.z, 0, 1e-4);
  EXPECT_NEAR(b.transform().position().z, 5, 1e-4);
  // B is already a child of A, so this would close a loop. The call logs an error and A remains a
  // root.
  a.setParent(&b);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_TRUE(log.contains(LogLevel::Error, "descendant"));
}

}  // namespace
}  // namespace lr::test
