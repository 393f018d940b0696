/*
 * Runs a gameplay scene from its opening to its last task: picks the opening cutscene or
 * instruction, gives the player the vehicle, plane or ship that mode and level call for, and then
 * turns kills and parking into completed tasks. ActivatePlayer stores the spawn pose that
 * RewardedVideoCompleted later restores, while start looks up the level controller that levelCheck
 * consults. Slow sequences are chains of timed calls by method name, each step scheduling the
 * next. Panels that pause the game resume it from the handler that closes them, and Instance, set
 * in awake, is the scene's shared way in.
 */
#include "gameplay/GameplayHandler.h"

#include <array>
#include <string>

#include "core/AdsManager.h"
#include "core/GameManager.h"
#include "gameplay/LevelContext.h"
#include "gameplay/PlaneParkPoint.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/engine/world.h"
#include "platform/kits/follow_rig.h"
#include "platform/kits/minimap.h"
#include "platform/kits/player_controls.h"
#include "platform/kits/vehicle_controller.h"
#include "platform/render/mesh_renderer.h"

lr::WorldInstance<GameplayHandler> GameplayHandler::Instance;

void GameplayHandler::describe(lr::TypeBuilder<GameplayHandler>& t) {
  t.field("joyStick", &GameplayHandler::joyStick);
  t.field("JoystickBase", &GameplayHandler::JoystickBase);
  t.field("TouchPad", &GameplayHandler::TouchPad);
  t.field("ControlsPanel", &GameplayHandler::ControlsPanel);
  t.field("TiltInputs", &GameplayHandler::TiltInputs);
  t.field("joy", &GameplayHandler::joy);
  t.field("pad", &GameplayHandler::pad);
  t.field("PlayerHealthImage", &GameplayHandler::PlayerHealthImage);
  t.field("PlayerHealth", &GameplayHandler::PlayerHealth);
  t.field("VehicleSettingPanel", &GameplayHandler::VehicleSettingPanel);
  t.field("Shoot", &GameplayHandler::Shoot);
  t.field("ParkBar", &GameplayHandler::ParkBar);
  t.field("ParkBarObj", &GameplayHandler::ParkBarObj);
  t.field("GetHitImage", &GameplayHandler::GetHitImage);
  t.field("RevivePanel", &GameplayHandler::RevivePanel);
  t.field("FailPanel", &GameplayHandler::FailPanel);
  t.field("PlayerVehicles", &GameplayHandler::PlayerVehicles);
  t.field("Mode2PlayerVehicles", &GameplayHandler::Mode2PlayerVehicles);
  t.field("VehicleObjects", &GameplayHandler::VehicleObjects);
  t.field("ControlParent", &GameplayHandler::ControlParent);
  t.field("HealthbarObj", &GameplayHandler::HealthbarObj);
  // Entries added with t.state are values that change or are found while the scene runs: start
  // looks up levelController and Type, ActivatePlayer writes the spawn pose, and Parked clears
  // once.
  t.state("Kills", &GameplayHandler::Kills);
  t.state("levelController", &GameplayHandler::levelController);
  t.field("Instruction_Panel", &GameplayHandler::Instruction_Panel);
  t.field("PlaneLevel", &GameplayHandler::PlaneLevel);
  t.field("Plane", &GameplayHandler::Plane);
  t.field("Mode2Plane", &GameplayHandler::Mode2Plane);
  t.field("PlaneCam", &GameplayHandler::PlaneCam);
  t.field("PlaneControlButton", &GameplayHandler::PlaneControlButton);
  t.field("CutsceneObjects", &GameplayHandler::CutsceneObjects);
  t.field("Mode2CutsceneObjects", &GameplayHandler::Mode2CutsceneObjects);
  t.field("Mode3CutsceneObjects", &GameplayHandler::Mode3CutsceneObjects);
  t.field("Mode4CutsceneObjects", &GameplayHandler::Mode4CutsceneObjects);
  t.field("Mode5CutsceneObjects", &GameplayHandler::Mode5CutsceneObjects);
  t.field("Mode6CutsceneObjects", &GameplayHandler::Mode6CutsceneObjects);
  t.state("Type", &GameplayHandler::Type);
  t.state("SpwanPos", &GameplayHandler::SpwanPos);
  t.state("SpwanRotation", &GameplayHandler::SpwanRotation);
  t.field("TimeObj", &GameplayHandler::TimeObj);
  t.field("VehicleCamera", &GameplayHandler::VehicleCamera);
  t.field("Controls", &GameplayHandler::Controls);
  t.field("Mode2Skybox", &GameplayHandler::Mode2Skybox);
  t.field("L3_Cutscene", &GameplayHandler::L3_Cutscene);
  t.field("L8_Cutscene", &GameplayHandler::L8_Cutscene);
  t.field("Mode5_L3_Cutscene", &GameplayHandler::Mode5_L3_Cutscene);
  t.field("Mode5_L8_Cutscene", &GameplayHandler::Mode5_L8_Cutscene);
  t.field("Mode6_L3_Cutscene", &GameplayHandler::Mode6_L3_Cutscene);
  t.field("Mode6_L8_Cutscene", &GameplayHandler::Mode6_L8_Cutscene);
  t.field("Level5", &GameplayHandler::Level5);
  t.field("Level10", &GameplayHandler::Level10);
  t.field("Mode4_Level5_StrtPoint", &GameplayHandler::Mode4_Level5_StrtPoint);
  t.field("Mode4_Level10_StrtPoint", &GameplayHandler::Mode4_Level10_StrtPoint);
  t.field("ShipPlayer", &GameplayHandler::ShipPlayer);
  t.field("ShipControl", &GameplayHandler::ShipControl);
  t.field("Mode4_Level15_CutScene", &GameplayHandler::Mode4_Level15_CutScene);
  t.state("once", &GameplayHandler::once);
  t.field("GarageVehicle", &GameplayHandler::GarageVehicle);
  t.field("Catalogue", &GameplayHandler::Catalogue);
  t.state("MinimapTarget", &GameplayHandler::MinimapTarget);

  // OffIt, Delay, Delay2, Falseit, L3_Delay and Parked are also passed as strings to invoke or
  // cancelInvoke below, so renaming one means changing the method, its entry here and those
  // strings together.
  t.method("levelCheck", &GameplayHandler::levelCheck);
  t.method("OffIt", &GameplayHandler::OffIt);
  t.method("Delay", &GameplayHandler::Delay);
  t.method("Delay2", &GameplayHandler::Delay2);
  t.method("OnControlsButton", &GameplayHandler::OnControlsButton);
  t.method("OnJoyStick", &GameplayHandler::OnJoyStick);
  t.method("OnTouchPad", &GameplayHandler::OnTouchPad);
  t.method("OnTilt", &GameplayHandler::OnTilt);
  t.method("OnVehicleSettingPanel", &GameplayHandler::OnVehicleSettingPanel);
  t.method("VehicleButtonsControls", &GameplayHandler::VehicleButtonsControls);
  t.method("Takedamage", &GameplayHandler::Takedamage);
  t.method("Falseit", &GameplayHandler::Falseit);
  t.method("Parked", &GameplayHandler::Parked);
  t.method("L3_Delay", &GameplayHandler::L3_Delay);
  t.method("PlayerGetsOutOfParkedPoint", &GameplayHandler::PlayerGetsOutOfParkedPoint);
  t.method("OnYesRewardedVideo", &GameplayHandler::OnYesRewardedVideo);
  t.method("OnNoRewardedVideo", &GameplayHandler::OnNoRewardedVideo);
  t.method("RewardedVideoCompleted", &GameplayHandler::RewardedVideoCompleted);
  t.method("Brake", &GameplayHandler::Brake);
  t.method("StopBrakes", &GameplayHandler::StopBrakes);
}

