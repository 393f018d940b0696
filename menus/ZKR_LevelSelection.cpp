/*
 * Runs the mode and level screen on top of the shared SaveData record. start() makes sure the
 * record is loaded, then CacheButtons() orders the level buttons, wires their clicks and opens the
 * modes already earned or bought. SelectMode() stores the chosen mode before LevelsInit() reads it
 * back to decide which buttons work. A level click goes through PlayLevel() to the LevelStart()
 * routine, whose load operation stays in async for update() to draw as a bar. Mode numbers count
 * from 0, so number 1 is the mode whose fields are named Mode2.
 */
#include "menus/ZKR_LevelSelection.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <string>
#include <system_error>
#include <utility>

#include "core/AdsManager.h"
#include "core/Analytics.h"
#include "core/GameManager.h"
#include "core/SaveData.h"
#include "core/ZKR_SaveLoad.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/saturating.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

lr::WorldInstance<ZKR_LevelSelection> ZKR_LevelSelection::instance;

void ZKR_LevelSelection::describe(lr::TypeBuilder<ZKR_LevelSelection>& t) {
  t.field("PreviousScene", &ZKR_LevelSelection::PreviousScene);
  t.field("NextScene", &ZKR_LevelSelection::NextScene);
  t.field("Locked", &ZKR_LevelSelection::Locked);
  t.field("PlayableLevels", &ZKR_LevelSelection::PlayableLevels);
  t.field("ModePrices", &ZKR_LevelSelection::ModePrices);
  t.field("LoadingScreen", &ZKR_LevelSelection::LoadingScreen);
  t.field("LevelsPanel", &ZKR_LevelSelection::LevelsPanel);
  t.field("FillBar", &ZKR_LevelSelection::FillBar);
  t.field("ButtonClick", &ZKR_LevelSelection::ButtonClick);
  t.field("LoadingSequence", &ZKR_LevelSelection::LoadingSequence);
  t.field("LevelsON", &ZKR_LevelSelection::LevelsON);
  t.field("Mode2", &ZKR_LevelSelection::Mode2);
  t.field("Mode3", &ZKR_LevelSelection::Mode3);
  t.field("Mode4", &ZKR_LevelSelection::Mode4);
  t.field("Mode5", &ZKR_LevelSelection::Mode5);
  t.field("Mode6", &ZKR_LevelSelection::Mode6);
  t.field("Amount", &ZKR_LevelSelection::Amount);
  t.field("NoEnoughCoins", &ZKR_LevelSelection::NoEnoughCoins);
  t.field("CongratulationPanel", &ZKR_LevelSelection::CongratulationPanel);
  t.state("LevelButtons", &ZKR_LevelSelection::LevelButtons);
  t.field("LoadingBG", &ZKR_LevelSelection::LoadingBG);
  t.field("Storyimages", &ZKR_LevelSelection::Storyimages);

  t.method("CacheButtons", &ZKR_LevelSelection::CacheButtons);
  t.method("SelectMode", &ZKR_LevelSelection::SelectMode);
  t.method("LevelsInit", &ZKR_LevelSelection::LevelsInit);
  t.method("PlayLevel", &ZKR_LevelSelection::PlayLevel);
  t.method("BackBtn", &ZKR_LevelSelection::BackBtn);
  t.method("PurchaseFirstMode", &ZKR_LevelSelection::PurchaseFirstMode);
  t.method("PurchaseSecondMode", &ZKR_LevelSelection::PurchaseSecondMode);
  t.method("PurchaseThirdMode", &ZKR_LevelSelection::PurchaseThirdMode);
  t.method("PurchaseFourthMode", &ZKR_LevelSelection::PurchaseFourthMode);
  t.method("PurchaseFifthMode", &ZKR_LevelSelection::PurchaseFifthMode);
  t.method("showVideo", &ZKR_LevelSelection::showVideo);
  t.method("addReward", &ZKR_LevelSelection::addReward);
}

