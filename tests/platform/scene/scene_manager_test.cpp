/*
 * Drives a scene manager one frame at a time and checks when a requested scene becomes active,
 * what survives the switch and what a refused request leaves behind. A loader feeds a build list
 * source, the source feeds the manager, and the manager changes the world's active scene. A
 * request alone does not switch the scene: the world has to be ticked first. The healthy cases
 * share one fixture on the stored test assets, while the broken case writes its own assets folder.
 */
#include "platform/engine/scene_manager.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/scene/build_list.h"
#include "scene_test_support.h"

namespace lr::test {
namespace {

// Waits for a background load from an object that survives it.
class Waiter : public Component {
  LR_COMPONENT(Waiter)
  static void describe(TypeBuilder<Waiter>&) {}
  // One entry per finished wait: the scene active at that moment, then how the load ended.
  std::vector<std::string> seen;
  Routine WaitFor(std::shared_ptr<SceneLoadOperation> op) {
    co_await until(op);
    // The name is read after the routine resumes, so "First done" also shows that the new scene
    // was already active by then.
    seen.push_back(world().activeScene().name() + (op->failed() ? " failed" : " done"));
  }
};

// Members are built in declaration order, which the constructor relies on: the source takes the
// loader, and the manager takes the world and the source.
class SceneManagerTest : public ::testing::Test {
 protected:
  SceneManagerTest()
      : loader(testRegistry(), Resources(goodAssets())), source(loader), manager(world, source) {
    // The counters are a process-wide static, so counts from an earlier test would otherwise carry
    // over into this one.
    counters() = {};
  }
  void frames(int n) {
    // Fixed steps of 1/60 s make game time exact: frames(30) is half a second, whatever the
    // machine's speed.
    for (int i = 0; i < n; ++i) world.tick(1.0 / 60);
  }
  World world;
  SceneLoader loader;
  BuildListSource source;
  SceneManager manager;
};

TEST_F(SceneManagerTest, BuildListGivesNamesAndIndices) {
  EXPECT_TRUE(source.problems().empty());
  EXPECT_EQ(manager.sceneCount(), 2);
  EXPECT_EQ(source.sceneName(1), "Second");
  EXPECT_EQ(source.sceneIndex("First"), 0);
  // An unknown name gives -1, which cannot be confused with index 0, the first scene.
  EXPECT_EQ(source.sceneIndex("Nope"), -1);
  EXPECT_EQ(&SceneManager::current(), &manager);
}

TEST_F(SceneManagerTest, ImmediateLoadSwitchesAtTheEndOfTheFrame) {
  ASSERT_TRUE(manager.loadScene("First"));
  EXPECT_EQ(manager.activeSceneName(), "Untitled") << "not before the end of the frame";
  frames(1);
  EXPECT_EQ(manager.activeSceneName(), "First");
  EXPECT_EQ(manager.activeSceneIndex(), 0);
  ASSERT_NE(world.find("World/Goal"), nullptr);

  ASSERT_TRUE(manager.loadScene(1));
  frames(1);
  EXPECT_EQ(manager.activeSceneName(), "Second");
  EXPECT_EQ(manager.activeSceneIndex(), 1);
  // "World" is a root object of First, so finding it here would mean that the old scene was not
  // removed.
  EXPECT_EQ(world.find("World"), nullptr);
  EXPECT_NE(world.find("Menu"), nullptr);
}

TEST_F(SceneManagerTest, UnknownSceneIsRefusedAndTheRunningSceneStays) {
  ASSERT_TRUE(manager.loadScene("First"));
  frames(1);
  // Created after the good load, so it holds just the messages of the refused requests.
  LogCapture log;
  EXPECT_FALSE(manager.loadScene("Elsewhere"));
  // The list has two scenes, so the valid indices are 0 and 1.
  EXPECT_FALSE(manager.loadScene(7));
  auto op = manager.loadSceneAsync("Elsewhere");
  // A refused background load still returns an operation, already finished and failed, so a caller
  // can wait on it without a special case.
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  frames(2);
  EXPECT_EQ(manager.activeSceneName(), "First");
  EXPECT_TRUE(log.contains(LogLevel::Error, "Scene \"Elsewhere\" is not in the build list"));
}

TEST_F(SceneManagerTest, BackgroundLoadReportsProgressThenSwitches) {
  GameObject& keeper = world.createObject("Keeper");
  // The load destroys the old scene's objects, and a routine goes with its object; without this
  // the waiter would vanish before it could record anything.
  world.dontDestroyOnLoad(keeper);
  auto& waiter = keeper.addComponent<Waiter>();
  auto op = manager.loadSceneAsync("First");
  waiter.startRoutine(waiter.WaitFor(op));
  // Sampled before any tick, so entry i of both lists describes the state after i frames.
  std::vector<float> progress{op->progress()};
  std::vector<std::string> scene{manager.activeSceneName()};
  // The size limit allows at most 19 frames, so a load that never finishes fails the assertion
  // below instead of hanging the test.
  while (!op->isDone() && progress.size() < 20) {
    frames(1);
    progress.push_back(op->progress());
    scene.push_back(manager.activeSceneName());
  }
  ASSERT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed());
  // 0 at the request, rising while preparing, 0.9 for one frame, then 1 with the new scene.
  ASSERT_GE(progress.size(), 4u);
  EXPECT_EQ(progress.front(), 0.0f);
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
  EXPECT_FLOAT_EQ(progress[progress.size() - 2], 0.9f);
  EXPECT_EQ(progress.back(), 1.0f);
  // The last sample is left out, because that is the frame in which the switch happens.
  for (size_t i = 0; i + 1 < scene.size(); ++i) EXPECT_EQ(scene[i], "Untitled") << i;
  EXPECT_EQ(scene.back(), "First");
  // One more frame lets the waiting routine resume after the operation has finished.
  frames(1);
  EXPECT_EQ(waiter.seen, (std::vector<std::string>{"First done"}));
}

TEST_F(SceneManagerTest, SurvivorsStayAndEverythingElseGoes) {
  ASSERT_TRUE(manager.loadScene("First"));
  frames(1);
  GameObject& keeper = world.createObject("Keeper");
  world.createObject("Child", &keeper);
  world.dontDestroyOnLoad(keeper);
  // Handles instead of plain pointers: alive() can still be asked after the load has destroyed the
  // object.
  Ref<GameObject> goal(world.find("World/Goal"));
  Ref<GameObject> keep(keeper);
  ASSERT_TRUE(goal.alive());
  ASSERT_TRUE(manager.loadScene("Second"));
  frames(1);
  EXPECT_FALSE(goal.alive());
  ASSERT_TRUE(keep.alive());
  // Only the parent was marked, so this shows that a marked object keeps its children and their
  // parent link.
  EXPECT_EQ(world.find("Keeper/Child")->parent(), keep.get());
  ASSERT_TRUE(manager.loadScene("First"));
  frames(1);
  EXPECT_TRUE(keep.alive()) << "survives every load";
}

TEST_F(SceneManagerTest, UnloadCancelsTimedCallsAndRoutines) {
  ASSERT_TRUE(manager.loadScene("Second"));
  // Half a second, enough for several 0.1 s periods of the Ticker component, whose counts must be
  // above zero for the later comparison to mean anything.
  frames(30);
  const int ticks = counters().ticks;
  const int steps = counters().routineSteps;
  EXPECT_GT(ticks, 0);
  EXPECT_GT(steps, 0);
  EXPECT_GT(world.scheduler().pendingCount(), 0u);
  EXPECT_GT(world.routines().count(), 0u);
  ASSERT_TRUE(manager.loadScene("First"));
  frames(1);
  EXPECT_EQ(world.scheduler().pendingCount(), 0u);
  EXPECT_EQ(world.routines().count(), 0u);
  // A further second is about ten periods, so a call or routine left over from Second would raise
  // the counts.
  frames(60);
  EXPECT_EQ(counters().ticks, ticks);
  EXPECT_EQ(counters().routineSteps, steps);
}

TEST_F(SceneManagerTest, LaterLoadSupersedesABackgroundLoad) {
  auto op = manager.loadSceneAsync("First");
  frames(1);
  ASSERT_TRUE(manager.loadScene("Second"));
  // No tick lies between the new request and this check: the older operation is failed inside
  // loadScene, so its waiters are not left hanging.
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  // Extra frames give the abandoned load time to show up if it were still running.
  frames(5);
  EXPECT_EQ(manager.activeSceneName(), "Second");
}

class BrokenSceneTest : public ::testing::Test {
 protected:
  BrokenSceneTest() {
    // "Missing" is listed but has no file, so it passes the name lookup and fails later, when its
    // content is needed.
    assets.write("scenes/build_list.json", R"({"scenes": ["Good", "Broken", "Missing"]})");
    assets.write("scenes/Good.json", R"({"objects": [{"name": "Stay"}]})");
    assets.write("scenes/Broken.json", "{\"objects\": [\n  {\"name\": \"X\"\n]}");
  }
  ScratchAssets assets;
};

TEST_F(BrokenSceneTest, ABrokenSceneDoesNotReplaceTheRunningOne) {
  World world;
  SceneLoader loader(testRegistry(), Resources(assets.root()));
  BuildListSource source(loader);
  SceneManager manager(world, source);
  ASSERT_TRUE(manager.loadScene("Good"));
  world.tick(0.016);
  LogCapture log;
  // An immediate load reads the file during the call, so a syntax error is known at once and no
  // switch is queued.
  EXPECT_FALSE(manager.loadScene("Broken"));
  EXPECT_TRUE(log.contains(
      LogLevel::Error, "Scene \"Broken\" not loaded: scenes/Broken.json:3:1: JSON syntax error"));
  auto op = manager.loadSceneAsync("Missing");
  for (int i = 0; i < 5 && !op->isDone(); ++i) world.tick(0.016);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  // The failed loads get three more frames in which a wrong switch would become visible.
  for (int i = 0; i < 3; ++i) world.tick(0.016);
  EXPECT_EQ(manager.activeSceneName(), "Good");
  EXPECT_NE(world.find("Stay"), nullptr);
}

}  // namespace
}  // namespace lr::test