void GameplayHandler::awake() {
  Instance = this;
  // Published under the PlayerActivation type, so code that activates the player can look that
  // type up in the world's context without depending on this class.
  world().context().publish<PlayerActivation>(*this);
  world().context().subscribe<ObjectiveOpened>(
      *this, [this](const ObjectiveOpened& objective) { onObjectiveOpened(objective); });
}

// ---- scene start ----

void GameplayHandler::start() {
  levelController = world().findObjectOfType<ZKR_GameController>();
  level::show(Instruction_Panel, true);
  // Arms Parked: the first full park bar clears this flag, and nothing below sets it again, so
  // parking finishes one objective per scene.
  once = true;
  Type = world().findObjectOfType<AutoType>();

  const int mode = level::mode();
  const int levelNo = level::level();
  if (mode == 1 || mode == 2 || mode == 3) lr::SkySettings::set(world(), Mode2Skybox);
  // Mode 3 has no plane level, since its level 5 uses the ship, so the plane camera's rig keeps
  // the target it was authored with.
  if (mode != 3) {
    if (lr::GameObject* cam = PlaneCam.get()) {
      if (auto* rig = cam->getComponent<lr::AutoFollowRig>()) rig->Target = planeOf(mode);
    }
  }

  // Modes 0 to 2 open levels 1, 3 and 9 with a cutscene, modes 3 to 5 only levels 1 and 3.
  const std::vector<lr::Ref<lr::GameObject>>* cutscenes = cutscenesOf(mode);
  // Index into the mode's cutscene list, with -1 for none. Level 9 in mode 1 gives 2; level 9 in
  // mode 4 stays at -1 and goes straight to the instruction. The test for >= 0 must come before
  // the cast, because -1 as size_t would be a huge index.
  int cutscene = -1;
  if (levelNo == 1) cutscene = 0;
  if (levelNo == 3) cutscene = 1;
  if (levelNo == 9 && mode <= 2) cutscene = 2;
  if (cutscenes && cutscene >= 0) {
    // Activate_levels is not called on this path: an opening CutsceneText calls it when its
    // caption ends or is skipped. Calling it here too would start the instruction while the
    // cutscene is still showing.
    level::show(*cutscenes, static_cast<size_t>(cutscene), true);
  } else if (AutoType* type = Type.get()) {
    type->Activate_levels();
  } else {
    lr::Log::error("GameplayHandler on " + gameObject().path() +
                   ": no AutoType in the scene to type the level's instruction");
  }
}