namespace {

void setActive(const lr::Ref<lr::GameObject>& object, bool active) {
  if (lr::GameObject* o = object.get()) o->setActive(active);
}

// Mode number 1..5 -> its open flag in the record.
bool* openFlag(SaveData& save, int modeNo) {
  // True means open in spite of the Lock in the field names: purchaseMode() sets the flag to true,
  // and CacheButtons() opens the button when it is true.
  switch (modeNo) {
    case 1:
      return &save.Mode2Lock;
    case 2:
      return &save.Mode3Lock;
    case 3:
      return &save.Mode4Lock;
    case 4:
      return &save.Mode5Lock;
    case 5:
      return &save.Mode6Lock;
    default:
      return nullptr;
  }
}

// Level buttons are ordered by the number their object is named with. A name that is no
// number is an authoring fault: such buttons go last, in hierarchy order, and are logged.
int orderOf(const lr::Button& button) {
  const std::string& name = button.gameObject().name();
  int value = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
  // The whole name must parse: "12" gives 12, while "12b" stops early and "99999999999" overflows
  // int, so both go last.
  if (ec != std::errc() || end != name.data() + name.size()) {
    lr::Log::warning("ZKR_LevelSelection: level button " + button.gameObject().path() +
                     " is not named with a number; it is placed last");
    return INT_MAX;
  }
  return value;
}

void setLabel(lr::Button& button, const std::string& text) {
  if (lr::Text* label = lr::firstTextInChildren(button.gameObject())) label->setText(text);
}

}  // namespace

lr::Button* ZKR_LevelSelection::modeButton(int modeNo) const {
  switch (modeNo) {
    case 1:
      return Mode2.get();
    case 2:
      return Mode3.get();
    case 3:
      return Mode4.get();
    case 4:
      return Mode5.get();
    case 5:
      return Mode6.get();
    default:
      return nullptr;
  }
}

int ZKR_LevelSelection::levelCounter(int modeNo) {
  const SaveData* save = SaveData::Instance.get();
  if (!save) return 0;
  switch (modeNo) {
    case 0:
      return save->Level;
    case 1:
      return save->Mode2Level;
    case 2:
      return save->Mode3Level;
    case 3:
      return save->Mode4Level;
    case 4:
      return save->Mode5Level;
    case 5:
      return save->Mode6Level;
    default:
      return 0;
  }
}

void ZKR_LevelSelection::awake() {
  instance = this;
  world().context().publish<LevelSelectionVideoBonus>(*this);
}

void ZKR_LevelSelection::start() {
  if (lr::Image* bar = FillBar.get()) bar->setFillAmount(0);
  world().setTimeScale(1);
  lr::AudioListener::setPause(false);
  setActive(LoadingScreen, false);

  GameManager& game = GameManager::Instance();
  // The first screen of a run to get here creates the record and loads it; later visits keep the
  // one in memory. This must precede CacheButtons(), which reads counters and flags from it.
  if (!game.Initialized) {
    SaveData::Instance = std::make_unique<SaveData>();
    ZKR_SaveLoad::LoadProgress();
    game.Initialized = true;
  }
  game.totalLevelsCount = PlayableLevels;
  CacheButtons();

  analytics::report(world(), analytics::kLevelSelectionStarted);
}

// Collects, sorts and wires the buttons. It appends to LevelButtons and adds listeners without
// clearing either, so it expects one call per visit, the one in start().
void ZKR_LevelSelection::CacheButtons() {
  if (lr::GameObject* panel = LevelsPanel.get()) {
    // Depth first in child order, active objects only: the hierarchy order of the grid.
    for (lr::Button* b : panel->getComponentsInChildren<lr::Button>(false))
      LevelButtons.emplace_back(b);
  }
  // Each handle is paired with its number up front, so orderOf() runs, and logs a bad name, once
  // per button rather than on every comparison. Dead handles get INT_MAX and go last.
  std::vector<std::pair<int, lr::Ref<lr::Button>>> keyed;
  keyed.reserve(LevelButtons.size());
  for (const lr::Ref<lr::Button>& b : LevelButtons)
    keyed.emplace_back(b.alive() ? orderOf(*b) : INT_MAX, b);
  // Ties keep hierarchy order. Buttons named 10, 2 and x end up as 2, 10, x and play levels 1, 2
  // and 3, since the level comes from the position and not from the name.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) LevelButtons[i] = keyed[i].second;

  // The listeners hold a handle instead of this and look the screen up at each click, so a click
  // after the screen is gone does nothing.
  lr::Ref<ZKR_LevelSelection> self(this);
  for (size_t i = 0; i < LevelButtons.size(); ++i) {
    lr::Button* button = LevelButtons[i].get();
    if (!button) continue;
    const int level = static_cast<int>(i) + 1;
    button->addListener([self, level] {
      if (ZKR_LevelSelection* screen = self.get()) screen->PlayLevel(level);
    });
    button->addListener([self] {
      if (ZKR_LevelSelection* screen = self.get())
        if (lr::AudioSource* click = screen->ButtonClick.get()) click->play();
    });
  }

  const SaveData* save = SaveData::Instance.get();
  lr::Log::info("Level=" + std::to_string(save ? save->Level : 0));

  if (!save) return;
  for (int modeNo = 1; modeNo <= 5; ++modeNo) {
    // openFlag() takes a record it may write to, hence the access through Instance instead of the
    // const save.
    const bool* flag = openFlag(*SaveData::Instance, modeNo);
    // Play opens a mode through the counter of the mode before it: mode number 1 opens when Level
    // is 16 and stays shut at 15. That route sets no flag and is worked out again at each start,
    // while a bought mode opens by its flag.
    if (levelCounter(modeNo - 1) > kOpenByPlayThreshold || (flag && *flag)) openModeButton(modeNo);
  }
}

