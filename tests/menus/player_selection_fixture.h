#pragma once
// A garage screen built in code on the same fresh "process" as the level selection tests (an
// application in a temporary folder, a world with a staged scene manager, input, audio, a log
// capture and an analytics recorder): a catalogue of vehicle models over a drop position and
// every interface element of the screen.

#include <string>
#include <vector>

#include "core/PlayerAttributes.h"
#include "level_selection_fixture.h"
#include "menus/ZKR_PlayerSelection.h"

namespace menus_test {

class PlayerSelectionTest : public LevelSelectionTest {
 protected:
  explicit PlayerSelectionTest(bool hasBackKey = true) : LevelSelectionTest(hasBackKey) {}

  // A coin vehicle (LevelRequired -1) with distinct stats per position.
  static PlayerAttributes vehicle(std::string name, bool locked, int price = 0,
                                  int levelRequired = -1, std::string info = {}) {
    PlayerAttributes p;
    p.Name = std::move(name);
    p.Locked = locked;
    p.cashPrice = price;
    p.LevelRequired = levelRequired;
    p.Info = std::move(info);
    p.Speed = 180;
    p.Handling = 50;
    p.Acceleration = 75;
    return p;
  }

  static std::vector<PlayerAttributes> threeVehicles() {
    return {vehicle("Hatch", false), vehicle("Sedan", true, 3000), vehicle("Pickup", true, 6000)};
  }

  // The screen (not yet started) with one model per catalogue entry, each away from the drop
  // position and shown, as an author might leave them.
  ZKR_PlayerSelection& buildGarage(std::vector<PlayerAttributes> players = threeVehicles()) {
    lr::GameObject& root = world_.createObject("PlayerSelection");
    garage_ = &root.addComponent<ZKR_PlayerSelection>();
    ZKR_PlayerSelection& g = *garage_;
    g.PreviousScene = Scenes::MainMenu;
    g.NextScene = Scenes::LevelSelection;

    lr::GameObject& turntable = world_.createObject("Turntable");
    lr::GameObject& drop = world_.createObject("DropPosition", &turntable);
    drop.transform().setPosition({2, 0.5f, 3});
    g.vehicleDropPosition = &drop;
    for (size_t i = 0; i < players.size(); ++i) {
      lr::GameObject& model = world_.createObject("Model" + std::to_string(i), &turntable);
      model.transform().setPosition({10.0f * static_cast<float>(i + 1), 0, -4});
      players[i].PlayerObject = &model;
    }
    g.Players = std::move(players);

    lr::GameObject& canvas = world_.createObject("Canvas");
    Selection_Elements& ui = g.Selection_UI;
    lr::GameObject& loading = world_.createObject("LoadingScreen", &canvas);
    lr::Slider& fill = world_.createObject("FillBar", &loading).addComponent<lr::Slider>();
    fill.setValue(0.5f);  // left over from authoring: the start resets it
    ui.FillBar = &fill;
    ui.LoadingScreen = &loading;
    ui.lockedIndicator = &world_.createObject("Locked", &canvas).addComponent<lr::Image>();
    ui.availableCashText = &world_.createObject("Amount", &canvas).addComponent<lr::Text>();
    ui.nameText = &world_.createObject("Name", &canvas).addComponent<lr::Text>();
    ui.Speed_Bar = &bar(canvas, "Speed");
    ui.Handling_Bar = &bar(canvas, "Handling");
    ui.Acceleration_Bar = &bar(canvas, "Acceleration");
    ui.InfoText = &world_.createObject("Info", &canvas).addComponent<lr::Text>();
    ui.InfoText->setText("left over");
    lr::GameObject& play = world_.createObject("PlayLevelsBtn", &canvas);
    ui.PlayLevelsBtn = &play.addComponent<lr::Button>();
    ui.PlayLevelsBtn->addListener([this] { garage_->PlayLevels(); });
    ui.NextBtn = &world_.createObject("NextBtn", &canvas);
    ui.PrevBtn = &world_.createObject("PrevBtn", &canvas);
    // The price label sits one level down, after an object without a text.
    lr::GameObject& buy = world_.createObject("BuyBtn", &canvas);
    ui.buyBtn = &buy.addComponent<lr::Button>();
    lr::GameObject& face = world_.createObject("Face", &buy);
    world_.createObject("Icon", &face);
    world_.createObject("Price", &face).addComponent<lr::Text>().setText("?");
    world_.createObject("Caption", &buy).addComponent<lr::Text>().setText("Buy");

    lr::GameObject& poor = world_.createObject("NoEnoughCoins", &canvas);
    poor.setActive(false);
    panel_ = &poor;
    return g;
  }

  lr::Image& bar(lr::GameObject& parent, const std::string& name) {
    lr::Image& image = world_.createObject(name, &parent).addComponent<lr::Image>();
    image.Type = lr::ImageType::Filled;
    return image;
  }

  ZKR_PlayerSelection& garage() { return *garage_; }
  const Selection_Elements& ui() { return garage_->Selection_UI; }
  static bool shown(const lr::Component* c) { return c && c->gameObject().activeSelf(); }
  static bool shown(const lr::Ref<lr::GameObject>& o) { return o.alive() && o->activeSelf(); }
  std::string priceLabel() {
    return ui().buyBtn->gameObject().child(0)->child(1)->getComponent<lr::Text>()->text();
  }

  // The save file's vehicle list as (name, locked) pairs.
  std::vector<PlayerSaveableAttributes> savedList() { return savedRecord().players; }

  ZKR_PlayerSelection* garage_ = nullptr;
  lr::GameObject* panel_ = nullptr;
};

}  // namespace menus_test