// ---- player activation ----

void GameplayHandler::ActivatePlayer(int LevelNo, lr::Vec3 position, lr::Quat rotation) {
  // The pose is kept for RewardedVideoCompleted, which puts the vehicle back here after a revive.
  // It is stored before the range check, so even a call with an unknown level replaces it.
  SpwanPos = position;
  SpwanRotation = rotation;
  if (LevelNo < 0 || LevelNo > 14) return;

  const int mode = level::mode();
  // LevelNo counts from 0 and the switch from 1: a call with 4 is level 5, which sets up the ship
  // in mode 3 and the plane in the other modes, while 2 is level 3 and takes the second vehicle of
  // the set.
  const int levelNo = LevelNo + 1;
  const std::vector<lr::Ref<lr::GameObject>>& set = vehicleSet(mode);
  // Comparing addresses works because vehicleSet returns a reference to the member itself; a copy
  // would never match. The name serves only the warning in entry.
  const char* setName = (&set == &PlayerVehicles) ? "PlayerVehicles" : "Mode2PlayerVehicles";
  switch (levelNo) {
    case 3:
    case 7:
    case 8:
    case 14:
      shortSetUp(entry(set, 1, setName), position, rotation);
      break;
    case 5:
      if (mode == 3) {
        shipSetUp(Level5, Mode4_Level5_StrtPoint);
      } else {
        planeSetUp(mode);
      }
      break;
    case 10:
      level::show(TimeObj, false);
      if (mode == 3) {
        shipSetUp(Level10, Mode4_Level10_StrtPoint);
      } else {
        // Level 10's section holds road content as child 0 and ship content as child 1. This
        // branch drives on the road, so the ship's half is removed; shipSetUp does the reverse and
        // removes child 0.
        if (lr::GameObject* section = Level10.get())
          if (lr::GameObject* ship = section->child(1)) world().destroy(*ship);
        shortSetUp(entry(set, 1, setName), position, rotation);
      }
      break;
    default:
      fullSetUp(entry(set, 0, setName), position, rotation);
      break;
  }
}

// A null vehicle, which entry returns for a gap in the list, still moves the camera to the spawn
// pose and leaves its rig without a target.
void GameplayHandler::placeVehicle(lr::GameObject* vehicle, lr::Vec3 position, lr::Quat rotation) {
  if (vehicle) vehicle->transform().setPositionAndRotation(position, rotation);
  if (lr::GameObject* camera = VehicleCamera.get()) {
    camera->transform().setPositionAndRotation(position, rotation);
    // The camera follows whichever road vehicle the level gives the player.
    if (auto* rig = camera->getComponent<lr::FollowRig>()) rig->Target = vehicle;
  }
}

