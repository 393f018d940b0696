/*
 * Runs the garage screen from its start to the scene change, first on a screen built in code and
 * at the end on the authored scene. Tests set the progress record, build the garage and tick once,
 * because the start merges the saved lock states into the catalogue by position. Browsing then
 * refreshes the display, buying changes record and file together, and continuing stores the chosen
 * index and starts a load. Record, game state and audio pause are static, so set them before the
 * first tick.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/CoreComponents.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/ObjectRotator.h"
#include "menus/register.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/resources.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_components.h"
#include "platform/scene/scene_loader.h"
#include "player_selection_fixture.h"

namespace menus_test {
namespace {

// ---- the lock display of the shown vehicle --------------------------------------------------

struct LockCase {
  std::string name;
  // Zero or below marks a coin vehicle; a positive number is the level of the first story at which
  // the vehicle opens.
  int levelRequired;
  bool authoredLocked;
  int cashPrice;
  // Runs on the record before the garage is built, so the start already sees the progress.
  std::function<void(SaveData&)> progress;
  bool locked;  // afterwards
  bool buy;     // the buy button (with the price) instead of nothing
  bool info;    // InfoText holds Info
};

// GoogleTest finds this overload through the namespace of the type and prints the case name in
// failure messages instead of the raw bytes.
void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class LockTableTest : public PlayerSelectionTest, public ::testing::WithParamInterface<LockCase> {};

// For a coin vehicle the authored lock decides; for a progress vehicle the level alone does. With
// level 5 required, a vehicle authored as open is closed at level 4, and one authored as locked is
// open at level 5.
TEST_P(LockTableTest, ShownVehicleFollowsTheTable) {
  const LockCase& c = GetParam();
  c.progress(save());
  PlayerAttributes v = vehicle("Cruiser", c.authoredLocked, c.cashPrice, c.levelRequired,
                               "Reach level 5 of the first story");
  buildGarage({v});
  tick();

  EXPECT_EQ(garage().Players[0].Locked, c.locked);
  // The continue button and the lock picture exclude each other. The buy button joins the lock
  // only for a coin vehicle.
  EXPECT_EQ(shown(ui().PlayLevelsBtn.get()), !c.locked);
  EXPECT_EQ(shown(ui().lockedIndicator.get()), c.locked);
  EXPECT_EQ(shown(ui().buyBtn.get()), c.buy);
  if (c.buy) {
    EXPECT_EQ(priceLabel(), std::to_string(c.cashPrice));
  }
  // The fixture leaves a text in this label, so an empty result means the screen cleared it and
  // did not merely skip it.
  EXPECT_EQ(ui().InfoText->text(), c.info ? "Reach level 5 of the first story" : "");
}

const auto kFresh = [](SaveData&) {};
// Returns a function that holds its own copy of the level, since the case calls it long after this
// call has ended.
const auto kLevel = [](int level) { return [level](SaveData& d) { d.Level = level; }; };

// The case names become part of the test names, so they have to be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(
    PlayerSelection, LockTableTest,
    ::testing::Values(
        LockCase{"CoinLockedShowsBuyWithPrice", -1, true, 3000, kFresh, true, true, false},
        LockCase{"CoinLockedAtZeroRequiredIsACoinVehicleToo", 0, true, 4500, kFresh, true, true,
                 false},
        LockCase{"CoinOpenShowsContinue", -1, false, 3000, kFresh, false, false, false},
        LockCase{"CoinOpenAtZeroRequired", 0, false, 3000, kFresh, false, false, false},
        // A coin vehicle never opens by progress, however far the player is.
        LockCase{"CoinLockedStaysLockedAtHighLevel", -1, true, 3000, kLevel(15), true, true, false},
        LockCase{"ProgressClosedBelowItsLevel", 5, false, 0, kLevel(4), true, false, true},
        LockCase{"ProgressOpenAtItsLevel", 5, true, 0, kLevel(5), false, false, false},
        LockCase{"ProgressOpenAboveItsLevel", 5, true, 0, kLevel(9), false, false, false},
        // A price on a progress vehicle sells nothing.
        LockCase{"ProgressWithAPriceNeverShowsBuy", 5, true, 100, kLevel(4), true, false, true},
        LockCase{"OtherModesProgressOpensNothing", 5, false, 0,
                 [](SaveData& d) {
                   // The level that counts stays at 1, below the required 5, while the progress of
                   // the other modes is as far along as this table takes it.
                   d.Level = 1;
                   d.Mode2Level = d.Mode3Level = d.Mode4Level = d.Mode5Level = d.Mode6Level = 16;
                   d.Mode2Lock = d.Mode3Lock = d.Mode4Lock = d.Mode5Lock = d.Mode6Lock = true;
                   d.ModeNo = 3;
                 },
                 true, false, true}),
    [](const auto& info) { return info.param.name; });

// Opening by level changes the catalogue entry when the vehicle is shown but leaves the saved list
// alone. The file learns of it when LocalSavePlayersData() writes the list from the catalogue.
TEST_F(PlayerSelectionTest, ProgressLockReachesTheFileOnlyWithTheNextListSave) {
  save().Level = 5;
  save().players = {{"Hatch", false}, {"Cruiser", true}};
  buildGarage({vehicle("Hatch", false), vehicle("Cruiser", true, 0, 5)});
  tick();
  // Puts a list with the Cruiser still locked on disk, which gives the later check a known state
  // to compare with.
  ZKR_SaveLoad::SaveProgress();
  garage().Next();
  EXPECT_FALSE(garage().Players[1].Locked);
  EXPECT_TRUE(savedList()[1].Locked);  // shown open, not yet saved
  garage().LocalSavePlayersData();
  EXPECT_FALSE(savedList()[1].Locked);
}

// ---- what UpdateUI shows --------------------------------------------------------------------

TEST_F(PlayerSelectionTest, ShowsNameBalanceBarsAndOnlyTheCurrentModelAtTheDrop) {
  save().Coins = 1234;
  std::vector<PlayerAttributes> players = threeVehicles();
  // Values unlike those of the other vehicles, so bars still showing the first one would be
  // noticed: 270 of 360 is 0.75, 35 of 100 is 0.35 and 120 of 150 is 0.8.
  players[1].Speed = 270;
  players[1].Handling = 35;
  players[1].Acceleration = 120;
  buildGarage(players);
  tick();
  garage().Next();

  EXPECT_EQ(ui().availableCashText->text(), "1234");
  EXPECT_EQ(ui().nameText->text(), "Sedan");
  EXPECT_FLOAT_EQ(ui().Speed_Bar->fillAmount(), 270.0f / 360);
  EXPECT_FLOAT_EQ(ui().Handling_Bar->fillAmount(), 0.35f);
  EXPECT_FLOAT_EQ(ui().Acceleration_Bar->fillAmount(), 0.8f);
  // The fixture places each model somewhere else, so equal positions show that the screen moved
  // them, the hidden ones included.
  const lr::Vec3 drop = garage().vehicleDropPosition->transform().position();
  for (size_t i = 0; i < garage().Players.size(); ++i) {
    SCOPED_TRACE("vehicle " + std::to_string(i));
    const lr::GameObject& model = *garage().Players[i].PlayerObject;
    EXPECT_EQ(model.activeSelf(), i == 1);
    EXPECT_EQ(model.transform().position(), drop);
  }
}

struct ArrowCase {
  const char* name;
  int vehicles;
  // The number of Next() calls from the first vehicle, and so the index expected afterwards.
  int shownIndex;
  bool prev, next;
};

void PrintTo(const ArrowCase& c, std::ostream* os) { *os << c.name; }

class ArrowTest : public PlayerSelectionTest, public ::testing::WithParamInterface<ArrowCase> {};

// An arrow is hidden where a step would leave the catalogue. With three vehicles index 0 has no
// previous and index 2 no next; a single vehicle is first and last at once and shows neither.
TEST_P(ArrowTest, ArrowsShowOnlyWhereThereIsAVehicle) {
  const ArrowCase& c = GetParam();
  std::vector<PlayerAttributes> players;
  for (int i = 0; i < c.vehicles; ++i) players.push_back(vehicle("V" + std::to_string(i), false));
  buildGarage(players);
  tick();
  for (int i = 0; i < c.shownIndex; ++i) garage().Next();
  EXPECT_EQ(garage().current, c.shownIndex);
  EXPECT_EQ(shown(ui().PrevBtn), c.prev);
  EXPECT_EQ(shown(ui().NextBtn), c.next);
}

INSTANTIATE_TEST_SUITE_P(PlayerSelection, ArrowTest,
                         ::testing::Values(ArrowCase{"First", 3, 0, false, true},
                                           ArrowCase{"Middle", 3, 1, true, true},
                                           ArrowCase{"Last", 3, 2, true, false},
                                           ArrowCase{"OnlyVehicle", 1, 0, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerSelectionTest, PreviousGoesBackAndEveryVisitStartsAtTheFirstVehicle) {
  buildGarage();
  tick();
  garage().Next();
  garage().Next();
  garage().Previous();
  EXPECT_EQ(garage().current, 1);
  EXPECT_EQ(ui().nameText->text(), "Sedan");

  // The choice made for the game must not decide where browsing starts, so it is set to an index
  // other than 0 to tell the two apart.
  GameManager::Instance().CurrentPlayer = 2;  // chosen on an earlier visit
  // The old garage gets a frame to go away before another is built in the same world;
  // buildGarage() then points garage_ at the new one.
  world_.destroy(garage().gameObject());
  tick();
  buildGarage();
  tick();
  EXPECT_EQ(garage().current, 0);
  EXPECT_EQ(ui().nameText->text(), "Hatch");
}

// ---- the start and the saved lock states ----------------------------------------------------

TEST_F(PlayerSelectionTest, StartResetsTheScreenReportsAndSavesAFreshCatalogue) {
  // Time and sound are left stopped, as a paused level might leave them, and the start has to
  // release both.
  world_.setTimeScale(0);
  lr::AudioListener::setPause(true);
  buildGarage();
  tick();
  EXPECT_EQ(world_.timeScale(), 1.0f);
  EXPECT_FALSE(lr::AudioListener::pause());
  EXPECT_FALSE(ui().LoadingScreen->activeSelf());
  EXPECT_EQ(ui().FillBar->value(), 0.0f);
  EXPECT_EQ(
      events_,
      (std::vector<Event>{{"player_selection_started", "player_selection_started", "started"}}));
  // The record starts without vehicles, which counts as a list shorter than the catalogue, so the
  // entries are added as authored and saved at once.
  const std::vector<PlayerSaveableAttributes> expected = {
      {"Hatch", false}, {"Sedan", true}, {"Pickup", true}};
  EXPECT_EQ(save().players, expected);
  EXPECT_EQ(savedList(), expected);
}

TEST_F(PlayerSelectionTest, FirstScreenOfAProcessLoadsProgress) {
  SaveData stored;
  stored.Coins = 4321;
  stored.players = {{"Hatch", false}, {"Sedan", false}, {"Pickup", true}};
  *SaveData::Instance = stored;
  // The file has to be written while the stored record is still the live one, because the save
  // takes what SaveData::Instance holds.
  ZKR_SaveLoad::SaveProgress();
  GameManager::Instance().Initialized = false;
  // An empty record takes the place of the stored one, so the 4321 coins and the open Sedan can
  // only come from the file. With Initialized at false the start has to load it.
  SaveData::Instance = std::make_unique<SaveData>();

  buildGarage();
  tick();
  EXPECT_TRUE(GameManager::Instance().Initialized);
  EXPECT_EQ(ui().availableCashText->text(), "4321");
  EXPECT_FALSE(garage().Players[1].Locked);
}

struct SavedListCase {
  std::string name;
  std::vector<PlayerSaveableAttributes> saved;
  // What the catalogue entries say after the merge, which can differ from the way they were
  // authored.
  std::vector<bool> lockedAfterStart;  // per catalogue entry
  std::vector<PlayerSaveableAttributes> recordAfterStart;
  // Tells whether the start wrote the file again, judged by its bytes.
  bool fileRewritten;
};

void PrintTo(const SavedListCase& c, std::ostream* os) { *os << c.name; }

class SavedListTest : public PlayerSelectionTest,
                      public ::testing::WithParamInterface<SavedListCase> {};

// The catalogue is {Hatch open, Sedan 3000, Pickup 6000}.
TEST_P(SavedListTest, SavedLockStatesMergeWithTheCatalogue) {
  // The three results are checked apart: the catalogue the player browses, the record in memory
  // and the list on disk.
  const SavedListCase& c = GetParam();
  save().players = c.saved;
  ZKR_SaveLoad::SaveProgress();
  // Taken after the save and before the garage exists, so any difference later comes from the
  // garage's start.
  const std::string before = *lr::readFile(ZKR_SaveLoad::GetSavePath(), lr::kMaxPlayerFileBytes);

  buildGarage();
  tick();
  std::vector<bool> locked;
  for (const PlayerAttributes& p : garage().Players) locked.push_back(p.Locked);
  EXPECT_EQ(locked, c.lockedAfterStart);
  EXPECT_EQ(save().players, c.recordAfterStart);
  EXPECT_EQ(savedList(), c.recordAfterStart);
  EXPECT_EQ(*lr::readFile(ZKR_SaveLoad::GetSavePath(), lr::kMaxPlayerFileBytes) != before,
            c.fileRewritten);
}

// The length of the saved list decides: two entries against a catalogue of three are filled up and
// written back, while three or four are read without touching the file.
INSTANTIATE_TEST_SUITE_P(
    PlayerSelection, SavedListTest,
    ::testing::Values(SavedListCase{"SameLengthIsReadAsItStands",
                                    {{"Hatch", true}, {"Sedan", false}, {"Pickup", true}},
                                    {true, false, true},
                                    {{"Hatch", true}, {"Sedan", false}, {"Pickup", true}},
                                    false},
                      // The catalogue grew: the bought Sedan stays open, the new Pickup starts as
                      // authored, and the list is written back at catalogue length.
                      SavedListCase{"ShorterKeepsPurchasesAndAddsNewEntriesAsAuthored",
                                    {{"Hatch", false}, {"Sedan", false}},
                                    {false, false, true},
                                    {{"Hatch", false}, {"Sedan", false}, {"Pickup", true}},
                                    true},
                      SavedListCase{
                          "LongerKeepsItsSurplusUntilTheNextListSave",
                          {{"Hatch", false}, {"Sedan", false}, {"Pickup", false}, {"Gone", false}},
                          {false, false, false},
                          {{"Hatch", false}, {"Sedan", false}, {"Pickup", false}, {"Gone", false}},
                          false},
                      // Names are written but never compared: entries match by position.
                      SavedListCase{"NamesAreNotCompared",
                                    {{"Other", false}, {"Names", false}, {"Here", true}},
                                    {false, false, true},
                                    {{"Other", false}, {"Names", false}, {"Here", true}},
                                    false}),
    [](const auto& info) { return info.param.name; });

// The start tolerates a fourth saved entry, but a purchase rebuilds the list from the catalogue,
// so three entries remain and the surplus one is gone.
TEST_F(PlayerSelectionTest, ALongerListIsCutToTheCatalogueByThePurchaseSave) {
  // Exactly the price of the Sedan, so the purchase goes through and the list save takes place.
  save().Coins = 3000;
  save().players = {{"Hatch", false}, {"Sedan", true}, {"Pickup", true}, {"Gone", false}};
  buildGarage();
  tick();
  garage().Next();
  garage().BuyCurrentPlayerWithCashPrice(panel_);
  const std::vector<PlayerSaveableAttributes> expected = {
      {"Hatch", false}, {"Sedan", false}, {"Pickup", true}};
  EXPECT_EQ(savedList(), expected);
}

// ---- buying -------------------------------------------------------------------------------

class BuyTest : public PlayerSelectionTest, public ::testing::WithParamInterface<int> {};

// The parameter is the balance, one below, at and one above the price of 3000. The comparison has
// to include equality: 3000 buys and leaves 0, 3001 leaves 1, and 2999 opens the panel.
TEST_P(BuyTest, ABalanceAtThePriceBuysOneCoinShortOpensThePanel) {
  const int coins = GetParam();
  save().Coins = coins;
  buildGarage();
  tick();
  garage().Next();  // Sedan, 3000
  // Copies of file and record from after the start, so the refused purchase is measured without
  // the start's own changes.
  const SaveData fileBefore = savedRecord();
  const SaveData recordBefore = save();

  // Called by name with the panel, as the buy control's binding does.
  const lr::MethodInfo* m =
      ZKR_PlayerSelection::staticType().findMethod("BuyCurrentPlayerWithCashPrice");
  // Stops the test here if the name is not registered, since the next step calls through this
  // pointer.
  ASSERT_NE(m, nullptr);
  m->call(garage(), lr::MethodArg(lr::Ref<lr::GameObject>(panel_)));

  if (coins >= 3000) {
    EXPECT_EQ(save().Coins, coins - 3000);
    EXPECT_FALSE(garage().Players[1].Locked);
    // Read back from disk, which shows that coins and lock state were saved together and that the
    // neighbouring Pickup stayed locked.
    const SaveData stored = savedRecord();
    EXPECT_EQ(stored.Coins, coins - 3000);
    EXPECT_FALSE(stored.players.at(1).Locked);
    EXPECT_TRUE(stored.players.at(2).Locked);
    EXPECT_EQ(ui().availableCashText->text(), std::to_string(coins - 3000));
    EXPECT_TRUE(shown(ui().PlayLevelsBtn.get()));
    EXPECT_FALSE(shown(ui().buyBtn.get()));
    EXPECT_FALSE(shown(ui().lockedIndicator.get()));
    EXPECT_FALSE(panel_->activeSelf());
    EXPECT_EQ(log_.count("Current player index: 1"), 1u);
  } else {
    EXPECT_TRUE(panel_->activeSelf());
    // Comparing the whole record shows that a refusal changes nothing at all, not just that the
    // coins are still there.
    EXPECT_EQ(save(), recordBefore);
    EXPECT_EQ(savedRecord(), fileBefore);
    EXPECT_TRUE(garage().Players[1].Locked);
    EXPECT_TRUE(shown(ui().buyBtn.get()));
    EXPECT_FALSE(log_.contains("Current player index"));
  }
}

INSTANTIATE_TEST_SUITE_P(PlayerSelection, BuyTest, ::testing::Values(2999, 3000, 3001),
                         [](const auto& info) { return "Coins" + std::to_string(info.param); });

// The balance covers both prices, so only the state of the vehicle can stop the charge: the Hatch
// is already open and the Cruiser opens by level. The panel stays closed too, because coins are
// not what is missing.
TEST_F(PlayerSelectionTest, AnOpenOrProgressVehicleIsNeverCharged) {
  save().Coins = 10000;
  buildGarage({vehicle("Hatch", false, 500), vehicle("Cruiser", true, 700, 5)});
  tick();
  garage().BuyCurrentPlayerWithCashPrice(panel_);
  garage().Next();
  garage().BuyCurrentPlayerWithCashPrice(panel_);
  EXPECT_EQ(save().Coins, 10000);
  EXPECT_TRUE(garage().Players[1].Locked);
  EXPECT_FALSE(panel_->activeSelf());
}

// ---- continuing ------------------------------------------------------------------------------

TEST_F(PlayerSelectionTest, PlayLevelsStoresTheVehicleAndLoadsBehindTheOverlay) {
  // Four stages spread the load over several frames, so the bar can be watched while it fills.
  source_.stages = 4;
  buildGarage();
  tick();
  // Drops the start event, which leaves the list empty until the end of the load is reported.
  events_.clear();
  // Going forward and back shows that the index stored is the one on display when the button is
  // clicked.
  garage().Next();
  garage().Previous();
  ASSERT_TRUE(ui().PlayLevelsBtn->click());
  EXPECT_EQ(GameManager::Instance().CurrentPlayer, 0);
  EXPECT_TRUE(ui().LoadingScreen->activeSelf());
  ASSERT_NE(garage().async, nullptr);
  EXPECT_EQ(garage().async->sceneName(), "LevelSelection");

  // The garage disappears with the scene switch. The shared pointer keeps the operation alive
  // beyond that, and the reference to the bar can tell when its object is gone.
  std::shared_ptr<lr::SceneLoadOperation> op = garage().async;
  lr::Ref<lr::Slider> bar = ui().FillBar;
  std::vector<float> fills;
  // The limit of ten frames turns a load that never ends into a failed check instead of an endless
  // loop.
  for (int frame = 0; frame < 10 && !sceneIs("LevelSelection"); ++frame) {
    tick();
    if (bar.alive()) fills.push_back(bar->value());
    // The event waits for the load to finish, which is after the switch.
    if (!op->isDone()) {
      EXPECT_TRUE(events_.empty());
    }
  }
  ASSERT_TRUE(sceneIs("LevelSelection"));
  // Stages of 0.225 up to 0.9; the frame at 0.9 (a full bar) ends with the switch.
  ASSERT_EQ(fills.size(), 4u);
  const float expected[] = {0, 0.225f, 0.45f, 0.675f};
  for (size_t i = 0; i < fills.size(); ++i) EXPECT_FLOAT_EQ(fills[i], expected[i]) << i;
  // The ended event follows the completed load, so it gets another frame after the switch.
  tick();
  EXPECT_EQ(events_,
            (std::vector<Event>{{"player_selection_ended", "player_selection_ended", "ended"}}));
  // Nothing of the garage is left in the next scene.
  tick();
  EXPECT_EQ(world_.findObjectOfType<ZKR_PlayerSelection>(true), nullptr);
}

TEST_F(PlayerSelectionTest, ASecondContinueWhileLoadingChangesNothing) {
  buildGarage();
  tick();
  events_.clear();
  garage().PlayLevels();
  std::shared_ptr<lr::SceneLoadOperation> op = garage().async;
  ASSERT_NE(op, nullptr);
  // Moves to another vehicle first: a second continue that was accepted would store index 1 and
  // replace the running operation.
  garage().Next();
  garage().PlayLevels();
  EXPECT_EQ(garage().async, op);
  EXPECT_EQ(GameManager::Instance().CurrentPlayer, 0);
  // Runs until the first event appears; the comparison that follows then shows that two requests
  // still led to a single report.
  for (int frame = 0; frame < 10 && events_.empty(); ++frame) tick();
  EXPECT_TRUE(sceneIs("LevelSelection"));
  EXPECT_FALSE(op->failed());
  EXPECT_EQ(events_,
            (std::vector<Event>{{"player_selection_ended", "player_selection_ended", "ended"}}));
}

// Below 0.9 the bar shows the progress as it is, without stretching it, so 0.89 stays 0.89. From
// 0.9 on it reads full.
TEST_F(PlayerSelectionTest, BarReadsFullFromNineTenths) {
  buildGarage();
  tick();
  // An operation made by hand stands in for a real load, so the test can set its progress to exact
  // values.
  garage().async = std::make_shared<lr::SceneLoadOperation>("LevelSelection");
  const std::pair<float, float> cases[] = {
      {0.0f, 0.0f}, {0.3f, 0.3f}, {0.89f, 0.89f}, {0.9f, 1.0f}, {0.95f, 1.0f}};
  for (auto [progress, fill] : cases) {
    SCOPED_TRACE(progress);
    garage().async->setProgress(progress);
    tick();
    EXPECT_FLOAT_EQ(ui().FillBar->value(), fill);
  }
}

// With the sequence switched on, the overlay appears at once but the load is created only after
// three seconds; until then async stays null.
TEST_F(PlayerSelectionTest, LoadingSequenceHoldsTheOverlayThreeSecondsFirst) {
  buildGarage();
  garage().LoadingSequence = true;
  tick();
  garage().PlayLevels();
  const double chosenAt = world_.time().time;
  // The bound of four seconds ends the loop if no load is ever started, and the assertion after it
  // then reports that.
  while (!garage().async && world_.time().time - chosenAt < 4) {
    EXPECT_TRUE(ui().LoadingScreen->activeSelf());
    tick();
  }
  ASSERT_NE(garage().async, nullptr);
  // The small tolerance allows for rounding in the summed frame times. The upper bound grants two
  // frames, since the wait can only end on a frame.
  EXPECT_GE(world_.time().time - chosenAt, 3.0 - 1e-9);
  EXPECT_LT(world_.time().time - chosenAt, 3.0 + 2.0 / 60);
}

// ---- the keyboard ---------------------------------------------------------------------------

TEST_F(PlayerSelectionTest, ArrowsBrowseWithinTheCatalogueAndEnterContinuesOnlyWhenOpen) {
  buildGarage();
  tick();
  // One frame down and one frame up make a complete key press, so repeated calls count as separate
  // presses and not as one held key.
  auto press = [&](lr::Key key) {
    input_->pressKey(key);
    tick();
    input_->releaseKey(key);
    tick();
  };
  press(lr::Key::LeftArrow);  // at the first vehicle: nothing before it
  EXPECT_EQ(garage().current, 0);
  press(lr::Key::RightArrow);
  press(lr::Key::RightArrow);
  press(lr::Key::RightArrow);  // at the last: stays
  EXPECT_EQ(garage().current, 2);
  // Enter obeys the same rule as the hidden continue button: a locked vehicle starts no load.
  press(lr::Key::Return);  // the Pickup is locked
  EXPECT_EQ(garage().async, nullptr);
  press(lr::Key::LeftArrow);
  press(lr::Key::LeftArrow);
  EXPECT_EQ(garage().current, 0);
  // Pressed without the helper because its second frame could already switch scenes and take the
  // garage, which is still read below, along with it.
  input_->pressKey(lr::Key::Return);
  tick();
  ASSERT_NE(garage().async, nullptr);
  EXPECT_EQ(GameManager::Instance().CurrentPlayer, 0);
}

// ---- leaving backwards ----------------------------------------------------------------------

TEST_F(PlayerSelectionTest, BackButtonLeavesAtOnce) {
  buildGarage();
  tick();
  garage().BackBtn();
  tick();
  EXPECT_TRUE(sceneIs("MainMenu"));
  // Leaving backwards must not leave this key behind in the settings.
  EXPECT_FALSE(app_.settings().has("SHOW_GARAGE"));
}

TEST_F(PlayerSelectionTest, HeldBackKeyLeavesAtOnce) {
  buildGarage();
  tick();
  input_->pressKey(lr::Key::Escape);
  tick();
  EXPECT_TRUE(sceneIs("MainMenu"));
}

// The same garage on a platform set up without a back key.
class GarageWithoutBackKeyTest : public PlayerSelectionTest {
 protected:
  GarageWithoutBackKeyTest() : PlayerSelectionTest(false) {}
};

// The first test on this key leaves after a single frame; two frames here give a wrongly started
// load time to show.
TEST_F(GarageWithoutBackKeyTest, EscapeIsIgnored) {
  buildGarage();
  tick();
  input_->pressKey(lr::Key::Escape);
  tick();
  tick();
  EXPECT_FALSE(sceneIs("MainMenu"));
}

// ---- the authored scene ----------------------------------------------------------------------

class AuthoredGarageTest : public PlayerSelectionTest {
 protected:
  // The loader creates components through this registry, so the types used by the scene have to be
  // in it before load() is called.
  AuthoredGarageTest() {
    lr::registerUiComponents(registry_);
    lr::registerAudioComponents(registry_);
    lr::registerRenderComponents(registry_);
    registerCoreComponents(registry_);  // the shared vehicle catalogue
    registerGameplayComponents(registry_);
    registerMenusComponents(registry_);
  }

  // Only loads the scene; the start waits for the first tick, so a test can still look at the
  // values as authored or change the record first.
  ZKR_PlayerSelection& load() {
    lr::SceneLoader loader(registry_,
                           lr::Resources(std::filesystem::path(LR_SOURCE_DIR) / "assets"));
    const lr::SceneLoader::LoadResult result =
        loader.loadInto("scenes/PlayerSelection.json", world_.activeScene(), world_);
    EXPECT_TRUE(result.loaded) << result.error;
    // Each report becomes a failure of its own without ending the load, so one run lists all the
    // problems of the scene.
    for (const lr::SceneReport& r : result.reports) ADD_FAILURE() << r.text();
    garage_ = world_.findObjectOfType<ZKR_PlayerSelection>();
    // The function returns a reference, which rules out a fatal assertion here. The exception ends
    // the test, and GoogleTest reports it as a failure.
    if (!garage_) throw std::runtime_error("no ZKR_PlayerSelection in the scene");
    return *garage_;
  }

  // Paths lead only to objects that are showing, so asking for a hidden button ends the test with
  // its path in the message.
  lr::Button& button(const std::string& path) {
    lr::GameObject* o = world_.find(path);
    if (!o || !o->getComponent<lr::Button>()) throw std::runtime_error("no button " + path);
    return *o->getComponent<lr::Button>();
  }

  // The models, shapes, sizes and colours that make up a vehicle, to tell vehicles apart.
  static std::string signature(lr::GameObject& model) {
    std::string s;
    for (lr::MeshRenderer* m : model.getComponentsInChildren<lr::MeshRenderer>(true)) {
      const lr::Vec3 scale = m->gameObject().transform().localScale();
      s += m->ModelPath + ":" + std::to_string(static_cast<int>(m->Shape)) + ":" +
           std::to_string(scale.x) + "," + std::to_string(scale.y) + "," + std::to_string(scale.z) +
           ":" + std::to_string(m->Colour.r) + std::to_string(m->Colour.g) + ";";
    }
    return s;
  }

  lr::ComponentRegistry registry_;
};

// No frame is run, so these are the values of the scene file, before a start can merge any saved
// state into them.
TEST_F(AuthoredGarageTest, TheCatalogueHasDistinctCoinAndProgressVehicles) {
  ZKR_PlayerSelection& g = load();
  EXPECT_EQ(g.NextScene, Scenes::LevelSelection);
  ASSERT_GE(g.Players.size(), 8u);
  EXPECT_FALSE(g.Players[0].Locked) << "the first vehicle is open on a new game";
  EXPECT_FALSE(g.Players[0].opensByProgress());

  // Sets drop duplicates, so a size equal to the catalogue's means that no two vehicles share a
  // name or a look.
  std::set<std::string> names, models;
  int coinVehicles = 0, progressVehicles = 0;
  for (PlayerAttributes& p : g.Players) {
    SCOPED_TRACE(p.Name);
    names.insert(p.Name);
    ASSERT_TRUE(p.PlayerObject.alive());
    models.insert(signature(*p.PlayerObject));
    // A bar has to show something and must not run over, so each stat has to lie above zero and
    // within the full scale of its bar.
    for (float fill : {p.speedFill(), p.handlingFill(), p.accelerationFill()}) {
      EXPECT_GT(fill, 0.0f);
      EXPECT_LE(fill, 1.0f);
    }
    if (p.opensByProgress()) {
      ++progressVehicles;
      EXPECT_FALSE(p.Info.empty());
    } else if (p.Locked) {
      ++coinVehicles;
      EXPECT_GT(p.cashPrice, 0);
    }
  }
  EXPECT_EQ(names.size(), g.Players.size());
  EXPECT_EQ(models.size(), g.Players.size());
  EXPECT_GE(coinVehicles, 2);
  EXPECT_GE(progressVehicles, 2);
  EXPECT_EQ(g.Players[1].cashPrice, 3000) << "the second vehicle is bought with a few wins";
}

TEST_F(AuthoredGarageTest, TheShownVehicleTurnsUnderALight) {
  ZKR_PlayerSelection& g = load();
  tick();
  lr::GameObject& model = *g.Players[0].PlayerObject;
  ASSERT_TRUE(model.activeInHierarchy());
  // The catalogue's models sit on the turntable (under the catalogue placed on it).
  ObjectRotator* rotator = model.getComponentInParent<ObjectRotator>();
  ASSERT_NE(rotator, nullptr);
  lr::GameObject* table = &rotator->gameObject();
  EXPECT_EQ(rotator->RotateAxis, RotationAxis::Y);
  EXPECT_NE(rotator->RotarSpeed, 0.0f);
  // The start moves the shown model to the drop position, so that point has to belong to the
  // turntable as well.
  EXPECT_EQ(g.vehicleDropPosition->parent(), table);

  bool lampAbove = false;
  for (lr::Light* light : world_.findObjectsOfType<lr::Light>()) {
    const lr::Vec3 at = light->gameObject().transform().position();
    // A lamp counts when it is a point light more than 2 units up and less than 1 unit from the
    // table along x; one such lamp is enough.
    lampAbove |= light->Type == lr::LightType::Point && at.y > 2 &&
                 std::abs(at.x - table->transform().position().x) < 1;
  }
  EXPECT_TRUE(lampAbove);
}

// Goes through the scene's own buttons, so it checks the bindings in the file as well as the code
// behind them. One coin short opens the panel, closing it returns to the garage, and the exact
// price then leaves a balance of 0.
TEST_F(AuthoredGarageTest, BrowseBuyTheSecondVehicleAndContinueWithIt) {
  save().Coins = 2999;
  ZKR_PlayerSelection& g = load();
  tick();
  EXPECT_EQ(world_.find("Canvas/Coins/Amount")->getComponent<lr::Text>()->text(), "2999");
  EXPECT_FALSE(world_.find("Canvas/PrevBtn"));  // hidden at the first vehicle
  ASSERT_TRUE(button("Canvas/NextBtn").click());
  EXPECT_EQ(g.current, 1);
  EXPECT_FALSE(world_.find("Canvas/PlayLevelsBtn"));
  EXPECT_EQ(lr::firstTextInChildren(button("Canvas/BuyBtn").gameObject())->text(), "3000");

  ASSERT_TRUE(button("Canvas/BuyBtn").click());
  EXPECT_TRUE(world_.find("Canvas/NoEnoughCoins"));
  ASSERT_TRUE(button("Canvas/NoEnoughCoins/Box/Close").click());
  EXPECT_FALSE(world_.find("Canvas/NoEnoughCoins"));

  // Changes the record directly; the buy button works from the live balance and needs no reload.
  save().Coins = 3000;
  ASSERT_TRUE(button("Canvas/BuyBtn").click());
  EXPECT_EQ(save().Coins, 0);
  EXPECT_FALSE(savedList().at(1).Locked);
  ASSERT_TRUE(button("Canvas/PlayLevelsBtn").click());
  EXPECT_EQ(GameManager::Instance().CurrentPlayer, 1);
  // Five seconds of simulated frames, without real waiting, leave room for the three seconds that
  // a loading sequence may hold before the load itself.
  lr::VirtualClock clock(1.0 / 60.0);
  world_.runFor(clock, 5);
  EXPECT_TRUE(sceneIs("LevelSelection"));
}

// The index runs in step with Next(), so the loop stops with the first progress vehicle on
// display. The fresh record has not reached its level, so the hint and the lock show and no
// purchase is offered.
TEST_F(AuthoredGarageTest, AProgressVehicleSaysWhatOpensIt) {
  ZKR_PlayerSelection& g = load();
  tick();
  size_t i = 0;
  while (i < g.Players.size() && !g.Players[i].opensByProgress()) {
    g.Next();
    ++i;
  }
  ASSERT_LT(i, g.Players.size());
  EXPECT_EQ(world_.find("Canvas/Stats/Info")->getComponent<lr::Text>()->text(), g.Players[i].Info);
  EXPECT_TRUE(world_.find("Canvas/Locked"));
  EXPECT_FALSE(world_.find("Canvas/BuyBtn"));
}

}  // namespace
}  // namespace menus_test
