// Scene start of the level controller: which level's objects stay, the spawn hand-over, the
// objective chain, the clock of untimed levels, authoring gaps and the level-start event.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/ZKR_GameController.h"
#include "core/ZKR_SaveLoad.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "tests/core/level_controller_fixture.h"

namespace core_test {
namespace {

using LevelSetUp = LevelControllerTest;

TEST_F(LevelSetUp, KeepsOnlyTheChosenLevelAndSpawnsAtItsPoint) {
  // CurrentLevel counts from 1, while the fixture's level list and the spawn's LevelNo count from
  // 0: level 3 is level[2] here and LevelNo 2 below.
  GameManager::Instance().CurrentLevel = 3;
  buildScene(15, [](int) { return 1; });
  // The pose is copied before the start, so the comparison uses the authored values and not
  // anything the start may have changed.
  const lr::Vec3 spawnAt = level[2].spawn->transform().position();
  const lr::Quat facing = level[2].spawn->transform().rotation();
  frame();  // start; the other levels go at the end of the frame

  for (int n = 1; n <= 15; ++n) {
    lr::GameObject* found = world_.find("Level" + std::to_string(n));
    if (n == 3) {
      ASSERT_NE(found, nullptr);
      EXPECT_TRUE(found->activeSelf());
    } else {
      EXPECT_EQ(found, nullptr) << "level " << n << " should be destroyed";
    }
  }
  // One spawn for fifteen levels: the levels that are dropped must not announce theirs.
  ASSERT_EQ(spawns().size(), 1u);
  EXPECT_EQ(spawns()[0].LevelNo, 2);
  EXPECT_EQ(spawns()[0].position, spawnAt);
  EXPECT_EQ(spawns()[0].rotation, facing);
  // The handler behind the hook keeps the pose.
  ASSERT_TRUE(GameplayHandler::Instance.alive());
  EXPECT_EQ(GameplayHandler::Instance->SpwanPos, spawnAt);
  EXPECT_EQ(GameplayHandler::Instance->SpwanRotation, facing);
  EXPECT_EQ(controller->currentLevel, 3);
  EXPECT_EQ(GameManager::Instance().Objectives, 1);
}

TEST_F(LevelSetUp, ResetsStatusTimeScaleDialogsAndListener) {
  // Status, time scale and listener are put in the state a lost and paused game would leave
  // behind. The start has to undo all three, or the new level would begin frozen, silent and
  // already lost.
  GameManager::Instance().GameStatus = GameManager::kLoose;
  world_.setTimeScale(0);
  lr::AudioListener::setPause(true);
  startSingleLevel(1);

  EXPECT_EQ(GameManager::Instance().GameStatus, "");
  EXPECT_EQ(world_.timeScale(), 1.0f);
  EXPECT_FALSE(lr::AudioListener::pause());
  const Game_Dialogues& d = controller->Game_Elements;
  for (const auto* dialog : {&d.LevelComplete, &d.FinalComplete, &d.LevelFailed, &d.GameExit,
                             &d.LoadingScreen, &d.PauseMenu, &d.HelpScreen}) {
    EXPECT_FALSE(shown(*dialog)) << (*dialog)->name();
  }
}

// Notes every ObjectiveOpened signal: the objective's index and its finish point's name.
class ObjectiveLog : public lr::Component {
  LR_COMPONENT(ObjectiveLog)
 public:
  std::vector<std::pair<int, std::string>> opened;
  // Subscribes in awake so that a listener created before the controller starts also hears the
  // first objective, which opens during the scene start.
  void awake() override {
    world().context().subscribe<ObjectiveOpened>(*this, [this](const ObjectiveOpened& o) {
      // A signal without a finish point is noted with an empty name, which is how the closing
      // signal {-1, ""} appears in the list.
      opened.emplace_back(o.Index, o.FinishPoint ? o.FinishPoint->name() : "");
    });
  }
  static void describe(lr::TypeBuilder<ObjectiveLog>&) {}
};

TEST_F(LevelSetUp, ThreeObjectivesOpenAndCloseInOrder) {
  // Has to exist before startSingleLevel(), or the signal for objective 0 would be missed and the
  // counts below would be one short.
  auto& signals = world_.createObject("Listener").addComponent<ObjectiveLog>();
  startSingleLevel(3);
  struct Step {
    std::vector<bool> visible;
    std::string instruction;
    int finishCount;
    std::pair<int, std::string> signal;  // the last ObjectiveOpened
  };
  // Before any completion, then after each of the three.
  const std::vector<Step> steps = {
      {{true, false, false}, "L1 goal 1", 1, {0, "Finish0"}},
      {{false, true, false}, "L1 goal 2", 2, {1, "Finish1"}},
      {{false, false, true}, "L1 goal 3", 3, {2, "Finish2"}},
      {{false, false, false}, "L1 goal 3", 3, {-1, ""}},
  };
  // Round i checks the state after i completions, so round 0 looks at the bare start. The last
  // round expects all points closed while the instruction and FinishCount stay at the third
  // objective.
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("after " + std::to_string(i) + " completions");
    if (i > 0) GameManager::Instance().TaskComplete();
    EXPECT_EQ(finishShown(1), steps[i].visible);
    EXPECT_EQ(instruction(), steps[i].instruction);
    EXPECT_EQ(controller->FinishCount, steps[i].finishCount);
    // Three objectives give four signals: indices 0, 1 and 2 as they open, then -1 once none is
    // left.
    ASSERT_EQ(signals.opened.size(), i + 1) << "one signal per opening";
    EXPECT_EQ(signals.opened.back(), steps[i].signal);
  }
  // Objectives counts what is still to be done: it starts at the number of objectives and each
  // completion takes one off.
  EXPECT_EQ(GameManager::Instance().Objectives, 0);
}

TEST_F(LevelSetUp, ObjectiveWithoutFinishPointStillGetsItsInstruction) {
  // The arguments are the number of objectives, the level time (0 for untimed) and a callback that
  // edits the controller before it starts.
  startSingleLevel(2, 0, [](ZKR_GameController& c) {
    c.Levels[0].Objectives[1].FinishPoint = nullptr;
    c.Levels[0].Objectives[1].Instruction = "Destroy the convoy";
  });
  GameManager::Instance().TaskComplete();
  EXPECT_EQ(instruction(), "Destroy the convoy");
  EXPECT_EQ(controller->FinishCount, 2);
  EXPECT_FALSE(level[0].finish[0]->activeSelf());  // the previous objective's point closed
}

// The level records are shared by every mode; an objective whose goal depends on the mode's
// player carries that mode's own words. Modes without an entry, and a mode whose entry is left
// empty, read the shared words; the next objective, without entries, reads its own in any mode.
struct ModeWordsCase {
  int mode;
  std::string first;
};

// GoogleTest finds this overload by name and uses it to print the parameter; without it a failure
// would show the struct as raw bytes.
void PrintTo(const ModeWordsCase& c, std::ostream* os) { *os << "mode " << c.mode; }

class ModeWords : public LevelControllerTest,
                  public ::testing::WithParamInterface<ModeWordsCase> {};

TEST_P(ModeWords, ShowTheModesOwnWordsWhereItHasThem) {
  // Set before the start, since the first objective's words are chosen while the scene starts.
  save().ModeNo = GetParam().mode;
  startSingleLevel(2, 0, [](ZKR_GameController& c) {
    Objectives_Info& first = c.Levels[0].Objectives[0];
    first.Instruction = "Land the plane";
    // The entries are out of order on purpose of the check: mode 1 stands last, at index 2, and
    // must still be found by its number and not by its position.
    first.ModeInstructions = {{3, "Sail the boat"}, {5, ""}, {1, "Fly the other plane"}};
  });
  EXPECT_EQ(instruction(), GetParam().first);
  GameManager::Instance().TaskComplete();
  EXPECT_EQ(instruction(), "L1 goal 2");
}

// The last argument names the cases mode0, mode1 and so on. GoogleTest needs these names to be
// unique, so a second case for the same mode would need a different naming.
INSTANTIATE_TEST_SUITE_P(LevelSetUp, ModeWords,
                         ::testing::Values(ModeWordsCase{0, "Land the plane"},
                                           ModeWordsCase{1, "Fly the other plane"},
                                           ModeWordsCase{3, "Sail the boat"},
                                           ModeWordsCase{4, "Land the plane"},
                                           ModeWordsCase{5, "Land the plane"}),
                         [](const auto& info) { return "mode" + std::to_string(info.param.mode); });

TEST_F(LevelSetUp, ItemsAreMovedToTheirSpawnPoints) {
  lr::GameObject* item = nullptr;
  lr::GameObject* spot = nullptr;
  // The crate and its spot are made inside the callback because level[0].root exists only once the
  // scene is built, and the item list must be filled before the start moves the items.
  startSingleLevel(1, 0, [&](ZKR_GameController& c) {
    item = &world_.createObject("Crate", level[0].root);
    spot = &world_.createObject("CrateSpot", level[0].root);
    spot->transform().setPositionAndRotation({4, 5, 6}, lr::Quat::euler({0, 90, 0}));
    c.Levels[0].Items.push_back({item, spot});
  });
  EXPECT_EQ(item->transform().position(), (lr::Vec3{4, 5, 6}));
  EXPECT_EQ(item->transform().rotation(), spot->transform().rotation());
}

TEST_F(LevelSetUp, UntimedLevelHidesTheClockAndNeverTicks) {
  startSingleLevel(1);
  // A marker no clock would write: if a tick ran during the 30 s, it would replace the dashes.
  controller->Game_Elements.Timer_txt->setText("--:--");
  advance(30);
  EXPECT_FALSE(shown(controller->Game_Elements.Timer));
  EXPECT_FALSE(controller->isInvoking("GameTimer"));
  EXPECT_EQ(clock(), "--:--");
  EXPECT_EQ(controller->LevelTime, 0.0f);
  EXPECT_EQ(GameManager::Instance().GameStatus, "");
}

TEST_F(LevelSetUp, TimedLevelShowsTheClockAtOnce) {
  startSingleLevel(1, 60);
  EXPECT_TRUE(shown(controller->Game_Elements.Timer));
  // The first tick has already run when the start returns, so 60 s reads 00:59.
  EXPECT_EQ(clock(), "00:59");
}

TEST_F(LevelSetUp, SfxObjectGetsItsOwnAudioSource) {
  startSingleLevel(1);
  ASSERT_TRUE(controller->FX_AudioSource.alive());
  // The reference is taken after the ASSERT above, which ends the test if the object was not made.
  lr::GameObject& fx = *controller->FX_AudioSource;
  EXPECT_EQ(fx.name(), "FX_AudioSource");
  EXPECT_EQ(fx.parent(), controller->AudioSource_Parent.get());
  EXPECT_EQ(fx.parent()->name(), "SFXController");
  EXPECT_EQ(fx.transform().position(), (lr::Vec3{1, 2, 3}));
  ASSERT_NE(fx.getComponent<lr::AudioSource>(), nullptr);
  EXPECT_EQ(fx.getComponent<lr::AudioSource>()->Priority, 128);
}

TEST_F(LevelSetUp, AuthoringGapsAreLogged) {
  startSingleLevel(2, 0, [](ZKR_GameController& c) {
    c.Levels[0].Objectives[1].Instruction = "";
    c.Levels[0].GiveReward = true;
  });
  // The log numbers levels and objectives from 1, so Objectives[1] of Levels[0] is reported as
  // Level->1 Objective->2. The text is matched as the controller logs it, spelling included, and
  // has to change together with it.
  EXPECT_TRUE(
      log_.contains(lr::LogLevel::Warning,
                    "Please write insctruction for Level->1 Objective->2 in the inspector !"));
  // The first objective kept its words, so the warning must be tied to the objective that lacks
  // them and not to the level.
  EXPECT_EQ(log_.count("Please write insctruction for Level->1 Objective->1 in the inspector !"),
            0u);
  EXPECT_TRUE(
      log_.contains(lr::LogLevel::Error, "No Rewards have been defined in the inspector !"));
}

TEST_F(LevelSetUp, LevelWithoutObjectivesIsReportedAndWonByItsFirstCompletion) {
  startSingleLevel(0);
  // The same words are logged twice at different levels: as an error at the start and as a warning
  // on completion. The level in each check tells the two apart.
  EXPECT_TRUE(
      log_.contains(lr::LogLevel::Error, "No Objectives have been defined in the inspector !"));
  EXPECT_EQ(controller->FinishCount, 0);
  // Read before the completion, so the check measures the 500 coins paid whatever the starting
  // balance is.
  const int coins = save().Coins;
  GameManager::Instance().TaskComplete();
  EXPECT_EQ(GameManager::Instance().GameStatus, GameManager::kWin);
  EXPECT_TRUE(
      log_.contains(lr::LogLevel::Warning, "No Objectives have been defined in the inspector !"));
  EXPECT_EQ(save().Coins, coins + 500);
}

TEST_F(LevelSetUp, LevelStartEventFollowsTheMode) {
  struct Case {
    int mode;
    int levelNo;
    std::string expected;  // empty: no event
  };
  // Modes count from 0 and the story names from 1: mode 3 with level 15 gives
  // Story4_level_started_15. Modes 6 and -1 lie outside the six stories and must send nothing.
  const std::vector<Case> cases = {
      {0, 1, "Story1_level_started_1"},
      {1, 4, "Story2_level_started_4"},
      {2, 7, "Story3_level_started_7"},
      {3, 15, "Story4_level_started_15"},
      {4, 2, "Story5_level_started_2"},
      {5, 9, "Story6_level_started_9"},
      {6, 3, ""},
      {-1, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    lr::World world;  // each case a fresh game, the current world while it lives
    // Attached before the tick, because the event is sent while the controller starts.
    const std::vector<AnalyticsEvent>& events =
        test_support::AnalyticsRecorder::attach(world).events;
    SaveData::Instance = std::make_unique<SaveData>();
    save().ModeNo = c.mode;
    // Marks progress as loaded; otherwise the start would load the saved record and the ModeNo set
    // above could be lost.
    GameManager::Instance().Initialized = true;
    GameManager::Instance().CurrentLevel = c.levelNo;
    lr::GameObject& holder = world.createObject("GameController");
    holder.setTag("GameController");
    ZKR_GameController& controller = holder.addComponent<ZKR_GameController>();
    // Blank records are enough for this event, but there must be fifteen so that level 15 has one
    // at index 14.
    controller.Levels.resize(15);
    world.tick(kFrame);
    if (c.expected.empty()) {
      EXPECT_TRUE(events.empty());
    } else {
      EXPECT_EQ(events, (std::vector<AnalyticsEvent>{{c.expected, c.expected, "started"}}));
    }
  }
}

TEST_F(LevelSetUp, FirstSceneOfTheProcessLoadsProgress) {
  // These values go to the save file and the live record is then replaced, so finding them after
  // the start proves they came from the file. Saving has to come before the replacement.
  save().Coins = 1234;
  save().Mode3Level = 6;
  ZKR_SaveLoad::SaveProgress();
  // The fixture marks progress loaded; this test starts as a process does, with nothing loaded.
  GameManager::Instance().Initialized = false;
  SaveData::Instance = std::make_unique<SaveData>();

  startSingleLevel(1);
  // Once set, later scene starts keep the live record instead of loading again.
  EXPECT_TRUE(GameManager::Instance().Initialized);
  EXPECT_EQ(save().Coins, 1234);
  EXPECT_EQ(save().Mode3Level, 6);
  // The coin label shows the loaded amount, so it must be filled after the load.
  EXPECT_EQ(textOf(controller->Game_Elements.GameplayAmount), "1234");
}

}  // namespace
}  // namespace core_test