// MinimapTarget is recorded even when the scene has no minimap, so the current target can still be
// read from here. Null is passed on as it is, for example when a vehicle entry is absent.
void GameplayHandler::setMinimapTarget(lr::GameObject* target) {
  MinimapTarget = target;
  if (auto* minimap = world().findObjectOfType<lr::Minimap>()) minimap->setTarget(target);
}

// Applies the player's garage choice to the level's own vehicle instead of replacing the object,
// so references to that object stay valid. The vehicle keeps its authored look and stats when
// GarageVehicle is off, there is no catalogue, the index has no entry or the chosen vehicle is not
// open.
void GameplayHandler::applyGarageVehicle(lr::GameObject& vehicle) const {
  const VehicleCatalogue* catalogue = GarageVehicle ? Catalogue.get() : nullptr;
  if (!catalogue) return;
  const int index = GameManager::Instance().CurrentPlayer;
  const PlayerAttributes* chosen = catalogue->vehicle(index);
  if (!chosen || !catalogue->isOpen(index)) return;
  // The look: the catalogue object's model and colour on the vehicle's own body.
  const lr::GameObject* shown = chosen->PlayerObject.get();
  const auto* from = shown ? shown->getComponentInChildren<lr::MeshRenderer>(true) : nullptr;
  auto* to = vehicle.getComponentInChildren<lr::MeshRenderer>(true);
  // Both renderers are needed; if either is absent the look stays as authored, but the stats below
  // are still applied.
  if (from && to) {
    to->ModelPath = from->ModelPath;
    to->Colour = from->Colour;
  }
  // The feel: the garage's three stats, also kept as the controller's stat fields so a later
  // start of the controller applies the same.
  if (auto* controller = vehicle.getComponent<lr::VehicleController>()) {
    const lr::VehicleStats stats = chosen->stats();
    controller->SpeedStat = stats.speed;
    controller->HandlingStat = stats.handling;
    controller->AccelerationStat = stats.acceleration;
    controller->applyStats(stats);
  }
}

// The setup for levels that use the first vehicle of the set. Unlike shortSetUp it applies the
// garage choice, shows the health bar and schedules OffIt to hide ControlParent. The garage choice
// and the pose are set before setActive, so the vehicle never appears with its old look or in its
// old place.
void GameplayHandler::fullSetUp(lr::GameObject* vehicle, lr::Vec3 position, lr::Quat rotation) {
  if (vehicle) applyGarageVehicle(*vehicle);
  level::show(Controls, true);
  placeVehicle(vehicle, position, rotation);
  if (vehicle) vehicle->setActive(true);
  level::show(VehicleObjects, 0, true);
  level::show(VehicleObjects, 1, true);
  level::show(HealthbarObj, true);
  setMinimapTarget(vehicle);
  level::show(Plane, false);
  invoke("OffIt", kOffItDelay);
}

void GameplayHandler::shortSetUp(lr::GameObject* vehicle, lr::Vec3 position, lr::Quat rotation) {
  level::show(Controls, true);
  level::show(Plane, false);
  placeVehicle(vehicle, position, rotation);
  if (vehicle) vehicle->setActive(true);
  level::show(VehicleObjects, 0, true);
  level::show(VehicleObjects, 1, true);
  setMinimapTarget(vehicle);
}

// Used for level 5 in every mode but 3. VehicleCamera and the road vehicle are left alone here,
// and the minimap follows the plane instead.
void GameplayHandler::planeSetUp(int mode) {
  // The plane starts where the scene placed it: the spawn pose is for road vehicles.
  const lr::Ref<lr::GameObject>& plane = planeOf(mode);
  level::show(plane, true);
  level::show(PlaneLevel, true);
  level::show(PlaneControlButton, true);
  setMinimapTarget(plane.get());
  if (lr::GameObject* section = Level5.get())
    if (lr::GameObject* ship = section->child(1)) world().destroy(*ship);
}

