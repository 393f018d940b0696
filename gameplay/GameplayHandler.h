#pragma once
// The in-level handler of the gameplay scene, reached through the class-level `Instance`, and
// the level controller's PlayerActivation in its world. It knows what each mode and level
// looks like: at scene start it sets the sky, the plane camera's target and the opening
// cutscene or the typed instruction; ActivatePlayer puts the player in the level's road
// vehicle, plane or ship; levelCheck turns kills into completed tasks. It also carries the
// player's input choice, health, parking bar, revive and brake routine.
//
// Fields are listed in the order the scene data declares them. Timed work is scheduled by
// method name, so a scene unload cancels it.

#include <string>
#include <vector>

#include "core/PlayerActivation.h"
#include "core/RewardTargets.h"
#include "core/VehicleCatalogue.h"
#include "core/ZKR_GameController.h"
#include "gameplay/AutoType.h"
#include "gameplay/TouchShoot.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"
#include "platform/engine/world_instance.h"
#include "platform/kits/virtual_inputs.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/sky.h"
#include "platform/ui/graphics.h"

class GameplayHandler : public lr::Component, public PlayerActivation, public ReviveVideoTarget {
  LR_COMPONENT(GameplayHandler)

 public:
  static lr::WorldInstance<GameplayHandler> Instance;

  static constexpr float kFullHealth = 100;
  static constexpr float kParkStep = 0.001f;  // bar fill per Parked call
  static constexpr double kParkFirst = 0.5;   // seconds to a new repeat's first step
  static constexpr double kParkRepeat = 1.5;  // seconds between its steps
  static constexpr double kOffItDelay = 0.3;  // ControlParent stays this long
  static constexpr double kHitFlash = 1;      // seconds GetHitImage stays
  static constexpr double kAfterParkingCutscene = 4;
  static constexpr double kClosingSecondCutscene = 5;  // mode 3, level 15: Delay
  static constexpr double kClosingComplete = 3;        // then Delay2
  static constexpr float kBrakeBelow = -15;            // x velocity braked, units/s
  static constexpr double kBrakeInterval = 0.3;

  lr::Ref<lr::Image> joyStick;
  lr::Ref<lr::Image> JoystickBase;
  lr::Ref<lr::Image> TouchPad;
  lr::Ref<lr::GameObject> ControlsPanel;
  std::vector<lr::Ref<lr::TiltInput>> TiltInputs;
  lr::Ref<lr::Joystick> joy;
  lr::Ref<lr::TouchPad> pad;
  lr::Ref<lr::Image> PlayerHealthImage;
  float PlayerHealth = kFullHealth;
  lr::Ref<lr::GameObject> VehicleSettingPanel;
  lr::Ref<TouchShoot> Shoot;  // kept for the scene; the handler never uses it
  lr::Ref<lr::Image> ParkBar;
  // The parking bar's frame: shown only while parking is what the player has to do (see
  // showParkBar).
  lr::Ref<lr::GameObject> ParkBarObj;
  lr::Ref<lr::GameObject> GetHitImage;
  lr::Ref<lr::GameObject> RevivePanel;
  lr::Ref<lr::GameObject> FailPanel;
  std::vector<lr::Ref<lr::GameObject>> PlayerVehicles;       // modes 0, 3, 4
  std::vector<lr::Ref<lr::GameObject>> Mode2PlayerVehicles;  // modes 1, 2, 5
  std::vector<lr::Ref<lr::GameObject>> VehicleObjects;
  lr::Ref<lr::GameObject> ControlParent;
  lr::Ref<lr::GameObject> HealthbarObj;
  int Kills = 0;
  lr::Ref<ZKR_GameController> levelController;
  lr::Ref<lr::GameObject> Instruction_Panel;
  lr::Ref<lr::GameObject> PlaneLevel;
  lr::Ref<lr::GameObject> Plane;       // modes 0 and 4
  lr::Ref<lr::GameObject> Mode2Plane;  // modes 1, 2 and 5
  lr::Ref<lr::GameObject> PlaneCam;    // carries the plane's AutoFollowRig
  lr::Ref<lr::GameObject> PlaneControlButton;
  std::vector<lr::Ref<lr::GameObject>> CutsceneObjects;  // mode 0
  std::vector<lr::Ref<lr::GameObject>> Mode2CutsceneObjects;
  std::vector<lr::Ref<lr::GameObject>> Mode3CutsceneObjects;
  std::vector<lr::Ref<lr::GameObject>> Mode4CutsceneObjects;
  std::vector<lr::Ref<lr::GameObject>> Mode5CutsceneObjects;
  std::vector<lr::Ref<lr::GameObject>> Mode6CutsceneObjects;
  lr::Ref<lr::GameObject> TimeObj;
  lr::Ref<lr::GameObject> VehicleCamera;
  lr::Ref<lr::GameObject> Controls;
  lr::SkyMaterial Mode2Skybox;  // modes 1, 2, 3
  lr::Ref<lr::GameObject> L3_Cutscene;
  lr::Ref<lr::GameObject> L8_Cutscene;
  lr::Ref<lr::GameObject> Mode5_L3_Cutscene;
  lr::Ref<lr::GameObject> Mode5_L8_Cutscene;
  lr::Ref<lr::GameObject> Mode6_L3_Cutscene;
  lr::Ref<lr::GameObject> Mode6_L8_Cutscene;
  lr::Ref<lr::GameObject> Level5;   // child 0: non-ship content, child 1: ship content
  lr::Ref<lr::GameObject> Level10;  // the same
  lr::Ref<lr::GameObject> Mode4_Level5_StrtPoint;
  lr::Ref<lr::GameObject> Mode4_Level10_StrtPoint;
  lr::Ref<lr::GameObject> ShipPlayer;  // child 1 is what the minimap follows
  lr::Ref<lr::GameObject> ShipControl;
  lr::Ref<lr::GameObject> Mode4_Level15_CutScene;
  bool once = true;

