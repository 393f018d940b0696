/*
 * Drives the main menu around the shared SaveData record and the ads manager found through the
 * world. awake() publishes the menu as the receiver of the video bonus and raises the banner, and
 * start() then loads the record if this run has not done so yet. A rewarded video is asked for in
 * showVideo() and paid later in addReward(), while update() redraws the balance from the record
 * every frame.
 */
#include "menus/ZKR_MainMenu.h"

#include <memory>

#include "core/AdsManager.h"
#include "core/Analytics.h"
#include "core/GameManager.h"
#include "core/SaveData.h"
#include "core/StoreLinks.h"
#include "core/ZKR_SaveLoad.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/sdk/remote_config.h"

lr::WorldInstance<ZKR_MainMenu> ZKR_MainMenu::instance;

void ZKR_MainMenu::describe(lr::TypeBuilder<ZKR_MainMenu>& t) {
  t.field("NextScene", &ZKR_MainMenu::NextScene);
  t.field("HelpScreen", &ZKR_MainMenu::HelpScreen);
  t.field("ExitDialogue", &ZKR_MainMenu::ExitDialogue);
  t.field("Amount", &ZKR_MainMenu::Amount);
  t.field("DeveloperId", &ZKR_MainMenu::DeveloperId);

  t.method("PlayBtn", &ZKR_MainMenu::PlayBtn);
  t.method("showVideo", &ZKR_MainMenu::showVideo);
  t.method("addReward", &ZKR_MainMenu::addReward);
  t.method("ShowRateUs", &ZKR_MainMenu::ShowRateUs);
  t.method("MoreFunBtn", &ZKR_MainMenu::MoreFunBtn);
  t.method("Exit", &ZKR_MainMenu::Exit);
  t.method("ResetSaveData", &ZKR_MainMenu::ResetSaveData);
}

namespace {

void setActive(const lr::Ref<lr::GameObject>& object, bool active) {
  if (lr::GameObject* o = object.get()) o->setActive(active);
}

}  // namespace

void ZKR_MainMenu::awake() {
  instance = this;
  world().context().publish<MainMenuVideoBonus>(*this);
  if (AdsManager* ads = world().context().find<AdsManager>()) ads->showBannerAd();
}

void ZKR_MainMenu::start() {
  world().setTimeScale(1);
  lr::AudioListener::setPause(false);
  GameManager& game = GameManager::Instance();
  // A record already loaded in this run is kept, so returning to the menu does not replace coins
  // held in memory with the stored ones.
  if (!game.Initialized) {
    SaveData::Instance = std::make_unique<SaveData>();
    ZKR_SaveLoad::LoadProgress();
    game.Initialized = true;
  }
  setActive(HelpScreen, false);
  setActive(ExitDialogue, false);
  analytics::report(world(), analytics::kMainMenuStarted);
}

void ZKR_MainMenu::update() {
  showBalance();
  lr::Application* app = lr::Application::current();
  const lr::Input* input = lr::Input::of(world());
  // Back asks for confirmation by opening the dialogue; quitting is left to Exit().
  if (app && app->hasBackKey() && input && input->backKeyHeld()) setActive(ExitDialogue, true);
}

void ZKR_MainMenu::PlayBtn() {
  // Read at press time: a value activated after the menu started still counts.
  const lr::RemoteConfig* config = lr::RemoteConfig::of(world());
  // The ad needs both a remote config and a true value; without them Play goes straight on to the
  // next scene.
  if (config && config->GetValue(kPlayInterstitialKey).BooleanValue()) {
    if (AdsManager* ads = world().context().find<AdsManager>()) ads->showInterstitialAd();
  }
  analytics::report(world(), analytics::kMainMenuEnded);
  if (lr::SceneManager* scenes = lr::SceneManager::currentOrNull()) {
    scenes->loadScene(sceneName(NextScene));
  } else {
    lr::Log::error("ZKR_MainMenu: no scene manager to load " + sceneName(NextScene));
  }
}

void ZKR_MainMenu::showVideo() {
  lr::Log::error("ShowVideoclicked");
  AdsManager* ads = world().context().find<AdsManager>();
  if (!ads) {
    lr::Log::error("notFound");
    return;
  }
  lr::Log::error("ShowVideoclicked2");
  ads->showRewardedVideoAd();
}

// Refreshes the label and saves right after the payment: 100 coins become 350 on screen and in the
// stored progress.
void ZKR_MainMenu::addReward() {
  SaveData* save = SaveData::Instance.get();
  if (!save) return;
  save->Coins += kVideoBonus;
  showBalance();
  ZKR_SaveLoad::SaveProgress();
}

void ZKR_MainMenu::ShowRateUs() {
  if (const lr::Application* app = lr::Application::current())
    StoreLinks::Open(StoreLinks::AppDetailsPage(app->identifier()));
}

void ZKR_MainMenu::MoreFunBtn() { StoreLinks::Open(StoreLinks::DeveloperPage(DeveloperId)); }

void ZKR_MainMenu::Exit() {
  if (lr::Application* app = lr::Application::current()) app->quit();
}

// The order matters: stored progress is deleted before LoadProgress(), which would otherwise bring
// the old values back, and a new record stands ready before the load, as in start(). The balance
// on screen follows at the next update().
void ZKR_MainMenu::ResetSaveData() {
  SaveData::Instance.reset();
  ZKR_SaveLoad::DeleteProgress();
  SaveData::Instance = std::make_unique<SaveData>();
  ZKR_SaveLoad::LoadProgress();
}

void ZKR_MainMenu::showBalance() {
  const SaveData* save = SaveData::Instance.get();
  if (lr::Text* amount = Amount.get(); amount && save) amount->setText(std::to_string(save->Coins));
}