void ZKR_LevelSelection::update() {
  showBalance();

  // The device's Back key leaves at once; unlike the Back button it writes no marker.
  lr::Application* app = lr::Application::current();
  if (app && app->hasBackKey() && lr::Input::current().backKeyHeld()) {
    if (lr::SceneManager* scenes = lr::SceneManager::currentOrNull())
      scenes->loadScene(sceneName(PreviousScene));
  }

  // async is empty until LevelStart() begins the load. Progress of 0.45 fills 45 percent of the
  // bar, and from 0.9 on the bar shows full.
  if (async) {
    const float progress = async->progress();
    if (lr::Image* bar = FillBar.get()) bar->setFillAmount(progress >= 0.9f ? 1.0f : progress);
  }
}

void ZKR_LevelSelection::SelectMode(int x) {
  setActive(LevelsON, true);
  // LevelsInit() picks its counter by save->ModeNo, so the new mode has to be stored before the
  // call at the end.
  if (SaveData* save = SaveData::Instance.get()) save->ModeNo = x;
  if (lr::Image* bg = LoadingBG.get()) {
    if (x >= 0 && static_cast<size_t>(x) < Storyimages.size()) {
      bg->setSprite(Storyimages[static_cast<size_t>(x)]);
    } else {
      lr::Log::error("ZKR_LevelSelection.SelectMode: no story image for mode " + std::to_string(x));
    }
  }
  ZKR_SaveLoad::SaveProgress();
  LevelsInit();
}

void ZKR_LevelSelection::LevelsInit() {
  // With Locked false, progress is ignored and PlayableLevels alone decides: with 15 of them and
  // 20 buttons, positions 0 to 14 open with labels 1 to 15, and the other five are disabled and
  // blank.
  if (!Locked) {
    for (size_t i = 0; i < LevelButtons.size(); ++i) {
      lr::Button* button = LevelButtons[i].get();
      if (!button) continue;
      const bool open = static_cast<int>(i) < PlayableLevels;
      button->setInteractable(open);
      setLabel(*button, open ? std::to_string(i + 1) : std::string());
    }
    return;
  }

  // The modes share one grid, so the buttons are closed first; otherwise those opened for a mode
  // with more progress would stay open after a switch to one with less.
  for (const lr::Ref<lr::Button>& ref : LevelButtons) {
    if (lr::Button* button = ref.get()) {
      button->setInteractable(false);
      setLabel(*button, std::string());
    }
  }
  const SaveData* save = SaveData::Instance.get();
  const int counter = save ? levelCounter(save->ModeNo) : 0;
  for (size_t i = 0; i < LevelButtons.size(); ++i) {
    const int position = static_cast<int>(i);
    // The lower of counter and PlayableLevels is the limit. A counter of 3 opens positions 0 to 2,
    // levels 1 to 3; a counter of 16 with PlayableLevels 15 opens 15 buttons. Positions only grow,
    // so the loop can stop at the first one past the limit.
    if (position >= counter || position >= PlayableLevels) break;
    lr::Button* button = LevelButtons[i].get();
    if (!button) continue;
    button->setInteractable(true);
    // The reverse of a mode button: there child 0 is an overlay that openModeButton() hides, here
    // it is shown on an open level.
    if (lr::GameObject* first = button->gameObject().child(0)) first->setActive(true);
    setLabel(*button, std::to_string(i + 1));
  }
}