// Used by mode 3 for levels 5 and 10, with that level's section and start point. Each part is
// optional: without a start point the ship stays where it was authored, and without a section only
// the ship and its controls are switched on.
void GameplayHandler::shipSetUp(const lr::Ref<lr::GameObject>& section,
                                const lr::Ref<lr::GameObject>& start) {
  lr::GameObject* ship = ShipPlayer.get();
  if (ship) {
    ship->setActive(true);
    if (lr::GameObject* from = start.get())
      ship->transform().setPositionAndRotation(from->transform().position(),
                                               from->transform().rotation());
  }
  lr::GameObject* content = section.get();
  // The ship content at child 1 is looked up before child 0 is destroyed, so both indices refer to
  // the authored order of the children.
  if (content)
    if (lr::GameObject* shipContent = content->child(1)) shipContent->setActive(true);
  level::show(ShipControl, true);
  // The minimap follows the ship's second child rather than its root; with no ship the target is
  // cleared.
  setMinimapTarget(ship ? ship->child(1) : nullptr);
  if (content)
    if (lr::GameObject* roadContent = content->child(0)) world().destroy(*roadContent);
}

void GameplayHandler::OffIt() { level::show(ControlParent, false); }

// Call this after each single kill. The tests are for equality, so on level 2 a count going from 1
// to 3 between two calls would pass over 2 and the task would not complete. The controller's level
// is preferred, and level::level() serves when start found no controller.
void GameplayHandler::levelCheck() {
  const int levelNo = levelController ? levelController->currentLevel : level::level();
  // Equalities: each rule fires once, on the kill that reaches its number.
  switch (levelNo) {
    case 2:
      if (Kills == 2) GameManager::Instance().TaskComplete();
      break;
    case 6:
      if (Kills == 3) GameManager::Instance().TaskComplete();
      break;
    case 9:
    case 12:
      if (Kills == 4) GameManager::Instance().TaskComplete();
      break;
    case 15:
      // Level 15 does not complete its task directly: the fifth kill plays the closing sequence,
      // and the task completes at its end.
      if (Kills == 5) closingSequence(level::mode());
      break;
    default:
      break;
  }
}

// In mode 3 the sequence runs on timers: the level 15 cutscene now, Delay after
// kClosingSecondCutscene, then Delay2 after kClosingComplete to finish the task. The other modes
// show one cutscene, whose text finishes it.
void GameplayHandler::closingSequence(int mode) {
  level::show(Instruction_Panel, true);
  if (mode == 3) {
    level::show(Instruction_Panel, false);
    level::show(Mode4_Level15_CutScene, true);
    invoke("Delay", kClosingSecondCutscene);
    return;
  }
  // The closing cutscene's own text completes the level in the other modes.
  if (const std::vector<lr::Ref<lr::GameObject>>* cutscenes = cutscenesOf(mode))
    level::show(*cutscenes, mode <= 2 ? 3 : 2, true);
}

void GameplayHandler::Delay() {
  level::show(Mode4CutsceneObjects, 2, true);
  invoke("Delay2", kClosingComplete);
}

void GameplayHandler::Delay2() { GameManager::Instance().TaskComplete(); }

// Returns the member itself, not a copy; ActivatePlayer compares its address to name the list.
// Modes 1, 2 and 5 share one set, and any other number falls back to PlayerVehicles.
const std::vector<lr::Ref<lr::GameObject>>& GameplayHandler::vehicleSet(int mode) const {
  return (mode == 1 || mode == 2 || mode == 5) ? Mode2PlayerVehicles : PlayerVehicles;
}

const lr::Ref<lr::GameObject>& GameplayHandler::planeOf(int mode) const {
  return (mode == 0 || mode == 4) ? Plane : Mode2Plane;
}

const std::vector<lr::Ref<lr::GameObject>>* GameplayHandler::cutscenesOf(int mode) const {
  const std::array<const std::vector<lr::Ref<lr::GameObject>>*, 6> byMode{
      &CutsceneObjects,      &Mode2CutsceneObjects, &Mode3CutsceneObjects,
      &Mode4CutsceneObjects, &Mode5CutsceneObjects, &Mode6CutsceneObjects};
  // A mode outside 0 to 5 yields nullptr; start then goes to the instruction and closingSequence
  // shows nothing more.
  if (mode < 0 || mode >= static_cast<int>(byMode.size())) return nullptr;
  return byMode[static_cast<size_t>(mode)];
}

lr::GameObject* GameplayHandler::entry(const std::vector<lr::Ref<lr::GameObject>>& list,
                                       size_t index, const char* field) const {
  if (index < list.size()) return list[index].get();
  // An authoring gap: the level still runs, only without that object.
  lr::Log::warning("GameplayHandler on " + gameObject().path() + ": " + field + " has no entry " +
                   std::to_string(index) + " (" + std::to_string(list.size()) + " entries)");
  return nullptr;
}

