#include "menus/ZKR_PlayerSelection.h"

#include <memory>
#include <string>

#include "core/Analytics.h"
#include "core/GameManager.h"
#include "core/SaveData.h"
#include "core/ScreenFader.h"
#include "core/ZKR_SaveLoad.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

void ZKR_PlayerSelection::describe(lr::TypeBuilder<ZKR_PlayerSelection>& t) {
  t.field("PreviousScene", &ZKR_PlayerSelection::PreviousScene);
  t.field("NextScene", &ZKR_PlayerSelection::NextScene);
  t.field("Selection_UI", &ZKR_PlayerSelection::Selection_UI);
  t.field("Players", &ZKR_PlayerSelection::Players);
  t.field("Catalogue", &ZKR_PlayerSelection::Catalogue);
  t.field("vehicleDropPosition", &ZKR_PlayerSelection::vehicleDropPosition);
  t.field("LoadingSequence", &ZKR_PlayerSelection::LoadingSequence);
  t.state("current", &ZKR_PlayerSelection::current);

  t.method("Previous", &ZKR_PlayerSelection::Previous);
  t.method("Next", &ZKR_PlayerSelection::Next);
  t.method("PlayLevels", &ZKR_PlayerSelection::PlayLevels);
  t.method("BackBtn", &ZKR_PlayerSelection::BackBtn);
  t.method("BuyCurrentPlayerWithCashPrice", &ZKR_PlayerSelection::BuyCurrentPlayerWithCashPrice);
}

namespace {

void setActive(const lr::Ref<lr::GameObject>& object, bool active) {
  if (lr::GameObject* o = object.get()) o->setActive(active);
}

void setActive(lr::Component* component, bool active) {
  if (component) component->gameObject().setActive(active);
}

void setText(const lr::Ref<lr::Text>& label, const std::string& text) {
  if (lr::Text* t = label.get()) t->setText(text);
}

void setFill(const lr::Ref<lr::Image>& bar, float fill) {
  if (lr::Image* b = bar.get()) b->setFillAmount(fill);
}

bool shown(const lr::Ref<lr::GameObject>& object) {
  const lr::GameObject* o = object.get();
  return o && o->activeInHierarchy();
}

}  // namespace

void ZKR_PlayerSelection::awake() {
  if (const VehicleCatalogue* catalogue = Catalogue.get()) Players = catalogue->Players;
}

void ZKR_PlayerSelection::start() {
  if (ScreenFader* fader = ScreenFader::Instance.get()) fader->FadeOut(1, nullptr, true);

  world().setTimeScale(1);
  lr::AudioListener::setPause(false);
  if (lr::Slider* bar = Selection_UI.FillBar.get()) bar->setValue(0);
  setActive(Selection_UI.LoadingScreen, false);

  GameManager& game = GameManager::Instance();
  if (!game.Initialized) {
    SaveData::Instance = std::make_unique<SaveData>();
    ZKR_SaveLoad::LoadProgress();
    game.Initialized = true;
  }

  // Saved lock states win where the list has them; a list shorter than the catalogue (the
  // catalogue grew since it was saved) is read as far as it goes and then written back at
  // catalogue length, so a bought vehicle stays open and a new one keeps its own lock state.
  if (!SaveData::Instance) {
    lr::Log::error("ZKR_PlayerSelection: no progress record; the catalogue shows as authored");
  } else if (const std::vector<PlayerSaveableAttributes>& saved = SaveData::Instance->players;
             saved.empty()) {
    LocalSavePlayersData();
  } else if (saved.size() >= Players.size()) {
    LocalLoadSavedPlayersData();
  } else {
    LocalLoadSavedPlayersData();
    LocalSavePlayersData();
  }

  UpdateUI();
  analytics::report(world(), analytics::kPlayerSelectionStarted);
}

void ZKR_PlayerSelection::update() {
  // Carried into the next scene only to see the load finish: nothing of this screen is left.
  if (leaving_ || (async && async->isDone())) return;

  lr::Application* app = lr::Application::current();
  if (app && app->hasBackKey() && lr::Input::current().backKeyHeld()) {
    BackBtn();
    return;
  }
  handleKeys();

  if (async) {
    const float progress = async->progress();
    if (lr::Slider* bar = Selection_UI.FillBar.get())
      bar->setValue(progress >= 0.9f ? 1 : progress);
  }
}

void ZKR_PlayerSelection::handleKeys() {
  if (continuing_) return;
  const lr::Input& input = lr::Input::current();
  if (input.getKeyDown(lr::Key::LeftArrow) && shown(Selection_UI.PrevBtn)) {
    Previous();
  } else if (input.getKeyDown(lr::Key::RightArrow) && shown(Selection_UI.NextBtn)) {
    Next();
  } else if (input.getKeyDown(lr::Key::Return)) {
    // Only when the continue button itself would take a press: never with a locked vehicle.
    if (lr::Button* play = Selection_UI.PlayLevelsBtn.get(); play && play->acceptsInput())
      PlayLevels();
  }
}

void ZKR_PlayerSelection::LocalLoadSavedPlayersData() {
  if (!SaveData::Instance) return;
  const std::vector<PlayerSaveableAttributes>& saved = SaveData::Instance->players;
  for (size_t i = 0; i < Players.size() && i < saved.size(); ++i)
    Players[i].Locked = saved[i].Locked;
}

