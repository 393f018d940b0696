// Two worlds in one process are two games: neither sees the other's GameManager, live record,
// published instances or analytics sink, and a new world starts as a new process does.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/AdsManager.h"
#include "core/GameManager.h"
#include "core/PlayerActivation.h"
#include "core/SaveData.h"
#include "core/ScreenFader.h"
#include "gameplay/GameplayHandler.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/graphics.h"
#include "services/AnalyticsEvents.h"
#include "services/VantuAdsManager.h"
#include "tests/core/game_recorders.h"

namespace {

using test_support::AnalyticsEvent;
using test_support::AnalyticsRecorder;

// Writing the log to stderr is switched by a static call, not per test, so the destructor turns it
// on again for whatever test runs next.
class SeparateWorlds : public ::testing::Test {
 protected:
  SeparateWorlds() { lr::Log::setStderrEnabled(false); }
  ~SeparateWorlds() override { lr::Log::setStderrEnabled(true); }
  lr::LogCapture log_;  // ScreenFader reports its missing image
};

// The first world is filled with values that differ from a new world's (level 7 against 2, 10
// levels against 15, 900 coins against no record), so a leak in either direction shows up as a
// wrong value.
TEST_F(SeparateWorlds, TwoLiveWorldsKeepTheirOwnGameState) {
  lr::World first;
  AnalyticsRecorder& firstEvents = AnalyticsRecorder::attach(first);
  GameManager::Instance().CurrentLevel = 7;
  GameManager::Instance().totalLevelsCount = 10;
  GameManager::Instance().Initialized = true;
  SaveData::Instance = std::make_unique<SaveData>();
  SaveData::Instance->Coins = 900;
  auto& handler = first.createObject("Handler").addComponent<GameplayHandler>();
  auto& ads = first.createObject("Ads").addComponent<VantuAdsManager>();
  auto& fader = first.createObject("Fader").addComponent<ScreenFader>();
  AnalyticsEvents::Event("MainMenu", "main_menu_started", "started");

  lr::World second;  // the current world from here on
  AnalyticsRecorder& secondEvents = AnalyticsRecorder::attach(second);
  // The static accessors resolve through the current world, so this reference names the
  // GameManager of second although first is still alive.
  const GameManager& fresh = GameManager::Instance();
  EXPECT_EQ(fresh.CurrentLevel, 2);
  EXPECT_EQ(fresh.totalLevelsCount, 15);
  EXPECT_FALSE(fresh.Initialized);
  EXPECT_FALSE(SaveData::Instance);
  EXPECT_FALSE(GameplayHandler::Instance.alive());
  EXPECT_FALSE(VantuAdsManager::instance.alive());
  EXPECT_FALSE(ScreenFader::Instance.alive());
  // The handler is also published as a PlayerActivation and the ads component as an AdsManager;
  // those entries live in the context, so they are checked apart from the static instances.
  EXPECT_EQ(second.context().find<PlayerActivation>(), nullptr);
  EXPECT_EQ(second.context().find<AdsManager>(), nullptr);
  AnalyticsEvents::Event("GamePlay", "Story1_level_started_1", "started");
  EXPECT_EQ(secondEvents.events,
            (std::vector<AnalyticsEvent>{{"GamePlay", "Story1_level_started_1", "started"}}));

  // The first world kept everything, and got only its own event.
  lr::CurrentWorldScope inFirst(first);
  // Addresses are compared here because equal field values would not prove that the accessor went
  // back to the object held by first.
  EXPECT_EQ(&GameManager::Instance(), first.context().find<GameManager>());
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 7);
  EXPECT_EQ(GameManager::Instance().totalLevelsCount, 10);
  ASSERT_TRUE(SaveData::Instance);
  EXPECT_EQ(SaveData::Instance->Coins, 900);
  EXPECT_EQ(GameplayHandler::Instance.get(), &handler);
  EXPECT_EQ(VantuAdsManager::instance.get(), &ads);
  EXPECT_EQ(ScreenFader::Instance.get(), &fader);
  EXPECT_EQ(first.context().find<PlayerActivation>(), &handler);
  EXPECT_EQ(first.context().find<AdsManager>(), &ads);
  // Comparing the whole vector catches a missing event as well as the GamePlay event sent while
  // second was current.
  EXPECT_EQ(firstEvents.events,
            (std::vector<AnalyticsEvent>{{"MainMenu", "main_menu_started", "started"}}));
}

// Here the worlds do not overlap: earlier is destroyed at the closing brace, before later is
// built, so state kept beyond a world's lifetime would show.
TEST_F(SeparateWorlds, ANewWorldAfterAnotherIsANewProcess) {
  {
    lr::World earlier;
    GameManager::Instance().Initialized = true;
    GameManager::Instance().GameStatus = GameManager::kWin;
    SaveData::Instance = std::make_unique<SaveData>();
    earlier.createObject("Handler").addComponent<GameplayHandler>();
  }
  lr::World later;
  EXPECT_FALSE(GameManager::Instance().Initialized);
  EXPECT_TRUE(GameManager::Instance().GameStatus.empty());
  EXPECT_FALSE(SaveData::Instance);
  EXPECT_FALSE(GameplayHandler::Instance.alive());
}

}  // namespace