  // The first road vehicle of every mode is the one chosen in the garage
  // (GameManager::CurrentPlayer in Catalogue): its model and its stats. The mode's own entry 0
  // stays as authored when this is off, without a catalogue, or when the index names no
  // vehicle or one that is still locked.
  bool GarageVehicle = true;
  lr::Ref<VehicleCatalogue> Catalogue;

  // The spawn pose ActivatePlayer stored, where a revive puts the first road vehicle.
  lr::Vec3 SpwanPos;
  lr::Quat SpwanRotation = lr::Quat::identity();

  // What the minimap follows: set by ActivatePlayer, which also points the scene's minimap
  // (if it has one) at it.
  lr::Ref<lr::GameObject> MinimapTarget;

  static void describe(lr::TypeBuilder<GameplayHandler>& t);

  void awake() override;
  void start() override;

  // ---- player activation ----
  // Called once by the level controller with LevelNo = level - 1 and the level's spawn pose.
  void ActivatePlayer(int LevelNo, lr::Vec3 position, lr::Quat rotation) override;
  // After every kill, once Kills has been raised.
  void levelCheck();

  // ---- input choice ----
  void OnControlsButton();
  void OnJoyStick();
  void OnTouchPad();
  void OnTilt();
  void OnVehicleSettingPanel();
  // 0 joystick, 1 steering wheel, 2 tilt, 3 touch buttons; any other number changes nothing.
  void VehicleButtonsControls(int Num);

  // ---- damage, parking, revive, brakes ----
  void Takedamage(float damage);
  // One step of the parking bar; scheduled by PlaneParkPoint as a repeating timed call.
  void Parked();
  void PlayerGetsOutOfParkedPoint();
  // The parking bar shows while the current objective's point is a parking point, or while
  // the player stands in one; PlaneParkPoint reports the player inside and out.
  void playerInParkPoint(bool inside);
  bool parkBarShown() const;
  void OnYesRewardedVideo();
  void OnNoRewardedVideo();
  void RewardedVideoCompleted() override;
  // Brakes the body's motion towards negative x every 0.3 s until it is -15 units/s or more.
  void Brake(lr::GameObject* Body);
  void StopBrakes();

  // The vehicle set of a mode: PlayerVehicles for 0, 3, 4 and Mode2PlayerVehicles otherwise.
  const std::vector<lr::Ref<lr::GameObject>>& vehicleSet(int mode) const;
  // The plane of a mode: Plane for 0 and 4, Mode2Plane otherwise.
  const lr::Ref<lr::GameObject>& planeOf(int mode) const;
  // The opening cutscenes of a mode; nullptr outside 0..5.
  const std::vector<lr::Ref<lr::GameObject>>* cutscenesOf(int mode) const;

 private:
  void OffIt();
  void Delay();
  void Delay2();
  void Falseit();
  void L3_Delay();

  void fullSetUp(lr::GameObject* vehicle, lr::Vec3 position, lr::Quat rotation);
  void shortSetUp(lr::GameObject* vehicle, lr::Vec3 position, lr::Quat rotation);
  void placeVehicle(lr::GameObject* vehicle, lr::Vec3 position, lr::Quat rotation);
  void setMinimapTarget(lr::GameObject* target);
  void applyGarageVehicle(lr::GameObject& vehicle) const;
  void planeSetUp(int mode);
  void shipSetUp(const lr::Ref<lr::GameObject>& section, const lr::Ref<lr::GameObject>& start);
  void closingSequence(int mode);
  void chooseInput(bool joystick, bool touchPad, bool tilt);
  void setHealthBar();
  void onObjectiveOpened(const ObjectiveOpened& objective);
  void showParkBar();
  // The after-parking cutscene of the mode and level, or nullptr where parking completes at once.
  const lr::Ref<lr::GameObject>* afterParkingCutscene(int mode, int level) const;
  // Entry `index` of `list`, or nullptr with a warning naming the field.
  lr::GameObject* entry(const std::vector<lr::Ref<lr::GameObject>>& list, size_t index,
                        const char* field) const;
  lr::Routine BrakeRoutine(lr::Ref<lr::Rigidbody> body);

  lr::Ref<AutoType> Type;          // found at scene start
  bool parkingObjective_ = false;  // the current objective's point is a parking point
  bool inParkPoint_ = false;
};
