// The garage's choice on the road: the first road vehicle takes the chosen catalogue vehicle's
// model and stats, and keeps its own where the choice cannot be driven or the scene turns it
// off. The second road vehicle is never changed.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/SaveData.h"
#include "core/VehicleCatalogue.h"
#include "platform/kits/vehicle_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "tests/gameplay/handler_fixture.h"

namespace gameplay_test {
namespace {

// Checks which model and top speed the first road vehicle ends up with once the handler has
// activated it. The fixture builds a two-vehicle catalogue and gives the handler's cars one shared
// look of their own. Each test then sets the chosen index, starts a scene and calls
// ActivatePlayer, in that order, so the choice is in place when the handler reads it. This path
// marks a car left unchanged.
constexpr const char* kOwnModel = "models/car_saloon.gltf";

class GarageVehicleTest : public HandlerTest {
 protected:
  GarageVehicleTest() {
    lr::GameObject& holder = makeHidden("Catalogue");
    catalogue_ = &holder.addComponent<VehicleCatalogue>();
    // Push order fixes the index CurrentPlayer selects: Coupe is 0, Bus is 1. The model path sits
    // on a hidden object's renderer, reached through PlayerObject, while the stats sit in the
    // entry itself.
    auto entry = [&](const char* name, const char* model, int speed, bool locked) {
      lr::GameObject& shown = makeHidden(name, &holder);
      auto& mesh = shown.addComponent<lr::MeshRenderer>();
      mesh.ModelPath = model;
      mesh.Colour = lr::Color{0.2f, 0.4f, 0.6f, 1};
      PlayerAttributes p;
      p.Name = name;
      p.PlayerObject = &shown;
      p.Speed = speed;
      p.Handling = 50;
      p.Acceleration = 100;
      p.Locked = locked;
      catalogue_->Players.push_back(p);
    };
    entry("Coupe", "models/car_coupe.gltf", 300, false);
    entry("Bus", "models/bus.gltf", 120, true);
    h_->Catalogue = catalogue_;
    // The braces copy the two lists, but the copied references still lead to the same cars, so the
    // components land on the handler's own objects.
    for (const auto& set : {h_->PlayerVehicles, h_->Mode2PlayerVehicles})
      for (const lr::Ref<lr::GameObject>& car : set) body(*car);
  }

  // A drivable body with its own look, as the scene's player cars have.
  void body(lr::GameObject& car) {
    car.addComponent<lr::BoxCollider>();
    car.addComponent<lr::Rigidbody>().useGravity = false;
    car.addComponent<lr::VehicleController>();
    // The renderer goes on a child, so the car's look has to be searched for below its root, as
    // modelOf does.
    make("Body", &car).addComponent<lr::MeshRenderer>().ModelPath = kOwnModel;
  }

  static std::string modelOf(const lr::Ref<lr::GameObject>& car) {
    return car->getComponentInChildren<lr::MeshRenderer>(true)->ModelPath;
  }
  static float topSpeedOf(const lr::Ref<lr::GameObject>& car) {
    return car->getComponent<lr::VehicleController>()->TopSpeed;
  }

  VehicleCatalogue* catalogue_ = nullptr;
};

TEST_F(GarageVehicleTest, FirstRoadVehicleTakesAnOpenChoiceElseKeepsItsOwn) {
  const float ownTopSpeed = topSpeedOf(h_->Mode2PlayerVehicles[0]);
  struct Case {
    const char* name;
    int chosen;
    bool garageVehicle;
    bool boughtInSave;  // the save's vehicle list opens the locked bus
    const char* model;
    float topSpeed;  // 0: the controller's own
  };
  // The bus is locked in the catalogue in every row. Row two locks it in the save too and the car
  // keeps its own look; row three unlocks only the save's entry, which is enough for the bus model
  // and a top speed of 100. Indices 7 and -1 fall outside the two entries.
  for (const Case c : {
           Case{"open choice", 0, true, false, "models/car_coupe.gltf", 160},
           Case{"locked choice", 1, true, false, kOwnModel, 0},
           Case{"bought in the save", 1, true, true, "models/bus.gltf", 100},
           Case{"no such vehicle", 7, true, false, kOwnModel, 0},
           Case{"negative index", -1, true, false, kOwnModel, 0},
           Case{"turned off", 0, false, false, kOwnModel, 0},
       }) {
    SCOPED_TRACE(c.name);
    // All rows share one world, so the coupe put on by the first row would still be there for the
    // second without this reset.
    for (const auto& set : {h_->PlayerVehicles, h_->Mode2PlayerVehicles}) {
      for (const lr::Ref<lr::GameObject>& car : set) {
        car->getComponentInChildren<lr::MeshRenderer>(true)->ModelPath = kOwnModel;
        auto* controller = car->getComponent<lr::VehicleController>();
        controller->TopSpeed = ownTopSpeed;
        controller->SpeedStat = controller->HandlingStat = controller->AccelerationStat = 0;
      }
    }
    // The save list follows the catalogue's order and names, so entry 1 is the bus in both.
    SaveData::Instance->players.assign(2, PlayerSaveableAttributes{});
    SaveData::Instance->players[0].Name = "Coupe";
    SaveData::Instance->players[1].Name = "Bus";
    SaveData::Instance->players[1].Locked = !c.boughtInSave;
    GameManager::Instance().CurrentPlayer = c.chosen;
    h_->GarageVehicle = c.garageVehicle;
    startScene(1, 1);  // mode 1 drives Mode2PlayerVehicles
    h_->ActivatePlayer(0, {0, 1, 0}, lr::Quat::identity());

    const lr::Ref<lr::GameObject>& first = h_->Mode2PlayerVehicles[0];
    EXPECT_EQ(modelOf(first), c.model);
    EXPECT_FLOAT_EQ(topSpeedOf(first), c.topSpeed > 0 ? c.topSpeed : ownTopSpeed);
    // Only the set the mode drives, and only its first vehicle.
    EXPECT_EQ(modelOf(h_->Mode2PlayerVehicles[1]), kOwnModel);
    EXPECT_EQ(modelOf(h_->PlayerVehicles[0]), kOwnModel);
  }
}

// Choice 0 is the open coupe, yet activating the second vehicle must leave both cars of the set as
// they were, including the first, which is not being driven.
TEST_F(GarageVehicleTest, SecondRoadVehicleLevelsKeepTheirOwnVehicle) {
  GameManager::Instance().CurrentPlayer = 0;
  startScene(0, 3);
  h_->ActivatePlayer(2, {0, 1, 0}, lr::Quat::identity());
  EXPECT_EQ(modelOf(h_->PlayerVehicles[1]), kOwnModel);
  EXPECT_EQ(modelOf(h_->PlayerVehicles[0]), kOwnModel);
}

}  // namespace
}  // namespace gameplay_test