void ZKR_LevelSelection::PlayLevel(int level) {
  if (AdsManager* ads = world().context().find<AdsManager>()) ads->showInterstitialAd();
  GameManager::Instance().CurrentLevel = level;
  setActive(LoadingScreen, true);
  analytics::report(world(), analytics::kLevelSelectionEnded);
  startRoutine(LevelStart());
}

lr::Routine ZKR_LevelSelection::LevelStart() {
  if (LoadingSequence) co_await lr::wait(2);
  lr::SceneManager* scenes = lr::SceneManager::currentOrNull();
  if (!scenes) {
    lr::Log::error("ZKR_LevelSelection: no scene manager to load " + sceneName(NextScene));
    co_return;
  }
  // Kept in the member, not a local, so that update() can follow the load while this routine waits
  // for it.
  async = scenes->loadSceneAsync(sceneName(NextScene));
  co_await lr::until(async);
}

void ZKR_LevelSelection::BackBtn() {
  if (lr::Application* app = lr::Application::current()) {
    app->settings().setInt("SHOW_GARAGE", 1);
    app->settings().save();
  }
  if (lr::SceneManager* scenes = lr::SceneManager::currentOrNull())
    scenes->loadScene(sceneName(PreviousScene));
}

void ZKR_LevelSelection::PurchaseFirstMode() { purchaseMode(1); }
void ZKR_LevelSelection::PurchaseSecondMode() { purchaseMode(2); }
void ZKR_LevelSelection::PurchaseThirdMode() { purchaseMode(3); }
void ZKR_LevelSelection::PurchaseFourthMode() { purchaseMode(4); }
void ZKR_LevelSelection::PurchaseFifthMode() { purchaseMode(5); }

// modeNo must be 1 to 5, as the five wrappers pass: a longer ModePrices would let 6 past the price
// check, and openFlag() has no flag for it.
void ZKR_LevelSelection::purchaseMode(int modeNo) {
  SaveData* save = SaveData::Instance.get();
  if (!save) return;
  if (modeNo < 1 || static_cast<size_t>(modeNo) > ModePrices.size()) {
    // A price is scene data; without one the mode is not sold rather than given away.
    lr::Log::error("No price authored for mode " + std::to_string(modeNo + 1) + " (ModePrices of " +
                   gameObject().path() + ")");
    return;
  }
  const int price = ModePrices[static_cast<size_t>(modeNo - 1)];
  if (save->Coins < price) {
    setActive(NoEnoughCoins, true);
    return;
  }
  save->Coins = lr::saturatingSub(save->Coins, price);
  *openFlag(*save, modeNo) = true;
  // Payment and flag are stored together.
  ZKR_SaveLoad::SaveProgress();
  openModeButton(modeNo);
  setActive(CongratulationPanel, true);
}

// Changes the screen and not the record, so both the pass at start and a purchase can use it.
void ZKR_LevelSelection::openModeButton(int modeNo) {
  lr::Button* button = modeButton(modeNo);
  if (!button) return;
  button->setInteractable(true);
  if (lr::GameObject* overlay = button->gameObject().child(0)) overlay->setActive(false);
}

void ZKR_LevelSelection::showVideo() {
  if (AdsManager* ads = world().context().find<AdsManager>()) ads->showRewardedVideoAd();
}

void ZKR_LevelSelection::addReward() {
  SaveData* save = SaveData::Instance.get();
  if (!save) return;
  // A balance of 100 becomes 350. The label is refreshed at once, and saving keeps the bonus
  // beyond this run.
  save->Coins = lr::saturatingAdd(save->Coins, kVideoBonus);
  showBalance();
  ZKR_SaveLoad::SaveProgress();
}

void ZKR_LevelSelection::showBalance() {
  const SaveData* save = SaveData::Instance.get();
  if (lr::Text* amount = Amount.get(); amount && save) amount->setText(std::to_string(save->Coins));
}