void ZKR_PlayerSelection::LocalSavePlayersData() {
  if (!SaveData::Instance) return;
  std::vector<PlayerSaveableAttributes> list;
  list.reserve(Players.size());
  for (const PlayerAttributes& p : Players) list.emplace_back(p.Name, p.Locked);
  SaveData::Instance->players = std::move(list);
  ZKR_SaveLoad::SaveProgress();
}

void ZKR_PlayerSelection::UpdateUI() {
  if (!SaveData::Instance) return;
  const SaveData& save = *SaveData::Instance;
  setText(Selection_UI.availableCashText, std::to_string(save.Coins));

  const lr::GameObject* drop = vehicleDropPosition.get();
  for (size_t i = 0; i < Players.size(); ++i) {
    lr::GameObject* model = Players[i].PlayerObject.get();
    if (!model) continue;
    if (drop) model->transform().setPosition(drop->transform().position());
    model->setActive(static_cast<int>(i) == current);
  }

  if (current < 0 || static_cast<size_t>(current) >= Players.size()) {
    lr::Log::error("ZKR_PlayerSelection: no vehicle at index " + std::to_string(current) + " of " +
                   std::to_string(Players.size()));
    return;
  }
  PlayerAttributes& shownVehicle = Players[static_cast<size_t>(current)];
  setText(Selection_UI.nameText, shownVehicle.Name);
  setFill(Selection_UI.Speed_Bar, shownVehicle.speedFill());
  setFill(Selection_UI.Handling_Bar, shownVehicle.handlingFill());
  setFill(Selection_UI.Acceleration_Bar, shownVehicle.accelerationFill());
  setText(Selection_UI.InfoText, "");

  bool buyable = false;
  if (shownVehicle.opensByProgress()) {
    // Only mode 1's counter counts; the state reaches the file with the next list save.
    shownVehicle.Locked = save.Level < shownVehicle.LevelRequired;
    if (shownVehicle.Locked) setText(Selection_UI.InfoText, shownVehicle.Info);
  } else {
    buyable = shownVehicle.Locked;
  }
  setActive(Selection_UI.PlayLevelsBtn.get(), !shownVehicle.Locked);
  setActive(Selection_UI.lockedIndicator.get(), shownVehicle.Locked);
  setActive(Selection_UI.buyBtn.get(), buyable);
  if (buyable) {
    if (lr::Text* price = lr::firstTextInChildren(Selection_UI.buyBtn->gameObject()))
      price->setText(std::to_string(shownVehicle.cashPrice));
  }

  setActive(Selection_UI.PrevBtn, current > 0);
  setActive(Selection_UI.NextBtn, static_cast<size_t>(current) + 1 < Players.size());
}

void ZKR_PlayerSelection::Previous() {
  --current;
  UpdateUI();
}

void ZKR_PlayerSelection::Next() {
  ++current;
  UpdateUI();
}

void ZKR_PlayerSelection::PlayLevels() {
  // A second press while the first load runs would replace that load and lose its report.
  if (continuing_) return;
  continuing_ = true;
  GameManager::Instance().CurrentPlayer = current;
  startRoutine(LoadScene(NextScene));
}

lr::Routine ZKR_PlayerSelection::LoadScene(Scenes scene) {
  setActive(Selection_UI.LoadingScreen, true);
  if (LoadingSequence) co_await lr::wait(kLoadingSequenceSeconds);
  lr::SceneManager* scenes = lr::SceneManager::currentOrNull();
  if (!scenes) {
    lr::Log::error("ZKR_PlayerSelection: no scene manager to load " + sceneName(scene));
    co_return;
  }
  async = scenes->loadSceneAsync(sceneName(scene));
  // The load completes only once the next scene is up, so this screen's object goes along
  // to see it finish; it is destroyed right after.
  lr::GameObject& self = gameObject();
  const bool carried = self.parent() == nullptr;
  if (carried) world().dontDestroyOnLoad(self);
  co_await lr::until(async);
  if (!async->failed()) analytics::report(world(), analytics::kPlayerSelectionEnded);
  if (carried) {
    leaving_ = true;
    world().destroy(self);
  }
}

void ZKR_PlayerSelection::BackBtn() {
  if (lr::SceneManager* scenes = lr::SceneManager::currentOrNull())
    scenes->loadScene(sceneName(PreviousScene));
}

void ZKR_PlayerSelection::BuyCurrentPlayerWithCashPrice(lr::GameObject* panel) {
  if (current < 0 || static_cast<size_t>(current) >= Players.size()) return;
  PlayerAttributes& vehicle = Players[static_cast<size_t>(current)];
  // Only a locked coin vehicle is for sale: a call for an open or a progress vehicle (its buy
  // control is hidden) would take coins for nothing.
  if (!vehicle.Locked || vehicle.opensByProgress() || !SaveData::Instance) return;
  SaveData& save = *SaveData::Instance;
  if (save.Coins < vehicle.cashPrice) {
    if (panel) panel->setActive(true);
    return;
  }
  lr::Log::info("Current player index: " + std::to_string(current));
  save.Coins -= vehicle.cashPrice;
  ZKR_SaveLoad::SaveProgress();
  vehicle.Locked = false;
  LocalSavePlayersData();
  UpdateUI();
}
