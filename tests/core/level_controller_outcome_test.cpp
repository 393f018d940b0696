// The countdown, the decision after every report, the outcome routine, progress and rewards.

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "core/ZKR_SaveLoad.h"
#include "tests/core/level_controller_fixture.h"

namespace core_test {
namespace {

using LevelTimer = LevelControllerTest;
using LevelOutcome = LevelControllerTest;
using LevelRewards = LevelControllerTest;

// The first clock tick falls in the single frame that startSingleLevel runs, so 76 allowed seconds
// are read as 75, "01:15". Minutes have no upper limit of 59 or two digits: 6001 s leaves 6000 s,
// shown as "100:00".
TEST_F(LevelTimer, ClockTextPattern) {
  struct Case {
    int allowed;  // seconds; the first call shows one less
    std::string shown;
  };
  const std::vector<Case> cases = {
      {76, "01:15"}, {61, "01:00"},  {60, "00:59"},    {11, "00:10"},
      {10, "00:09"}, {601, "10:00"}, {6001, "100:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allowed);
    startSingleLevel(1, c.allowed);
    EXPECT_EQ(clock(), c.shown);
    // Checks the numeric fields against the text's source value: for 601 allowed seconds, 10 * 60
    // + 0 must equal 600.
    EXPECT_EQ(controller->minutes * 60 + controller->seconds, c.allowed - 1);
    // The scene switch takes effect in the next frame. The fixture's lists hold raw pointers into
    // the scene being left, and buildScene appends to them, so without the clears level[0] would
    // still name the previous case's object when the next controller is wired.
    scenes_.loadScene("MainMenu");
    frame();
    level.clear();
    music.clear();
  }
}

// A timed level authored with no time (or less) runs below zero; the pattern then keeps two
// digits after the minus sign, and such a clock never reaches the 00:00 that loses the level.
TEST_F(LevelTimer, ClockBelowZeroKeepsTwoDigitsAfterTheSign) {
  // The start of 0 takes its first tick and shows -1, while the negative starts show the time as
  // authored: -1 minute and -15 seconds come out as "-01:-15", with a sign on each part.
  struct Case {
    int minutes, seconds;
    std::string shown;
  };
  const std::vector<Case> cases = {{0, 0, "00:-01"}, {0, -5, "00:-05"}, {-1, -15, "-01:-15"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // Passing 0 makes startSingleLevel mark the level untimed with zero minutes and seconds. This
    // edit runs after that and before the first frame, so its values are the ones the controller
    // starts with.
    startSingleLevel(1, 0, [&](ZKR_GameController& ctl) {
      ctl.Levels[0].isTimeBased = true;
      ctl.Levels[0].Minutes = c.minutes;
      ctl.Levels[0].Seconds = c.seconds;
    });
    EXPECT_EQ(clock(), c.shown);
    // Three more seconds must change neither the text nor the status: below zero the clock stands
    // still.
    advance(3);
    EXPECT_EQ(clock(), c.shown);
    EXPECT_EQ(GameManager::Instance().GameStatus, "");
    scenes_.loadScene("MainMenu");
    frame();
    level.clear();
    music.clear();
  }
}

// Follows one clock from start to loss. After call n the clock shows 20 - n seconds, so the red
// text and the CountDown object are due at call 5 (15 s left) and the loss at call 20. The level
// has two objectives, neither of which is reported.
TEST_F(LevelTimer, TwentySecondLevelTurnsRedAtFifteenAndIsLostAtZero) {
  startSingleLevel(2, 20);  // call 1 came at once
  const lr::Ref<lr::Text> text = controller->Game_Elements.Timer_txt;
  struct Step {
    // Total number of clock calls so far, counting the one made during start-up.
    int calls;
    std::string shown;
    bool red;
    bool countDown;
  };
  const std::vector<Step> steps = {
      {1, "00:19", false, false}, {4, "00:16", false, false}, {5, "00:15", true, true},
      {10, "00:10", true, true},  {19, "00:01", true, true},
  };
  int calls = 1;
  for (const Step& s : steps) {
    SCOPED_TRACE("call " + std::to_string(s.calls));
    // One call comes per game second, so the difference in calls is also the number of seconds to
    // run: from call 5 to call 10 is 5 s, or 20 frames.
    advance(s.calls - calls);
    calls = s.calls;
    EXPECT_EQ(clock(), s.shown);
    EXPECT_EQ(text->color() == lr::Color::red(), s.red);
    EXPECT_EQ(countDown->activeSelf(), s.countDown);
    EXPECT_EQ(GameManager::Instance().GameStatus, "");
  }

  advance(1);  // call 20
  EXPECT_EQ(clock(), "00:00");
  EXPECT_EQ(GameManager::Instance().GameStatus, GameManager::kLoose);
  // The loss hides the CountDown object and stops the clock's repeating call in the same tick that
  // reaches zero. The dialog checked below still opens, so its delay does not depend on a call
  // that isInvoking reports.
  EXPECT_FALSE(countDown->activeSelf());
  EXPECT_EQ(startsOf("tone:220:0.5"), 1);
  EXPECT_FALSE(controller->isInvoking());
  EXPECT_TRUE(controller->TimerPaused);

  // The failed dialog waits GameLooseDelay (3 s) of game time.
  advance(2.75);
  EXPECT_FALSE(shown(controller->Game_Elements.LevelFailed));
  EXPECT_EQ(events.size(), 1u);  // only the start event so far
  advance(0.25);
  EXPECT_TRUE(shown(controller->Game_Elements.LevelFailed));
  EXPECT_FALSE(shown(controller->Game_Elements.LevelComplete));
  // "Story1" comes from mode 0 counted from one, and the final 1 is the level number. Scene name
  // and identifier carry the same string.
  EXPECT_EQ(events.back(),
            (AnalyticsEvent{"Story1_level_failed_1", "Story1_level_failed_1", "failed"}));
  EXPECT_EQ(clock(), "00:00");
  EXPECT_TRUE(text->color() == lr::Color::red());
}

// With 30 s allowed, the tick at start plus four more leave 25. The ten paused seconds cost
// nothing, and the five after the resume bring the clock to 20, so resuming neither catches up nor
// adds an extra tick.
TEST_F(LevelTimer, PauseTimerHoldsTheClockUntilResumeTimer) {
  startSingleLevel(1, 30);
  advance(4);
  EXPECT_EQ(clock(), "00:25");
  GameManager::Instance().PauseTimer();
  advance(10);
  EXPECT_EQ(clock(), "00:25");
  EXPECT_EQ(controller->LevelTime, 25.0f);
  GameManager::Instance().ResumeTimer();
  advance(5);
  EXPECT_EQ(clock(), "00:20");
}

// A clock that waits for the player stands at the whole time until StartLevelTimer, then runs
// as any other: its first tick at once, one tick a second however often it is started, and
// no start after the outcome has stopped it or on a level without a clock.
struct WaitingClockCase {
  // Becomes the last part of the generated test's name, so it must be unique in the list and made
  // of letters, digits or underscores, as GoogleTest requires.
  const char* name;
  int secondsAllowed;
  int starts;         // StartLevelTimer calls after 10 s
  bool lostFirst;     // the level is lost before the calls
  std::string after;  // the clock 3 s after them
  // Expected LevelTime at the end. It is compared for every case, including the one without a
  // clock, where the text is not checked.
  float timeLeft;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in its messages
// instead of the bytes of the struct.
void PrintTo(const WaitingClockCase& c, std::ostream* os) { *os << c.name; }

class WaitingClock : public LevelControllerTest,
                     public ::testing::WithParamInterface<WaitingClockCase> {};

// Started once, a 30 s clock ticks at once and then three times in 3 s, leaving 26. A second start
// must give 26 as well: a second repeating call would take the time down faster.
TEST_P(WaitingClock, StandsUntilStartedThenRunsOnce) {
  const WaitingClockCase& c = GetParam();
  startSingleLevel(1, c.secondsAllowed,
                   [](ZKR_GameController& g) { g.TimerWaitsForInstruction = true; });
  advance(10);
  EXPECT_EQ(controller->LevelTime, static_cast<float>(c.secondsAllowed));
  if (c.secondsAllowed > 0) {
    EXPECT_EQ(clock(), "00:30") << "the whole time, standing";
  }
  // The loss comes before the starts, so that StartLevelTimer meets a level already decided and
  // must leave the clock at 30.
  if (c.lostFirst) GameManager::Instance().GameLoose(0);
  for (int i = 0; i < c.starts; ++i) controller->StartLevelTimer();
  advance(3);
  if (c.secondsAllowed > 0) {
    EXPECT_EQ(clock(), c.after);
  }
  EXPECT_EQ(controller->LevelTime, c.timeLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaitingClock,
    ::testing::Values(WaitingClockCase{"NeverStarted", 30, 0, false, "00:30", 30},
                      WaitingClockCase{"Started", 30, 1, false, "00:26", 26},
                      WaitingClockCase{"StartedTwice", 30, 2, false, "00:26", 26},
                      WaitingClockCase{"StartedAfterALoss", 30, 1, true, "00:30", 30},
                      WaitingClockCase{"NoClockOnTheLevel", 0, 1, false, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelTimer, LossWaitsInGameTimeWhileFrozen) {
  startSingleLevel(1, 0);
  GameManager::Instance().GameLoose(1);
  world_.setTimeScale(0);
  // The frames still pass ten real seconds, but at time scale 0 they add no game time. The 3 s
  // delay is therefore still whole when the scale returns to 1.
  advance(10);
  EXPECT_FALSE(shown(controller->Game_Elements.LevelFailed));
  world_.setTimeScale(1);
  advance(3);
  EXPECT_TRUE(shown(controller->Game_Elements.LevelFailed));
}

TEST_F(LevelOutcome, AWinAtTheCoinLimitKeepsTheLimitAndTheSaveVerifies) {
  // A win pays 500, one more than the room left here, so a plain addition would overflow int. The
  // total must stop at the maximum, in memory and in the saved record alike.
  save().Coins = std::numeric_limits<int>::max() - 499;
  startSingleLevel(1, 20);
  advance(1);
  GameManager::Instance().TaskComplete();
  EXPECT_EQ(save().Coins, std::numeric_limits<int>::max());
  EXPECT_EQ(savedRecord().Coins, std::numeric_limits<int>::max());
}

// The tick at start and sixteen more take 20 s down to 3. Payment, saving, the win sound and
// silencing the music all happen inside TaskComplete, while the dialog waits for game time to
// pass.
TEST_F(LevelOutcome, WinAtThreeSecondsStopsTheClockAndPaysBeforeTheDialog) {
  save().Coins = 100;
  startSingleLevel(1, 20);
  advance(16);
  EXPECT_EQ(clock(), "00:03");
  GameManager::Instance().TaskComplete();

  EXPECT_EQ(save().Coins, 600);  // at once, before the dialog
  EXPECT_EQ(savedRecord().Coins, 600);
  EXPECT_FALSE(shown(controller->Game_Elements.LevelComplete));
  EXPECT_EQ(startsOf("tone:880:0.5"), 1);
  EXPECT_FALSE(music[0]->activeSelf());
  EXPECT_FALSE(music[1]->activeSelf());

  advance(2);  // GameWinDelay
  EXPECT_TRUE(shown(controller->Game_Elements.LevelComplete));
  // The scene has one level record, yet completing it brings the ordinary dialog, not the final
  // one.
  EXPECT_FALSE(shown(controller->Game_Elements.FinalComplete));
  EXPECT_EQ(events.back(),
            (AnalyticsEvent{"Story1_level_complete_1", "Story1_level_complete_1", "complete"}));
  EXPECT_EQ(interstitials(), 0);
  advance(2);  // 2 s of real time
  EXPECT_EQ(interstitials(), 1);
  EXPECT_TRUE(controller->AddCalled);
  advance(20);
  EXPECT_EQ(clock(), "00:03");
  // Completing the one objective pays and opens the dialog but leaves the status empty. It takes a
  // further completion to set "Win", as the next test shows.
  EXPECT_EQ(GameManager::Instance().GameStatus, "");
}

// Two runs of the win branch pay 500 each, hence 1000 coins. The level counter moves once, from 1
// to 2: on the second run it no longer equals the level played. The third call adds neither coins
// nor sound.
TEST_F(LevelOutcome, CompletionAfterTheLastRunsTheWinAgainButOpensOnce) {
  save().Level = 1;
  save().Coins = 0;
  startSingleLevel(1);
  GameManager::Instance().TaskComplete();
  advance(1);
  GameManager::Instance().TaskComplete();  // sets "Win", runs the win branch again
  EXPECT_EQ(GameManager::Instance().GameStatus, GameManager::kWin);
  GameManager::Instance().TaskComplete();  // ignored from now on

  EXPECT_EQ(save().Coins, 1000);
  EXPECT_EQ(save().Level, 2);
  EXPECT_EQ(startsOf("tone:880:0.5"), 2);
  advance(10);
  EXPECT_EQ(interstitials(), 1);
  // Each run of the outcome routine sends its own event, so two are expected, although the
  // interstitial is requested once.
  int completes = 0;
  for (const AnalyticsEvent& e : events) completes += e.value == "complete";
  EXPECT_EQ(completes, 2);
}

// The win comes at 0 s and the loss at 1 s. Their delays of 2 s and 3 s therefore end at 2 s and 4
// s, which is why the complete dialog is checked first and the failed one two seconds later. The
// repeated win branch plays its sound again but must not pay a second 500.
TEST_F(LevelOutcome, LossDuringTheWinDelayShowsBothDialogsAndKeepsTheWin) {
  save().Level = 1;
  save().Coins = 0;
  startSingleLevel(1);
  GameManager::Instance().TaskComplete();
  advance(1);
  GameManager::Instance().GameLoose(1);  // e.g. into the water while the win plays
  EXPECT_EQ(GameManager::Instance().GameStatus, GameManager::kLoose);
  EXPECT_EQ(startsOf("tone:880:0.5"), 2);  // the decision's win branch, again
  EXPECT_EQ(startsOf("tone:220:0.5"), 0);

  advance(1);
  EXPECT_TRUE(shown(controller->Game_Elements.LevelComplete));
  EXPECT_FALSE(shown(controller->Game_Elements.LevelFailed));
  advance(2);
  EXPECT_TRUE(shown(controller->Game_Elements.LevelFailed));
  EXPECT_EQ(save().Coins, 500);
  EXPECT_EQ(save().Level, 2);
  EXPECT_EQ(savedRecord().Coins, 500);
  EXPECT_EQ(savedRecord().Level, 2);
  advance(5);
  EXPECT_EQ(interstitials(), 1);
}

// Having two objectives keeps the level undecided until the first loss. The second loss must not
// start another outcome, which the single failure sound shows.
TEST_F(LevelOutcome, RepeatedLossOnlyWarns) {
  startSingleLevel(2);
  GameManager::Instance().GameLoose(0);
  GameManager::Instance().GameLoose(0);
  EXPECT_TRUE(log_.contains(lr::LogLevel::Warning, "Game loose being called multiple times !"));
  EXPECT_EQ(startsOf("tone:220:0.5"), 1);
}

TEST_F(LevelOutcome, ProgressByModeAndLevel) {
  struct Case {
    int mode;
    // Goes straight into GameManager.CurrentLevel. startSingleLevel would force level 1, so this
    // test calls buildScene itself, with 15 records each time so that level 15 is the last.
    int levelNo;
    int counterBefore;
    int counterAfter;
    bool finalDialog;
  };
  const std::vector<Case> cases = {
      {0, 4, 9, 9, false},    // a replay pays but opens nothing
      {0, 4, 4, 5, false},    // the newest open level opens the next
      {1, 5, 3, 3, false},    // a level past the counter (entered directly) opens nothing
      {3, 15, 15, 16, true},  // no upper bound; the last level shows the final dialog
      {5, 7, 7, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.levelNo));
    // Assigns into the existing record instead of replacing it, which resets coins and all
    // counters for the case. The counter pointers are taken afterwards, from that same object.
    save() = SaveData();
    save().ModeNo = c.mode;
    // Indexed by mode number: mode 0 uses Level and mode 5 uses Mode6Level, so the names run one
    // ahead of the index.
    int* counters[] = {&save().Level,      &save().Mode2Level, &save().Mode3Level,
                       &save().Mode4Level, &save().Mode5Level, &save().Mode6Level};
    *counters[c.mode] = c.counterBefore;
    GameManager::Instance().CurrentLevel = c.levelNo;
    buildScene(15, [](int) { return 1; });
    frame();
    GameManager::Instance().TaskComplete();
    EXPECT_EQ(save().Coins, 500);
    EXPECT_EQ(*counters[c.mode], c.counterAfter);
    advance(2);
    EXPECT_EQ(shown(controller->Game_Elements.FinalComplete), c.finalDialog);
    EXPECT_EQ(shown(controller->Game_Elements.LevelComplete), !c.finalDialog);
    const std::string name =
        "Story" + std::to_string(c.mode + 1) + "_level_complete_" + std::to_string(c.levelNo);
    EXPECT_EQ(events.back(), (AnalyticsEvent{name, name, "complete"}));

    EXPECT_EQ(savedRecord().Coins, 500);
    EXPECT_EQ(*counters[c.mode], c.counterAfter);

    // After level 15 there is no next level: no scene switch, no loading screen, and CurrentLevel
    // stays 15. In the other cases the number goes up by one even when the win opened nothing, as
    // with the replay of level 4.
    controller->NextLevel();
    EXPECT_EQ(world_.sceneSwitchPending(), !c.finalDialog);
    EXPECT_EQ(GameManager::Instance().CurrentLevel, c.finalDialog ? c.levelNo : c.levelNo + 1);
    EXPECT_EQ(shown(controller->Game_Elements.LoadingScreen), !c.finalDialog);
    // Next case in a fresh, empty scene.
    scenes_.loadScene("MainMenu");
    frame();
    level.clear();
    music.clear();
    // Without this, events.back() could be satisfied by an event from an earlier case.
    events.clear();
  }
}

TEST_F(LevelOutcome, LossShowsTheReasonWhenReasonBased) {
  struct Case {
    int reasonIndex;
    bool reasonShown;
    std::string text;
  };
  // States below has two entries, so index 2 is just past the end: the loss must log an error,
  // keep the reason hidden and leave the text alone.
  const std::vector<Case> cases = {
      {0, true, "Time is up"}, {1, true, "You fell into the water"}, {2, false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reasonIndex);
    log_.clear();
    // The GameManager outlives the scene switch, so the loss of the previous case would otherwise
    // still be its status when this one starts.
    GameManager::Instance().GameStatus.clear();
    startSingleLevel(1, 0, [](ZKR_GameController& ctl) {
      ctl.ReasonBased = true;
      ctl.States = {{"icons/clock", "Time is up"}, {"icons/water", "You fell into the water"}};
    });
    // Gives the text a known value, so that an empty string afterwards proves the bad index wrote
    // nothing.
    controller->Game_Elements.GameOverText->setText("");
    GameManager::Instance().GameLoose(c.reasonIndex);
    // Can be read without waiting for the 3 s delay, since shown() looks at the object's own
    // active flag and not at that of its parent, the failed dialog.
    EXPECT_EQ(shown(controller->Game_Elements.ReasonObject), c.reasonShown);
    EXPECT_EQ(textOf(controller->Game_Elements.GameOverText), c.text);
    EXPECT_EQ(
        log_.contains(lr::LogLevel::Error, "Game over reason for index " +
                                               std::to_string(c.reasonIndex) + " does not exist !"),
        !c.reasonShown);
    scenes_.loadScene("MainMenu");
    frame();
    level.clear();
    music.clear();
  }
}

// Modes 0 to 5 map to the six story counters, and 6 is the first value beyond them. Even the start
// event is absent, while the dialog and the 500 coins come as usual.
TEST_F(LevelOutcome, ModeOutsideTheStoriesShowsDialogsWithoutEvents) {
  save().ModeNo = 6;
  startSingleLevel(1);
  GameManager::Instance().TaskComplete();
  advance(5);
  EXPECT_TRUE(shown(controller->Game_Elements.LevelComplete));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(save().Coins, 500);
}

// PauseGame leaves a freeze due one second later. If it still fired, the time scale would be 0
// before the two-second win delay was over.
TEST_F(LevelOutcome, OutcomeCancelsAPendingFreeze) {
  startSingleLevel(1);
  controller->PauseGame();
  GameManager::Instance().TaskComplete();
  advance(3);
  EXPECT_EQ(world_.timeScale(), 1.0f);
  EXPECT_TRUE(shown(controller->Game_Elements.LevelComplete));
}

// The share of time left, in percent, selects the bands, and both ends of a band count. At exactly
// 50 % the bands 0-50 and 50-100 both apply. Each band numbers its entries from 0, and reward
// keeps the amount of the last entry taken.
TEST_F(LevelRewards, BandsByRemainingTime) {
  auto band = [](int lo, int hi, std::vector<Reward_Info> entries) {
    Reward_Data d;
    d.MinTime = lo;
    d.MaxTime = hi;
    d.RewardInfo = std::move(entries);
    return d;
  };
  struct Case {
    const char* name;
    bool timed;
    int allowed;  // seconds
    int elapsed;  // game seconds before the win, after the first call
    // Bands may touch or leave gaps: in the last case 95 % falls between 94 and 96, so nothing is
    // logged and reward stays 0.
    std::vector<Reward_Data> bands;
    std::vector<std::string> logged;
    int reward;  // last amount taken
  };
  const std::vector<Case> cases = {
      {"border of two bands",
       true,
       20,
       9,  // 10 of 20 left: 50 %
       {band(0, 50, {{RewardTypes::Coins, 100}}), band(50, 100, {{RewardTypes::Other, 200}})},
       {"Reward # 0-> 100 Coins", "Reward # 0-> 200 Other"},
       200},
      {"one band of several entries",
       true,
       20,
       1,  // 18 of 20: 90 %
       {band(0, 50, {{RewardTypes::Coins, 100}}),
        band(51, 100, {{RewardTypes::Coins, 300}, {RewardTypes::Other, 7}})},
       {"Reward # 0-> 300 Coins", "Reward # 1-> 7 Other"},
       7},
      {"untimed counts as 100 %",
       false,
       40,
       4,
       {band(100, 100, {{RewardTypes::Coins, 50}})},
       {"Reward # 0-> 50 Coins"},
       50},
      {"no time allowed counts as 100 %",
       false,
       0,
       0,
       {band(0, 99, {{RewardTypes::Coins, 1}}), band(100, 100, {{RewardTypes::Other, 2}})},
       {"Reward # 0-> 2 Other"},
       2},
      {"no band matches",
       true,
       20,
       0,  // 19 of 20: 95 % truncated
       {band(0, 94, {{RewardTypes::Coins, 100}}), band(96, 100, {{RewardTypes::Coins, 1}})},
       {},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    GameManager::Instance().GameStatus.clear();
    save().Coins = 0;
    // The seconds argument decides whether the level is timed, and the edit then writes the
    // allowed time regardless. That gives the untimed case 40 authored seconds, which must be
    // ignored in favour of 100 %.
    startSingleLevel(1, c.timed ? c.allowed : 0, [&](ZKR_GameController& ctl) {
      ctl.Levels[0].Minutes = c.allowed / 60;
      ctl.Levels[0].Seconds = c.allowed % 60;
      ctl.Levels[0].GiveReward = true;
      ctl.Levels[0].RewardLevels = c.bands;
    });
    advance(c.elapsed);
    GameManager::Instance().TaskComplete();
    // Keeps just the lines that begin with the reward prefix, in the order logged, so other log
    // output cannot upset the comparison.
    std::vector<std::string> rewards;
    for (const lr::LogLine& line : log_.lines())
      if (line.text.rfind("Reward # ", 0) == 0) rewards.push_back(line.text);
    EXPECT_EQ(rewards, c.logged);
    EXPECT_EQ(controller->reward, c.reward);
    EXPECT_EQ(save().Coins, 500);  // bands credit nothing
    scenes_.loadScene("MainMenu");
    frame();
    level.clear();
    music.clear();
  }
}

// GiveReward with an empty band list logs an error, but the win still goes through and pays its
// fixed 500.
TEST_F(LevelRewards, RewardedLevelWithoutBandsIsReportedOnWin) {
  startSingleLevel(1, 0, [](ZKR_GameController& c) { c.Levels[0].GiveReward = true; });
  GameManager::Instance().TaskComplete();
  EXPECT_TRUE(
      log_.contains(lr::LogLevel::Error, "No rewards have been defined in the inspector !"));
  EXPECT_EQ(save().Coins, 500);
}

}  // namespace
}  // namespace core_test