// ---- input choice ----

void GameplayHandler::OnControlsButton() {
  level::show(ControlsPanel, true);
  level::pause(world());
}

// Sets every input device on each call, so choosing one also switches off the one used before. It
// ends by closing the panel and resuming the game that OnControlsButton paused, so each of the
// three choices must come through here.
void GameplayHandler::chooseInput(bool joystick, bool touchPad, bool tilt) {
  for (const lr::Ref<lr::Image>* image : {&joyStick, &JoystickBase})
    if (lr::Image* i = image->get()) i->setEnabled(joystick);
  for (size_t i : {size_t{1}, size_t{0}})
    if (i < TiltInputs.size())
      if (lr::TiltInput* input = TiltInputs[i].get()) input->setEnabled(tilt);
  if (lr::Image* i = TouchPad.get()) i->setEnabled(touchPad);
  if (lr::TouchPad* p = pad.get()) p->setEnabled(touchPad);
  if (lr::Joystick* j = joy.get()) j->setEnabled(joystick);
  level::show(ControlsPanel, false);
  level::resume(world());
}

void GameplayHandler::OnJoyStick() { chooseInput(true, false, false); }
void GameplayHandler::OnTouchPad() { chooseInput(false, true, false); }
void GameplayHandler::OnTilt() { chooseInput(false, false, true); }

void GameplayHandler::OnVehicleSettingPanel() {
  level::pause(world());
  level::show(VehicleSettingPanel, true);
}

// Numbers 0 to 3 are control types. With a valid number but no MobileControls the panel still
// closes and the game resumes, since otherwise the player would be stuck in the pause.
void GameplayHandler::VehicleButtonsControls(int Num) {
  if (Num < 0 || Num > 3) return;  // the panel stays open and the game paused
  if (lr::MobileControls* controls = lr::MobileControls::find(world())) {
    controls->SetControlType(Num);
  } else {
    lr::Log::warning("GameplayHandler: no MobileControls in the scene for control type " +
                     std::to_string(Num));
  }
  level::show(VehicleSettingPanel, false);
  level::resume(world());
}

// ---- damage ----

void GameplayHandler::Takedamage(float damage) {
  level::show(GetHitImage, true);
  // Every hit schedules its own end of the flash, so a burst flickers rather than holds.
  invoke("Falseit", kHitFlash);
  PlayerHealth -= damage;
  setHealthBar();
}

void GameplayHandler::Falseit() { level::show(GetHitImage, false); }

// The bar takes a fraction, so half of kFullHealth gives 0.5. Whatever changes PlayerHealth has to
// call this, as Takedamage and RewardedVideoCompleted do, or the bar shows the old value.
void GameplayHandler::setHealthBar() {
  if (lr::Image* bar = PlayerHealthImage.get()) bar->setFillAmount(PlayerHealth / kFullHealth);
}

// ---- parking ----

void GameplayHandler::Parked() {
  lr::Image* bar = ParkBar.get();
  if (!bar) {
    lr::Log::error("GameplayHandler on " + gameObject().path() + ": no ParkBar to fill");
    // Without a bar no tick could ever reach full, so the repeating call is ended after one error
    // instead of logging on each tick.
    cancelInvoke("Parked");
    return;
  }
  bar->setFillAmount(bar->fillAmount() + kParkStep);
  if (bar->fillAmount() < 1 || !once) return;
  // Cleared before anything else happens, so a further tick at a full bar can neither show the
  // cutscene again nor complete a second task.
  once = false;
  cancelInvoke("Parked");
  if (const lr::Ref<lr::GameObject>* cutscene =
          afterParkingCutscene(level::mode(), level::level())) {
    level::show(Controls, false);
    level::show(*cutscene, true);
    // With a cutscene the task waits for L3_Delay, so that the level does not end while the
    // cutscene is still playing. Level 8 uses the same delay as level 3.
    invoke("L3_Delay", kAfterParkingCutscene);
  } else {
    GameManager::Instance().TaskComplete();
  }
}

