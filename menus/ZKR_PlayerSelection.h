#pragma once
// The garage: the player browses the vehicle catalogue one vehicle at a time, sees its name and
// three stat bars, buys a locked coin vehicle, and continues with the vehicle on show. Progress
// vehicles open by themselves once mode 1's level counter reaches their required level and are
// never sold. Lock states persist in the save file's vehicle list, matched by position.

#include <memory>
#include <vector>

#include "core/PlayerAttributes.h"
#include "core/Scenes.h"
#include "core/VehicleCatalogue.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_manager.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

struct Selection_Elements {
  LR_RECORD(Selection_Elements)
  lr::Ref<lr::GameObject> LoadingScreen;
  lr::Ref<lr::Slider> FillBar;  // 0..1, the background load's progress
  lr::Ref<lr::Image> lockedIndicator;
  lr::Ref<lr::Text> availableCashText;
  lr::Ref<lr::Text> nameText;
  lr::Ref<lr::Image> Speed_Bar;
  lr::Ref<lr::Image> Handling_Bar;
  lr::Ref<lr::Image> Acceleration_Bar;
  lr::Ref<lr::Text> InfoText;
  lr::Ref<lr::Button> PlayLevelsBtn;
  lr::Ref<lr::GameObject> NextBtn;
  lr::Ref<lr::GameObject> PrevBtn;
  // Its first text label (on it or below) shows the price.
  lr::Ref<lr::Button> buyBtn;

  static void describe(lr::RecordBuilder<Selection_Elements>& r) {
    r.field("LoadingScreen", &Selection_Elements::LoadingScreen);
    r.field("FillBar", &Selection_Elements::FillBar);
    r.field("lockedIndicator", &Selection_Elements::lockedIndicator);
    r.field("availableCashText", &Selection_Elements::availableCashText);
    r.field("nameText", &Selection_Elements::nameText);
    r.field("Speed_Bar", &Selection_Elements::Speed_Bar);
    r.field("Handling_Bar", &Selection_Elements::Handling_Bar);
    r.field("Acceleration_Bar", &Selection_Elements::Acceleration_Bar);
    r.field("InfoText", &Selection_Elements::InfoText);
    r.field("PlayLevelsBtn", &Selection_Elements::PlayLevelsBtn);
    r.field("NextBtn", &Selection_Elements::NextBtn);
    r.field("PrevBtn", &Selection_Elements::PrevBtn);
    r.field("buyBtn", &Selection_Elements::buyBtn);
  }
};

class ZKR_PlayerSelection : public lr::Component {
  LR_COMPONENT(ZKR_PlayerSelection)

  static constexpr double kLoadingSequenceSeconds = 3;

  Scenes PreviousScene = Scenes::MainMenu;
  Scenes NextScene = Scenes::LevelSelection;
  Selection_Elements Selection_UI;
  // The catalogue in browsing order; the index is the vehicle's identity. When `Catalogue`
  // is set (the shared catalogue the scene places) its vehicles are this list.
  std::vector<PlayerAttributes> Players;
  lr::Ref<VehicleCatalogue> Catalogue;
  lr::Ref<lr::GameObject> vehicleDropPosition;
  bool LoadingSequence = false;
  // The running load of NextScene once PlayLevels is pressed; polled every frame for the bar.
  std::shared_ptr<lr::SceneLoadOperation> async;
  int current = 0;

  static void describe(lr::TypeBuilder<ZKR_PlayerSelection>& t);

  void awake() override;
  void start() override;
  void update() override;

  void Previous();
  void Next();
  void PlayLevels();
  void BackBtn();
  void BuyCurrentPlayerWithCashPrice(lr::GameObject* panel);

  void LocalLoadSavedPlayersData();
  void LocalSavePlayersData();
  void UpdateUI();
  lr::Routine LoadScene(Scenes scene);

 private:
  // The keyboard does what the shown controls do: arrows browse, Enter continues.
  void handleKeys();
  bool continuing_ = false;  // PlayLevels has started its load
  bool leaving_ = false;
};
