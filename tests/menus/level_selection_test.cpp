/*
 * Drives the level selection screen through simulated frames and checks what it shows, saves,
 * reports and loads. In the first and larger part a test fills the live SaveData record, builds
 * the screen in code, adjusts its public fields and ticks once, which runs the screen's start;
 * after that it calls the screen's methods or clicks buttons. The order matters because the start
 * reads the record and the fields, so values meant for it have to be in place before the first
 * tick. Results are read back from the objects, the live record, the record saved on disk, the
 * settings and the recorders. The last group loads the authored JSON scene instead and works it
 * through its real buttons and bindings.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "gameplay/GameplayComponents.h"
#include "level_selection_fixture.h"
#include "menus/register.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/resources.h"
#include "platform/scene/scene_loader.h"
#include "services/ServicesComponents.h"

namespace menus_test {
namespace {

// ---- unlock rules -------------------------------------------------------------------------

struct UnlockCase {
  std::string name;
  // Edits the live record before the screen exists, so the start already sees this progress.
  std::function<void(SaveData&)> progress;
  // Copied to the screen's Locked field. When false, the progress counters are ignored and
  // playableLevels alone decides which buttons open.
  bool locked;
  // Upper limit on open buttons in both locked and unlocked screens; the start also copies it to
  // GameManager's totalLevelsCount.
  int playableLevels;
  // Counts from zero: 0 is the first mode, which has no entry in openModes, and 1 to 5 are Mode2
  // to Mode6. The value 6 is used on purpose as the first number out of range.
  int mode;           // chosen with SelectMode
  int openButtons;    // buttons 1..openButtons open, the rest closed
  bool openModes[5];  // Mode2..Mode6 open at start
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name on failure;
// without it the struct would be dumped as raw bytes.
void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }

class UnlockTest : public LevelSelectionTest, public ::testing::WithParamInterface<UnlockCase> {};

// Checks the two results of progress separately: the mode buttons right after the start, then the
// level grid after SelectMode. SelectMode is called directly, so a mode's levels can be checked
// even while its own button is closed.
TEST_P(UnlockTest, ButtonsAndModesFollowProgress) {
  const UnlockCase& c = GetParam();
  c.progress(save());
  ZKR_LevelSelection& s = buildScreen();
  // buildScreen sets Locked to true, so the case's values have to be written after it and before
  // the tick that runs the start.
  s.Locked = c.locked;
  s.PlayableLevels = c.playableLevels;
  tick();
  EXPECT_EQ(GameManager::Instance().totalLevelsCount, c.playableLevels);

  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE("Mode" + std::to_string(k + 1));
    // modeButton counts from 1 and skips the first mode, so k = 1 is Mode2 and pairs with
    // openModes[0], while k = 5 is Mode6 and pairs with openModes[4].
    lr::Button& b = *s.modeButton(k);
    EXPECT_EQ(b.interactable(), c.openModes[k - 1]);
    EXPECT_EQ(overlayShown(b), !c.openModes[k - 1]);
  }

  s.SelectMode(c.mode);
  ASSERT_EQ(s.LevelButtons.size(), 15u);
  for (size_t i = 0; i < s.LevelButtons.size(); ++i) {
    SCOPED_TRACE("button at " + std::to_string(i));
    lr::Button& b = *s.LevelButtons[i];
    // Buttons open as a run from the front. With openButtons = 7, indexes 0 to 6 are open and
    // labelled "1" to "7", and index 7 onwards is closed with an empty label.
    const bool open = static_cast<int>(i) < c.openButtons;
    EXPECT_EQ(b.interactable(), open);
    EXPECT_EQ(label(b), open ? std::to_string(i + 1) : "");
    // Only the progress rules show the first child; without them it stays as authored.
    EXPECT_EQ(overlayShown(b), c.locked && open);
  }
}

// The cases sit on the edges of the rules. A counter of 16 is past the fifteenth level, so it
// opens all 15 buttons and the next mode. A counter of 14 with 10 playable levels opens 10 buttons
// but leaves Mode2 closed, so passing the playable limit does not finish a mode. Case names become
// part of the test names, so they must be unique and contain only letters and digits.
INSTANTIATE_TEST_SUITE_P(LevelSelection, UnlockTest,
                         ::testing::Values(UnlockCase{"FreshProgressOpensLevelOneOnly",
                                                      [](SaveData&) {},
                                                      true,
                                                      15,
                                                      0,
                                                      1,
                                                      {false, false, false, false, false}},
                                           UnlockCase{"FinishedModeOneOpensAllAndModeTwo",
                                                      [](SaveData& d) { d.Level = 16; },
                                                      true,
                                                      15,
                                                      0,
                                                      15,
                                                      {true, false, false, false, false}},
                                           UnlockCase{"ModeTwoAtFifteenKeepsModeThreeClosed",
                                                      [](SaveData& d) {
                                                        // Despite its name, the flag set to true means the
                                                        // mode is open; Mode2's button is expected to be
                                                        // interactable here.
                                                        d.Mode2Lock = true;
                                                        // At 15 the last level of the mode is open but not
                                                        // yet finished, so the fifteen buttons open while
                                                        // Mode3 stays closed.
                                                        d.Mode2Level = 15;
                                                      },
                                                      true,
                                                      15,
                                                      1,
                                                      15,
                                                      {true, false, false, false, false}},
                                           UnlockCase{"ModeTwoAtSixteenOpensModeThree",
                                                      [](SaveData& d) {
                                                        d.Mode2Lock = true;
                                                        // One more than in the case above: 16 means level 15
                                                        // is finished. Mode3 opens from the counter alone,
                                                        // as Mode3Lock is left unset.
                                                        d.Mode2Level = 16;
                                                      },
                                                      true,
                                                      15,
                                                      1,
                                                      15,
                                                      {true, true, false, false, false}},
                                           UnlockCase{"CounterAbovePlayableLevelsOpensOnlyPlayable",
                                                      [](SaveData& d) { d.Level = 14; },
                                                      true,
                                                      10,
                                                      0,
                                                      10,
                                                      {false, false, false, false, false}},
                                           UnlockCase{"CounterInsideMode",
                                                      [](SaveData& d) { d.Mode5Level = 7; },
                                                      true,
                                                      15,
                                                      4,
                                                      7,
                                                      {false, false, false, false, false}},
                                           UnlockCase{"BoughtFlagOpensItsModeOnly",
                                                      [](SaveData& d) { d.Mode4Lock = true; },
                                                      true,
                                                      15,
                                                      3,
                                                      1,
                                                      {false, false, true, false, false}},
                                           UnlockCase{"ModeNumberOutsideRangeOpensNothing",
                                                      [](SaveData&) {},
                                                      true,
                                                      15,
                                                      6,
                                                      0,
                                                      {false, false, false, false, false}},
                                           UnlockCase{"UnlockedScreenOpensEveryPlayableLevel",
                                                      [](SaveData&) {},
                                                      false,
                                                      15,
                                                      2,
                                                      15,
                                                      {false, false, false, false, false}},
                                           UnlockCase{"UnlockedScreenStillStopsAtPlayableLevels",
                                                      [](SaveData&) {},
                                                      false,
                                                      12,
                                                      5,
                                                      12,
                                                      {false, false, false, false, false}}),
                         [](const auto& info) { return info.param.name; });

// The modes share one set of level buttons, so SelectMode has to redo the interactable state and
// the label on a switch. The first child is different: opening a level shows it, but closing the
// level does not hide it again.
TEST_F(LevelSelectionTest, ClosedButtonsKeepAFirstChildShownEarlier) {
  save().Level = 5;
  save().Mode2Lock = true;
  ZKR_LevelSelection& s = buildScreen();
  tick();
  s.SelectMode(0);
  ASSERT_TRUE(overlayShown(*s.LevelButtons[4]));
  s.SelectMode(1);  // counter 1: button 5 closes, its first child stays
  EXPECT_FALSE(s.LevelButtons[4]->interactable());
  EXPECT_EQ(label(*s.LevelButtons[4]), "");
  EXPECT_TRUE(overlayShown(*s.LevelButtons[4]));
}

// ---- the start -----------------------------------------------------------------------------

TEST_F(LevelSelectionTest, StartResetsTheScreenLogsAndReports) {
  save().Level = 3;
  // A paused game can lead to this screen, so time and sound are stopped here to show that the
  // start sets both running. The first tick must run the start even at time scale 0.
  world_.setTimeScale(0);
  lr::AudioListener::setPause(true);
  ZKR_LevelSelection& s = buildScreen();
  EXPECT_EQ(ZKR_LevelSelection::instance.get(), &s);  // set at creation, before the start
  tick();
  EXPECT_EQ(world_.timeScale(), 1.0f);
  EXPECT_FALSE(lr::AudioListener::pause());
  EXPECT_FALSE(s.LoadingScreen->activeSelf());
  EXPECT_EQ(s.FillBar->fillAmount(), 0.0f);
  EXPECT_EQ(log_.count("Level=3"), 1u);
  EXPECT_EQ(events_,
            (std::vector<Event>{{"Level Selection", "level_selection_started", "started"}}));
}

// Covers the one start that reads progress from disk, which happens while GameManager's
// Initialized is false.
TEST_F(LevelSelectionTest, FirstScreenOfAProcessLoadsProgressOnce) {
  SaveData stored;
  stored.Coins = 777;
  *SaveData::Instance = stored;
  // SaveProgress writes whatever SaveData::Instance holds, so the 777 coins have to be in the live
  // record before this call.
  ZKR_SaveLoad::SaveProgress();

  // The fixture sets this flag to true; clearing it makes the coming start behave as the first one
  // in a process.
  GameManager::Instance().Initialized = false;
  // A fresh record with no coins replaces the one just saved, so 777 can come back only by being
  // loaded.
  SaveData::Instance = std::make_unique<SaveData>();
  ZKR_LevelSelection& s = buildScreen();
  tick();
  EXPECT_TRUE(GameManager::Instance().Initialized);
  EXPECT_EQ(save().Coins, 777);
  EXPECT_EQ(s.Amount->text(), "777");
}

// The saved and the live balance differ on purpose, 777 against 5. A start that loaded again would
// bring back 777 and lose progress not yet saved.
TEST_F(LevelSelectionTest, LaterScreensKeepTheLiveRecord) {
  SaveData stored;
  stored.Coins = 777;
  *SaveData::Instance = stored;
  ZKR_SaveLoad::SaveProgress();
  save().Coins = 5;  // changed in memory since; already loaded in this process

  buildScreen();
  tick();
  EXPECT_EQ(save().Coins, 5);
}

TEST_F(LevelSelectionTest, BalanceFollowsTheRecordEveryFrame) {
  ZKR_LevelSelection& s = buildScreen();
  tick();
  EXPECT_EQ(s.Amount->text(), "0");
  // The field is written directly with no notification, so the label can change only because the
  // screen reads the record again during a frame.
  save().Coins = 1234;
  tick();
  EXPECT_EQ(s.Amount->text(), "1234");
}

// ---- collecting and numbering the level buttons ------------------------------------------

TEST_F(LevelSelectionTest, SortedPositionDecidesTheLevelNotTheName) {
  // Hierarchy order differs from the numeric order, and names are not positions.
  ZKR_LevelSelection& s = buildScreen({"30", "10", "50", "20", "40", "100"});
  tick();
  ASSERT_EQ(s.LevelButtons.size(), 6u);
  std::vector<std::string> order;
  for (const auto& b : s.LevelButtons) order.push_back(b->gameObject().name());
  // The names are compared as numbers. Compared as text, "100" would come before "20".
  EXPECT_EQ(order, (std::vector<std::string>{"10", "20", "30", "40", "50", "100"}));

  // SelectMode reads Locked when it is called, so changing it after the start still works. It
  // opens the six buttons without any progress in the record.
  s.Locked = false;
  s.SelectMode(0);
  EXPECT_EQ(label(*s.LevelButtons[4]), "5");
  // Index 4 is the button named "50". Its click must start level 5, from its position plus one,
  // and not level 50.
  ASSERT_TRUE(s.LevelButtons[4]->click());
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 5);
  EXPECT_TRUE(s.LoadingScreen->activeSelf());
  EXPECT_EQ(backend_.startsOf(s.ButtonClick->clip()->name()), 1);
}

TEST_F(LevelSelectionTest, EqualNamesKeepHierarchyOrder) {
  // Enough buttons that an unstable sort would show.
  std::vector<std::string> names;
  // Gives the names 9 down to 0 four times over. The name "9", for example, lands at hierarchy
  // positions 0, 10, 20 and 30, and those four must keep that order after sorting.
  for (int i = 0; i < 40; ++i) names.push_back(std::to_string(9 - i % 10));
  ZKR_LevelSelection& s = buildScreen(names);
  tick();
  ASSERT_EQ(s.LevelButtons.size(), 40u);
  for (size_t i = 1; i < s.LevelButtons.size(); ++i) {
    const lr::GameObject& a = s.LevelButtons[i - 1]->gameObject();
    const lr::GameObject& b = s.LevelButtons[i]->gameObject();
    ASSERT_LE(std::stoi(a.name()), std::stoi(b.name()));
    if (a.name() == b.name()) {
      // The buttons are all direct children of the one panel, so their sibling index is their
      // hierarchy order.
      EXPECT_LT(a.siblingIndex(), b.siblingIndex()) << a.name();
    }
  }
}

TEST_F(LevelSelectionTest, InactiveButtonsAreNotCollected) {
  ZKR_LevelSelection& s = buildScreen({"1", "2", "3", "4", "5"});
  s.LevelsPanel->child(1)->setActive(false);  // "2" itself
  // A button is left out when it is inactive itself or when a parent is. This object covers the
  // second way, with a name that would otherwise sort last.
  lr::GameObject& hidden = world_.createObject("Hidden", s.LevelsPanel.get());
  hidden.setActive(false);
  addLevelButton(hidden, "6");  // active itself, under an inactive parent
  tick();
  std::vector<std::string> order;
  for (const auto& b : s.LevelButtons) order.push_back(b->gameObject().name());
  EXPECT_EQ(order, (std::vector<std::string>{"1", "3", "4", "5"}));

  s.Locked = false;
  s.SelectMode(0);
  ASSERT_TRUE(s.LevelButtons[1]->click());  // "3" is the second collected: level 2
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 2);
}

// The search for buttons starts at the panel object itself and not at its children.
TEST_F(LevelSelectionTest, ButtonsOnThePanelItselfCountFirst) {
  ZKR_LevelSelection& s = buildScreen({"2", "3"});
  // The name is the sort key, so the panel gets a number below its children's 2 and 3 to come
  // first.
  s.LevelsPanel->setName("1");
  s.LevelsPanel->addComponent<lr::Button>();
  tick();
  ASSERT_EQ(s.LevelButtons.size(), 3u);
  EXPECT_EQ(&s.LevelButtons[0]->gameObject(), s.LevelsPanel.get());
}

// With fresh progress only level 1 is open, so index 1 is the first closed button. Its click must
// be refused before any handler runs, leaving both the overlay and the chosen level alone.
TEST_F(LevelSelectionTest, ClosedLevelButtonsIgnoreClicks) {
  ZKR_LevelSelection& s = buildScreen();
  tick();
  s.SelectMode(0);
  EXPECT_FALSE(s.LevelButtons[1]->click());
  EXPECT_FALSE(s.LoadingScreen->activeSelf());
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 2);  // untouched initial value
}

// ---- choosing a mode -------------------------------------------------------------------------

TEST_F(LevelSelectionTest, SelectModeShowsGridStoresModeAndStoryPicture) {
  ZKR_LevelSelection& s = buildScreen();
  s.LevelsON->setActive(false);
  // Inactive buttons are not collected, and a hidden grid would make its children inactive. Moving
  // the panel out from under the grid keeps its buttons active for the start.
  s.LevelsPanel->setParent(nullptr);  // collected while the grid is hidden
  tick();
  s.SelectMode(3);
  EXPECT_TRUE(s.LevelsON->activeSelf());
  EXPECT_EQ(save().ModeNo, 3);
  // Read back from disk, so SelectMode has to save the choice itself; the test never calls
  // SaveProgress here.
  EXPECT_EQ(savedRecord().ModeNo, 3);
  ASSERT_NE(s.LoadingBG->sprite(), nullptr);
  // buildScreen fills Storyimages with "#102030" to "#102035", so index 3 is "#102033": the mode
  // number is used directly as the picture index.
  EXPECT_EQ(s.LoadingBG->sprite(), lr::Sprite::get("#102033"));
}

// ---- playing a level -----------------------------------------------------------------------

// Records the loading bar after every frame's updates.
class BarRecorder : public lr::Component {
  LR_COMPONENT(BarRecorder)
  static void describe(lr::TypeBuilder<BarRecorder>&) {}
  lr::Ref<lr::Image> bar;
  // Points at the screen's own async pointer instead of holding a copy, because async is still
  // null when the recorder is set up and is assigned later by PlayLevel.
  std::shared_ptr<lr::SceneLoadOperation>* op = nullptr;
  std::vector<std::pair<float, float>>* seen = nullptr;  // (load progress, fill)
  // Late updates run after the frame's updates, so the fill read here is the one the screen has
  // just set.
  void lateUpdate() override {
    // Frames before PlayLevel add nothing, since *op is still null. The bar is tested first: it
    // hangs under the same Canvas as the screen that owns the pointer behind op, so once that
    // Canvas is destroyed the check stops before reading it.
    if (bar.alive() && op && *op) seen->emplace_back((*op)->progress(), bar->fillAmount());
  }
};

TEST_F(LevelSelectionTest, PlayLevelLoadsNextSceneWithTheBarFollowing) {
  source_.stages = 4;
  ZKR_LevelSelection& s = buildScreen();
  std::vector<std::pair<float, float>> seen;
  BarRecorder& rec = world_.createObject("Recorder").addComponent<BarRecorder>();
  rec.bar = s.FillBar;
  rec.op = &s.async;
  rec.seen = &seen;
  tick();
  // Drops the event sent by the start, so the comparison below sees just what PlayLevel reports.
  events_.clear();

  s.PlayLevel(5);
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 5);
  EXPECT_TRUE(s.LoadingScreen->activeSelf());
  EXPECT_EQ(events_,
            (std::vector<Event>{{"level_selection_ended", "level_selection_ended", "ended"}}));
  ASSERT_NE(s.async, nullptr);
  EXPECT_EQ(s.async->sceneName(), "GamePlay");

  // The scene switch destroys the screen together with its async field; this second owner keeps
  // the operation readable afterwards.
  std::shared_ptr<lr::SceneLoadOperation> op = s.async;
  // The frame limit turns a load that never finishes into a failed assertion instead of an endless
  // loop.
  for (int frame = 0; frame < 10 && !sceneIs("GamePlay"); ++frame) tick();
  ASSERT_TRUE(sceneIs("GamePlay"));
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed());

  // Stages of 0.225 each up to 0.9, then the last frame before the switch shows a full bar.
  ASSERT_EQ(seen.size(), 5u);
  // With four stages, progress is finished stages / 4 * 0.9. After two stages that is 0.5 * 0.9 =
  // 0.45. After four it is 0.9, which the bar shows as 1.
  const float expected[] = {0, 0.225f, 0.45f, 0.675f, 1};
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_FLOAT_EQ(seen[i].second, expected[i]);
  }
  // The load itself still reports 0.9 in that last frame; the full bar is the screen's own
  // rounding up.
  EXPECT_FLOAT_EQ(seen.back().first, 0.9f);
}

TEST_F(LevelSelectionTest, BarReadsFullFromNineTenths) {
  ZKR_LevelSelection& s = buildScreen();
  tick();
  // An operation made by hand and put in async is not driven by the scene manager, so its progress
  // stays where the test sets it and no scene switch ends the test.
  s.async = std::make_shared<lr::SceneLoadOperation>("GamePlay");
  // Below 0.9 the fill equals the progress, with no stretching: 0.89 must give 0.89, whereas
  // dividing by 0.9 would give about 0.99. From 0.9 upwards the fill jumps to 1.
  const std::pair<float, float> cases[] = {
      {0.0f, 0.0f}, {0.3f, 0.3f}, {0.89f, 0.89f}, {0.9f, 1.0f}, {0.95f, 1.0f}};
  for (auto [progress, fill] : cases) {
    SCOPED_TRACE(progress);
    s.async->setProgress(progress);
    tick();
    EXPECT_FLOAT_EQ(s.FillBar->fillAmount(), fill);
  }
}

TEST_F(LevelSelectionTest, LoadingSequenceHoldsTheOverlayTwoSecondsFirst) {
  ZKR_LevelSelection& s = buildScreen();
  s.LoadingSequence = true;
  tick();
  s.PlayLevel(1);
  // The wait is measured in the world's own time. The loop below gives up after three seconds, so
  // a load that never starts fails the assertion after it instead of hanging.
  const double chosenAt = world_.time().time;
  // Frame by frame: once the load starts the scene switches a few frames later.
  while (!s.async && world_.time().time - chosenAt < 3) {
    EXPECT_TRUE(s.LoadingScreen->activeSelf());
    tick();
  }
  ASSERT_NE(s.async, nullptr);
  EXPECT_GE(world_.time().time - chosenAt, 2.0 - 1e-9);  // sums of 1/60 steps
  // The hold is 120 frames of 1/60 second. This bound leaves room for one more, so a start at
  // frame 121, about 2.017 seconds, still passes.
  EXPECT_LT(world_.time().time - chosenAt, 2.0 + 2.0 / 60);
  EXPECT_EQ(s.async->sceneName(), "GamePlay");
}

// The load does not wait for the ad: async is already set when PlayLevel returns, although the
// recorder has reported nothing back.
TEST_F(LevelSelectionTest, PlayLevelRequestsOneInterstitialWhenAdsExist) {
  test_support::AdsRecorder& ads = test_support::AdsRecorder::attach(world_);
  ZKR_LevelSelection& s = buildScreen();
  tick();
  s.PlayLevel(3);
  EXPECT_EQ(ads.calls, (std::vector<std::string>{"showInterstitialAd"}));
  EXPECT_NE(s.async, nullptr);
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 3);
}

TEST_F(LevelSelectionTest, PlayLevelWithoutAnAdsManagerStillStarts) {
  ZKR_LevelSelection& s = buildScreen();
  tick();
  // Guards the premise of the test. The fixture attaches an analytics recorder but no ads manager,
  // so PlayLevel has to cope with a lookup that finds nothing.
  ASSERT_EQ(world_.context().find<AdsManager>(), nullptr);
  s.PlayLevel(2);
  EXPECT_NE(s.async, nullptr);
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 2);
}

// ---- leaving backwards -----------------------------------------------------------------------

TEST_F(LevelSelectionTest, BackButtonWritesTheMarkerAndLoadsPreviousScene) {
  ZKR_LevelSelection& s = buildScreen();
  tick();
  s.BackBtn();
  EXPECT_EQ(app_.settings().getInt("SHOW_GARAGE"), 1);
  EXPECT_FALSE(app_.settings().hasUnsavedChanges());  // saved, not only set
  // One tick is enough although the source still prepares scenes in four stages, so going back
  // does not spread the load over frames as PlayLevel does.
  tick();
  EXPECT_TRUE(sceneIs("MainMenu"));
}

TEST_F(LevelSelectionTest, BackKeyLoadsPreviousSceneWithoutTheMarker) {
  ZKR_LevelSelection& s = buildScreen();
  // Differs from the MainMenu set by buildScreen, which shows that the key follows the
  // PreviousScene field and not a fixed scene.
  s.PreviousScene = Scenes::PlayerSelection;
  tick();
  input_->pressKey(lr::Key::Escape);
  tick();
  EXPECT_TRUE(sceneIs("PlayerSelection"));
  // Asks whether the key exists at all, which is stricter than reading a zero value.
  EXPECT_FALSE(app_.settings().has("SHOW_GARAGE"));
}

// The first tick runs the start and the second gives the screen a frame with no key held. In the
// test above, one such frame after a key press is enough to leave.
TEST_F(LevelSelectionTest, BackKeyReleasedStaysOnTheScreen) {
  buildScreen();
  tick();
  tick();
  EXPECT_FALSE(sceneIs("MainMenu"));
  EXPECT_TRUE(world_.find("LevelSelection") != nullptr);
}

class NoBackKeyTest : public LevelSelectionTest {
 protected:
  // The back key setting goes into the config that builds app_ in the base class's initializer
  // list, so it has to be passed to the constructor and cannot be changed in a test body.
  NoBackKeyTest() : LevelSelectionTest(false) {}
};

TEST_F(NoBackKeyTest, DeviceWithoutBackKeyIgnoresEscape) {
  buildScreen();
  tick();
  input_->pressKey(lr::Key::Escape);
  tick();
  tick();
  EXPECT_FALSE(sceneIs("MainMenu"));
}

// ---- buying modes --------------------------------------------------------------------------

struct PurchaseCase {
  // Looked up by name in the component's type information, so renaming the method breaks this
  // lookup and the bindings that use the name.
  const char* operation;
  int modeNo;  // 1..5: Mode2..Mode6
  // Must match the entry at modeNo - 1 in the ModePrices list set by buildScreen; for example,
  // modeNo 3 costs 15000, the third entry.
  int price;
  // A pointer to member lets one test body read the same flag from both the live and the saved
  // record.
  bool SaveData::*flag;
};

void PrintTo(const PurchaseCase& c, std::ostream* os) { *os << c.operation; }

class PurchaseTest : public LevelSelectionTest,
                     public ::testing::WithParamInterface<std::tuple<PurchaseCase, bool>> {};

// Runs the five purchases at the two sides of the price limit. Success must change the coins, the
// flag, the button and the congratulation panel together; refusal must change nothing but the "not
// enough" panel.
TEST_P(PurchaseTest, PaysThePriceOrShowsNotEnoughCoins) {
  const auto& [c, enough] = GetParam();
  // Exactly the price is enough and leaves 0 coins; one coin less, such as 4999 for a price of
  // 5000, is refused.
  const int coins = enough ? c.price : c.price - 1;
  save().Coins = coins;
  ZKR_LevelSelection& s = buildScreen();
  tick();
  // Puts a record on disk first, so that a refused purchase can be shown to leave the whole saved
  // record unchanged.
  ZKR_SaveLoad::SaveProgress();
  const SaveData before = savedRecord();

  // Called by name, as the buy control's binding does.
  const lr::MethodInfo* m = ZKR_LevelSelection::staticType().findMethod(c.operation);
  ASSERT_NE(m, nullptr);
  m->call(s, {});

  // No tick follows the purchase, so the button has to open within the call itself.
  lr::Button& button = *s.modeButton(c.modeNo);
  if (enough) {
    EXPECT_EQ(save().Coins, 0);
    // The member access c.flag binds tighter than the .* operator, so this reads the record's
    // field chosen by the case.
    EXPECT_TRUE(save().*c.flag);
    const SaveData stored = savedRecord();  // payment and flag stored together
    EXPECT_EQ(stored.Coins, 0);
    EXPECT_TRUE(stored.*c.flag);
    EXPECT_TRUE(button.interactable());
    EXPECT_FALSE(overlayShown(button));
    EXPECT_TRUE(s.CongratulationPanel->activeSelf());
    EXPECT_FALSE(s.NoEnoughCoins->activeSelf());
  } else {
    EXPECT_EQ(save().Coins, coins);
    EXPECT_FALSE(save().*c.flag);
    EXPECT_EQ(savedRecord(), before);
    EXPECT_FALSE(button.interactable());
    EXPECT_TRUE(overlayShown(button));
    EXPECT_TRUE(s.NoEnoughCoins->activeSelf());
    EXPECT_FALSE(s.CongratulationPanel->activeSelf());
  }
  // No other mode moved.
  for (int k = 1; k <= 5; ++k) {
    if (k == c.modeNo) continue;
    EXPECT_FALSE(s.modeButton(k)->interactable()) << "Mode" << k + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    LevelSelection, PurchaseTest,
    ::testing::Combine(
        ::testing::Values(PurchaseCase{"PurchaseFirstMode", 1, 5000, &SaveData::Mode2Lock},
                          PurchaseCase{"PurchaseSecondMode", 2, 10000, &SaveData::Mode3Lock},
                          PurchaseCase{"PurchaseThirdMode", 3, 15000, &SaveData::Mode4Lock},
                          PurchaseCase{"PurchaseFourthMode", 4, 20000, &SaveData::Mode5Lock},
                          PurchaseCase{"PurchaseFifthMode", 5, 25000, &SaveData::Mode6Lock}),
        ::testing::Bool()),
    [](const auto& info) {
      // Joins the method name and the outcome into names such as "PurchaseFirstModeAtPrice".
      // Combine pairs five modes with two outcomes, which gives ten tests.
      return std::string(std::get<0>(info.param).operation) +
             (std::get<1>(info.param) ? "AtPrice" : "OneCoinShort");
    });

TEST_F(LevelSelectionTest, BoughtModeCanBeChosenAtOnce) {
  save().Coins = 6000;
  ZKR_LevelSelection& s = buildScreen();
  tick();
  s.PurchaseFirstMode();
  EXPECT_EQ(save().Coins, 1000);
  EXPECT_TRUE(s.Mode2->click());  // interactable now; its bindings are scene data
}

TEST_F(LevelSelectionTest, AModeWithoutAnAuthoredPriceIsNotSold) {
  save().Coins = 100000;
  ZKR_LevelSelection& s = buildScreen();
  // PurchaseThirdMode sells Mode4 and needs the third price, but this list ends after the second.
  // The purchase must be refused with an error, and not treated as free or as too expensive.
  s.ModePrices = {5000, 10000};  // modes 4 to 6 have no price in this scene
  tick();
  lr::LogCapture log;
  s.PurchaseThirdMode();
  EXPECT_EQ(save().Coins, 100000);
  EXPECT_FALSE(save().Mode4Lock);
  EXPECT_TRUE(log.contains(lr::LogLevel::Error, "No price authored for mode 4"));
  // The short list still serves the modes it covers: Mode3 takes the second price, 100000 - 10000
  // = 90000.
  s.PurchaseSecondMode();
  EXPECT_EQ(save().Coins, 90000);
  EXPECT_TRUE(save().Mode3Lock);
}

// ---- rewarded video --------------------------------------------------------------------------

class RewardTest : public LevelSelectionTest, public ::testing::WithParamInterface<int> {};

TEST_P(RewardTest, AddRewardPaysTheBonusAndSavesWhateverTheRoutingKey) {
  // Stored before the screen starts, so neither the start nor addReward may let the value change
  // the payment.
  app_.settings().setInt("RewardAward", GetParam());
  save().Coins = 40;
  ZKR_LevelSelection& s = buildScreen();
  tick();
  s.addReward();
  // The bonus is 250 coins, so 40 becomes 290. The label and the saved record follow without
  // another frame.
  EXPECT_EQ(save().Coins, 290);
  EXPECT_EQ(s.Amount->text(), "290");
  EXPECT_EQ(savedRecord().Coins, 290);
  EXPECT_EQ(app_.settings().getInt("RewardAward"), GetParam());  // the ads manager resets it
}

INSTANTIATE_TEST_SUITE_P(LevelSelection, RewardTest, ::testing::Values(0, 1, 2));

// Asking for the video and paying for it are separate steps: showVideo makes one request, and the
// coins come from addReward.
TEST_F(LevelSelectionTest, ShowVideoAsksTheAdsManagerForARewardedVideoOnly) {
  test_support::AdsRecorder& ads = test_support::AdsRecorder::attach(world_);
  ZKR_LevelSelection& s = buildScreen();
  tick();
  s.showVideo();
  EXPECT_EQ(ads.calls, (std::vector<std::string>{"showRewardedVideoAd"}));
  EXPECT_EQ(save().Coins, 0);  // paid only when the ads manager reports the reward
}

TEST_F(LevelSelectionTest, RewardsAtTheCoinLimitStayThereAndTheSaveStillVerifies) {
  constexpr int kMax = std::numeric_limits<int>::max();
  ZKR_LevelSelection& s = buildScreen();
  tick();
  // The first value is the smallest balance that the bonus would push past the limit, by exactly
  // one; the second is already there. A plain int addition would overflow in both cases, so the
  // sum has to be capped before it is stored.
  for (const int before : {kMax - ZKR_LevelSelection::kVideoBonus + 1, kMax}) {
    SCOPED_TRACE(before);
    save().Coins = before;
    s.addReward();
    EXPECT_EQ(save().Coins, kMax);
    EXPECT_EQ(s.Amount->text(), std::to_string(kMax));
    EXPECT_EQ(savedRecord().Coins, kMax);
  }
}

// With no ads manager to ask, the call must return quietly and give neither coins nor a
// congratulation.
TEST_F(LevelSelectionTest, ShowVideoWithoutAdsManagerDoesNothing) {
  ZKR_LevelSelection& s = buildScreen();
  tick();
  s.showVideo();
  EXPECT_EQ(save().Coins, 0);
  EXPECT_FALSE(s.CongratulationPanel->activeSelf());
}

TEST_F(LevelSelectionTest, InstanceOutlivesTheScreenButReadsDead) {
  buildScreen();
  tick();
  ASSERT_TRUE(ZKR_LevelSelection::instance.alive());
  // The switch destroys the objects of the screen's scene. The static reference remains, so code
  // that uses it later has to check alive() first.
  scenes_->loadScene("MainMenu");
  tick();
  EXPECT_FALSE(ZKR_LevelSelection::instance.alive());
}

// ---- panels ------------------------------------------------------------------------------------

TEST_F(LevelSelectionTest, PanelButtonsShowAndHideThePanelObject) {
  ZKR_LevelSelection& s = buildScreen();
  // Makes a button with the same kind of binding that scene data holds: a target object, a
  // component name, a method name and an integer argument, where 1 shows the panel and 0 hides it.
  // The world owns the button, so the returned reference stays valid after the lambda ends.
  auto bound = [&](const std::string& name, int active) -> lr::Button& {
    lr::Button& b = world_.createObject(name, &s.gameObject()).addComponent<lr::Button>();
    lr::Binding binding;
    binding.target = s.NoEnoughCoins;
    binding.targetPath = s.NoEnoughCoins->path();
    binding.component = "GameObject";
    binding.method = "SetActive";
    binding.arg = active;
    b.OnClick.push_back(binding);
    return b;
  };
  lr::Button& open = bound("Open", 1);
  lr::Button& close = bound("Close", 0);
  tick();
  ASSERT_TRUE(open.click());
  EXPECT_TRUE(s.NoEnoughCoins->activeSelf());
  ASSERT_TRUE(close.click());
  EXPECT_FALSE(s.NoEnoughCoins->activeSelf());
}

// ---- the authored scene ------------------------------------------------------------------------

class AuthoredSceneTest : public LevelSelectionTest {
 protected:
  // The loader builds components by their registered type, so the groups used by the scene have to
  // be registered before load() is called.
  AuthoredSceneTest() {
    lr::registerUiComponents(registry_);
    lr::registerAudioComponents(registry_);
    registerMenusComponents(registry_);
    registerServicesComponents(registry_);  // the scene's promotion panels
    registerGameplayComponents(registry_);  // and the rectangle showcase's pick
  }

  // Builds the real scene from the source tree's assets into the active scene. A separate loader
  // does this, not the staged source, so later scene switches still lead to the simple
  // "<Name>Root" scenes. A test has to tick afterwards to run the start.
  ZKR_LevelSelection& load() {
    lr::SceneLoader loader(registry_,
                           lr::Resources(std::filesystem::path(LR_SOURCE_DIR) / "assets"));
    const lr::SceneLoader::LoadResult result =
        loader.loadInto("scenes/LevelSelection.json", world_.activeScene(), world_);
    // GoogleTest's ASSERT macros work only in functions returning void, so this one records a
    // failure and goes on; the exception below ends the test when there is no screen to return.
    // Reports from the loader also count as failures.
    EXPECT_TRUE(result.loaded) << result.error;
    for (const lr::SceneReport& r : result.reports) ADD_FAILURE() << r.text();
    ZKR_LevelSelection* s = world_.findObjectOfType<ZKR_LevelSelection>();
    if (!s) throw std::runtime_error("no ZKR_LevelSelection in the scene");
    return *s;
  }

  // Finds a button by its full path and throws when there is none, since a reference cannot be
  // null. Hidden objects are not found by path, so a test has to bring up the right view before
  // asking for a button in it.
  lr::Button& button(const std::string& path) {
    lr::GameObject* o = world_.find(path);
    if (!o || !o->getComponent<lr::Button>()) throw std::runtime_error("no button " + path);
    return *o->getComponent<lr::Button>();
  }

  lr::ComponentRegistry registry_;
};

TEST_F(AuthoredSceneTest, StartsWithFifteenNumberedLevelsAndClosedModes) {
  ZKR_LevelSelection& s = load();
  tick();
  EXPECT_EQ(s.NextScene, Scenes::GamePlay);
  EXPECT_TRUE(s.Locked);
  ASSERT_EQ(s.LevelButtons.size(), 15u);
  for (size_t i = 0; i < 15; ++i)
    EXPECT_EQ(s.LevelButtons[i]->gameObject().name(), std::to_string(i + 1));
  for (int k = 1; k <= 5; ++k) {
    ASSERT_NE(s.modeButton(k), nullptr);
    EXPECT_FALSE(s.modeButton(k)->interactable());
    EXPECT_TRUE(overlayShown(*s.modeButton(k)));
  }
  // One story picture for each mode number from 0 to 5.
  EXPECT_EQ(s.Storyimages.size(), 6u);
  EXPECT_FALSE(s.LoadingScreen->activeSelf());
}

TEST_F(AuthoredSceneTest, ModeOneThenLevelOneLeadsIntoGamePlay) {
  ZKR_LevelSelection& s = load();
  tick();
  // The first mode has no lock and so is not among the modeButton entries; the test reaches it by
  // its path.
  ASSERT_TRUE(button("Canvas/ModeChoice/Modes/Mode1").click());
  EXPECT_FALSE(world_.find("Canvas/ModeChoice"));  // the grid's view now
  EXPECT_EQ(save().ModeNo, 0);
  EXPECT_TRUE(s.LevelButtons[0]->interactable());
  EXPECT_FALSE(s.LevelButtons[1]->interactable());

  ASSERT_TRUE(button("Canvas/LevelsON/LevelsPanel/1").click());
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 1);
  EXPECT_TRUE(s.LoadingScreen->activeSelf());
  lr::VirtualClock clock(1.0 / 60.0);
  // Three simulated seconds leave room for a load spread over several frames, even with the
  // two-second overlay hold in front of it.
  world_.runFor(clock, 3);
  EXPECT_TRUE(sceneIs("GamePlay"));
}

// Goes to the grid and back again; finding ModeChoice by its path at the end shows that choosing a
// mode hides it and does not destroy it.
TEST_F(AuthoredSceneTest, GridLeadsBackToTheModeChoice) {
  load();
  tick();
  ASSERT_TRUE(button("Canvas/ModeChoice/Modes/Mode1").click());
  ASSERT_TRUE(button("Canvas/LevelsON/ModesBtn").click());
  EXPECT_TRUE(world_.find("Canvas/ModeChoice"));
}

TEST_F(AuthoredSceneTest, BuyControlsPayTheirModesPrice) {
  // One coin short of Mode4's 15000 but more than Mode3's 10000, so one balance covers a refusal
  // and a purchase. The 4999 left at the end also proves that the refusal cost nothing.
  save().Coins = 14999;
  ZKR_LevelSelection& s = load();
  tick();
  ASSERT_TRUE(button("Canvas/ModeChoice/Modes/Mode4/Lock/Buy").click());  // 15000: short
  EXPECT_TRUE(s.NoEnoughCoins->activeSelf());
  ASSERT_TRUE(button("Canvas/NoEnoughCoins/Box/Close").click());
  EXPECT_FALSE(s.NoEnoughCoins->activeSelf());

  ASSERT_TRUE(button("Canvas/ModeChoice/Modes/Mode3/Lock/Buy").click());  // 10000
  EXPECT_EQ(save().Coins, 4999);
  EXPECT_TRUE(save().Mode3Lock);
  EXPECT_TRUE(s.CongratulationPanel->activeSelf());
  ASSERT_TRUE(button("Canvas/CongratulationPanel/Box/Close").click());
  EXPECT_FALSE(s.CongratulationPanel->activeSelf());

  // The button was closed at the start, so this click succeeds only because the purchase opened
  // it. Mode3 is stored as number 2, counting from zero.
  ASSERT_TRUE(button("Canvas/ModeChoice/Modes/Mode3").click());
  EXPECT_EQ(save().ModeNo, 2);
}

TEST_F(AuthoredSceneTest, BackButtonReturnsToTheGarage) {
  load();
  tick();
  ASSERT_TRUE(button("Canvas/BackBtn").click());
  tick();
  // The authored scene names PlayerSelection as its previous scene, unlike the MainMenu used by
  // the screen built in code.
  EXPECT_TRUE(sceneIs("PlayerSelection"));
  EXPECT_EQ(app_.settings().getInt("SHOW_GARAGE"), 1);
}

}  // namespace
}  // namespace menus_test