// Only levels 3 and 8 of modes 2, 4 and 5 have one: mode 4, level 8 gives Mode5_L8_Cutscene, while
// mode 0, level 3 gives nullptr and Parked completes the task at once.
const lr::Ref<lr::GameObject>* GameplayHandler::afterParkingCutscene(int mode, int levelNo) const {
  if (levelNo != 3 && levelNo != 8) return nullptr;
  const bool third = levelNo == 3;
  switch (mode) {
    case 2:
      return third ? &L3_Cutscene : &L8_Cutscene;
    case 4:
      return third ? &Mode5_L3_Cutscene : &Mode5_L8_Cutscene;
    case 5:
      return third ? &Mode6_L3_Cutscene : &Mode6_L8_Cutscene;
    default:
      return nullptr;
  }
}

void GameplayHandler::L3_Delay() { GameManager::Instance().TaskComplete(); }

// Leaving the point empties the bar, so parking has to be held in one stay; partial progress is
// not carried over.
void GameplayHandler::PlayerGetsOutOfParkedPoint() {
  if (lr::Image* bar = ParkBar.get()) bar->setFillAmount(0);
}

// Runs for each ObjectiveOpened event. An objective with no finish point, or whose point has no
// PlaneParkPoint with carparking set, does not count as parking, and the bar is then hidden.
void GameplayHandler::onObjectiveOpened(const ObjectiveOpened& objective) {
  const PlaneParkPoint* point =
      objective.FinishPoint ? objective.FinishPoint->getComponent<PlaneParkPoint>() : nullptr;
  parkingObjective_ = point && point->carparking;
  // Whatever point the player stood in belonged to the objective before.
  inParkPoint_ = false;
  showParkBar();
}

void GameplayHandler::playerInParkPoint(bool inside) {
  // Repeated reports of the same state change nothing. This also covers a late "left" report from
  // the previous objective's point, because onObjectiveOpened has already cleared the flag.
  if (inParkPoint_ == inside) return;
  inParkPoint_ = inside;
  showParkBar();
}

// Either reason is enough: a parking objective shows the bar before the player arrives, and
// standing in a park point shows it under other objectives too.
bool GameplayHandler::parkBarShown() const { return parkingObjective_ || inParkPoint_; }

void GameplayHandler::showParkBar() { level::show(ParkBarObj, parkBarShown()); }

// ---- revive ----

void GameplayHandler::OnYesRewardedVideo() {
  if (lr::Application* app = lr::Application::current())
    app->settings().setInt(kRewardAwardKey, kRewardToRevive);
  if (AdsManager* ads = world().context().find<AdsManager>()) ads->showRewardedVideoAd();
}

void GameplayHandler::OnNoRewardedVideo() {
  level::resume(world());
  level::show(RevivePanel, false);
  GameManager::Instance().GameLoose(0);
}

void GameplayHandler::RewardedVideoCompleted() {
  level::resume(world());
  level::show(RevivePanel, false);
  level::show(FailPanel, false);
  PlayerHealth = kFullHealth;
  setHealthBar();
  const std::vector<lr::Ref<lr::GameObject>>& set = vehicleSet(level::mode());
  if (lr::GameObject* vehicle = entry(set, 0, "the mode's vehicle set"))
    vehicle->transform().setPositionAndRotation(SpwanPos, SpwanRotation);
}

// ---- brakes ----

void GameplayHandler::Brake(lr::GameObject* Body) {
  lr::Rigidbody* body = Body ? Body->getComponent<lr::Rigidbody>() : nullptr;
  if (!body) {
    lr::Log::warning("GameplayHandler: Brake needs an object with a rigid body");
    return;
  }
  startRoutine(BrakeRoutine(*body));
}

// Takes the handle by value so the routine owns its copy across waits. It is resolved again on
// each pass, so the loop simply ends if the body is destroyed in between. Only the x part of the
// velocity is changed, and it is read afresh each time, so changes made by physics during the wait
// are kept.
lr::Routine GameplayHandler::BrakeRoutine(lr::Ref<lr::Rigidbody> body) {
  while (lr::Rigidbody* b = body.get()) {
    lr::Vec3 v = b->velocity();
    if (v.x >= kBrakeBelow) co_return;
    v.x += -kBrakeBelow;
    b->setVelocity(v);
    co_await lr::wait(kBrakeInterval);
  }
}

void GameplayHandler::StopBrakes() { stopAllRoutines(); }
