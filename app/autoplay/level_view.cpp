/*
 * Takes one snapshot of the gameplay scene by searching the world afresh on each call, with
 * nothing carried over from the call before. The steps of read() build on each other: the craft
 * and its position decide which goal is picked, and the button found by the panel search decides
 * whether the game counts as frozen. The helpers write into one LevelView whose raw pointers refer
 * to live scene objects, so LevelBot takes a new view each frame before it acts.
 */
#include "app/autoplay/level_view.h"

#include <algorithm>
#include <limits>
#include <variant>

#include "core/GameManager.h"
#include "core/ZKR_GameController.h"
#include "gameplay/AutoType.h"
#include "gameplay/GameTutorial.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/PlaneParkPoint.h"
#include "gameplay/TouchShoot.h"
#include "gameplay/TutorialAction.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/kits/plane_controller.h"
#include "platform/kits/player_controls.h"
#include "platform/kits/vehicle.h"
#include "platform/kits/vehicle_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/controls.h"

namespace lr::autoplay {

namespace {

constexpr const char* kEnemyTag = "Enemy";
constexpr const char* kShipGoalTag = "Stop";
constexpr float kShotRadius = 0.2f;  // the projectile's ball

// Null counts as hidden, so callers can pass references that were never set.
bool shown(const GameObject* o) { return o != nullptr && o->activeInHierarchy(); }
bool shown(const Ref<GameObject>& o) { return shown(o.get()); }

// An empty method accepts any button, even one with no bindings, and arg is then ignored. With arg
// set, a binding whose argument holds something other than an int does not match.
bool boundTo(const Button& b, const std::string& method, std::optional<int> arg) {
  if (method.empty()) return true;
  return std::any_of(b.OnClick.begin(), b.OnClick.end(), [&](const Binding& binding) {
    if (binding.method != method) return false;
    if (!arg) return true;
    const int* value = std::get_if<int>(&binding.arg);
    return value != nullptr && *value == *arg;
  });
}

// Whatever is neither a plane nor a road vehicle counts as a ship, so a new kind of Vehicle would
// get the ship's pilot unless it is added here.
Craft craftOf(const Vehicle& v) {
  if (dynamic_cast<const PlaneController*>(&v)) return Craft::Plane;
  if (dynamic_cast<const VehicleController*>(&v)) return Craft::Road;
  return Craft::Ship;
}

// The player's craft: the shown vehicle that the player's control scheme drives; failing
// that, the handler's ship (it reads the axes itself).
void findPlayer(World& world, LevelView& view) {
  for (PlayerControls* pc : world.findObjectsOfType<PlayerControls>()) {
    if (!pc->isActiveAndEnabled()) continue;
    // Only a Vehicle on the same object counts; controls without one are passed over and the
    // search goes on.
    Vehicle* v = pc->gameObject().getComponent<Vehicle>();
    if (!v) continue;
    view.player = &pc->gameObject();
    view.vehicle = v;
    view.craft = craftOf(*v);
    return;
  }
  const GameplayHandler* handler = world.findObjectOfType<GameplayHandler>();
  if (handler && shown(handler->ShipPlayer)) {
    view.player = handler->ShipPlayer.get();
    // May be null: the craft is a Ship here even when no Vehicle is found on it or below it, so
    // users of view.vehicle must check it.
    view.vehicle = view.player->getComponentInChildren<Vehicle>();
    view.craft = Craft::Ship;
  }
}

ZKR_GameController* controllerOf(World& world) {
  GameObject* o = world.findWithTag(GameManager::kControllerTag);
  return o ? o->getComponent<ZKR_GameController>() : nullptr;
}

// Straight-line distance, height included. The first of equally near objects is kept, and an empty
// list gives null.
GameObject* nearest(const std::vector<GameObject*>& objects, Vec3 from) {
  GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (GameObject* o : objects) {
    const float d = (o->transform().position() - from).length();
    if (d < bestDistance) {
      bestDistance = d;
      best = o;
    }
  }
  return best;
}

// The marked point of the open objective: the shown finish point of the chosen level.
GameObject* objectivePoint(const ZKR_GameController& controller) {
  const int level = GameManager::Instance().CurrentLevel;
  // CurrentLevel counts from 1 while Levels is indexed from 0: with 15 levels, 15 reads
  // Levels[14], and 0 or 16 gives no point.
  if (level < 1 || level > static_cast<int>(controller.Levels.size())) return nullptr;
  for (const Objectives_Info& o : controller.Levels[static_cast<size_t>(level - 1)].Objectives)
    if (shown(o.FinishPoint)) return o.FinishPoint.get();
  return nullptr;
}

// The order is the priority: a plane prefers its nearest landing point and falls back on the
// objective's point, and a ship looks for tagged goals only when no objective point is shown. With
// no player the craft is None, so the zero position is never measured from.
GameObject* pickGoal(World& world, const ZKR_GameController* controller, const LevelView& view) {
  const Vec3 here = view.player ? view.player->transform().position() : Vec3{};
  if (view.craft == Craft::Plane) {
    std::vector<GameObject*> landings;
    for (PlaneParkPoint* p : world.findObjectsOfType<PlaneParkPoint>())
      if (!p->carparking && p->isActiveAndEnabled()) landings.push_back(&p->gameObject());
    if (GameObject* landing = nearest(landings, here)) return landing;
  }
  if (controller)
    if (GameObject* point = objectivePoint(*controller)) return point;
  if (view.craft == Craft::Ship) {
    std::vector<GameObject*> goals;
    for (GameObject* o : world.findAllWithTag(kShipGoalTag))
      if (o->getComponent<Collider>()) goals.push_back(o);
    return nearest(goals, here);
  }
  return nullptr;
}

// The muzzle of the shown gun, where the player's shots leave from.
const GameObject* shownMuzzle(const World& world) {
  const TouchShoot* shoot = world.findObjectOfType<TouchShoot>();
  if (!shoot) return nullptr;
  if (shown(shoot->Point)) return shoot->Point.get();
  // Null makes findEnemies judge by the camera's line alone.
  return shown(shoot->Mode2Point) ? shoot->Mode2Point.get() : nullptr;
}

void findEnemies(World& world, Vec2 screen, LevelView& view) {
  const Camera* camera = Camera::main(world);
  const PhysicsSystem* physics = PhysicsSystem::of(world);
  const GameObject* muzzle = shownMuzzle(world);
  for (GameObject* o : world.findAllWithTag(kEnemyTag)) {
    const Collider* collider = o->getComponent<Collider>();
    if (!collider || !collider->isActiveAndEnabled()) continue;
    // Added before the camera and screen tests, so that the bot can drive towards enemies it
    // cannot see yet.
    view.allEnemies.push_back(o);
    if (!camera) continue;
    LevelView::Enemy e;
    e.object = o;
    // The collider's centre is local to the object, so it has to be transformed before it is
    // projected.
    e.position = o->transform().transformPoint(collider->center);
    e.car = o->getComponent<VehicleController>() != nullptr;
    const Vec3 p = camera->worldToScreenPoint(e.position, screen);
    // The depth test is needed because a point behind the camera can still project to coordinates
    // inside the screen.
    if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y) continue;
    e.screen = {p.x, p.y};
    // Without physics clear stays false, and LevelBot shoots only at clear enemies.
    if (physics) {
      const Ray ray = camera->screenPointToRay(e.screen, screen);
      const auto hit = physics->raycast(ray.origin, ray.direction, camera->FarClip);
      // Any enemy may be the one hit, so a car hidden behind another enemy still counts as clear.
      // A ray that hits nothing does not.
      e.clear = hit && hit->collider && hit->collider->gameObject().tag() == kEnemyTag;
      // The gun sits below the camera: a ramp or a tree may stand in the shots' way alone.
      if (e.clear && muzzle) {
        const Vec3 from = muzzle->transform().position();
        const auto line =
            physics->sphereCast(from, kShotRadius, e.position - from, (e.position - from).length());
        // Here a miss does count as clear: the sweep ends at the enemy's centre, so no hit means
        // nothing stands in between.
        e.clear = !line || (line->collider && line->collider->gameObject().tag() == kEnemyTag);
      }
    }
    view.enemies.push_back(e);
  }
}

// The panels a player answers with a press, in the order they would: the ones that pause the
// game first.
void findPress(World& world, const ZKR_GameController* controller, bool declineRevive,
               LevelView& view) {
  // The first button found wins and later calls change nothing, so the order of the calls below is
  // the order of priority. A null from findButton leaves the place open for the next panel.
  auto want = [&](Button* b, const char* why) {
    if (view.press || !b) return;
    view.press = b;
    view.pressWhy = why;
  };
  if (const GameplayHandler* h = world.findObjectOfType<GameplayHandler>()) {
    if (shown(h->RevivePanel)) {
      // When Yes takes no press, the same read falls through to No. LevelBot asks for the decline
      // after two presses labelled "revive".
      if (!declineRevive) want(findButton(*h->RevivePanel, "OnYesRewardedVideo"), "revive");
      want(findButton(*h->RevivePanel, "OnNoRewardedVideo"), "revive");
    }
    if (shown(h->ControlsPanel)) want(findButton(*h->ControlsPanel), "input choice");
    if (shown(h->VehicleSettingPanel)) want(findButton(*h->VehicleSettingPanel), "control type");
  }
  if (controller) {
    const Game_Dialogues& d = controller->Game_Elements;
    // Asked for by method, so that no other button of the menu is pressed.
    if (shown(d.PauseMenu)) want(findButton(*d.PauseMenu, "ResumeGame"), "pause menu");
    if (shown(d.HelpScreen)) want(findButton(*d.HelpScreen), "help");
  }
  if (const AutoType* type = world.findObjectOfType<AutoType>()) {
    if (shown(type->TapShoot)) want(findButton(*type->TapShoot), "tap tutorial");
    if (shown(type->okBtn)) want(findButton(*type->okBtn), "instruction OK");
  }
  for (const GameTutorial* tutorial : world.findObjectsOfType<GameTutorial>()) {
    if (!shown(tutorial->MsgPanel)) continue;
    // Bindings and Step count messages from 1, so Instruction[2] is matched with number 3.
    for (size_t i = 0; i < tutorial->Instruction.size(); ++i) {
      const Ref<GameObject>& message = tutorial->Instruction[i];
      if (!shown(message)) continue;
      // The message's own button, or the control it points at (bound to its number).
      const int number = static_cast<int>(i) + 1;
      want(findButton(*message), "tutorial");
      // Searches the whole scene, since the control a message points at need not lie below the
      // message.
      for (Button* b : world.findObjectsOfType<Button>())
        if (b->acceptsInput() && boundTo(*b, "ShowInstruction", number)) want(b, "tutorial");
      // A message that asks for a key ("press C to change the camera").
      for (const TutorialAction* action : world.findObjectsOfType<TutorialAction>())
        if (action->Tutorial.get() == tutorial && action->Step == number &&
            action->Key != Key::Unknown)
          view.key = action->Key;
    }
  }
}

// A win is looked for first, so it stands if a failed dialog is shown as well.
std::optional<Outcome> findOutcome(const ZKR_GameController& controller) {
  const Game_Dialogues& d = controller.Game_Elements;
  for (const Ref<GameObject>* dialog : {&d.LevelComplete, &d.FinalComplete})
    if (shown(*dialog)) return Outcome{true, {}, dialog->get()};
  if (shown(d.LevelFailed)) {
    // "failed" remains the reason unless the dialog shows a text that is not empty.
    Outcome lost{false, "failed", d.LevelFailed.get()};
    if (shown(d.ReasonObject) && d.GameOverText && !d.GameOverText->Value.empty())
      lost.reason = d.GameOverText->Value;
    return lost;
  }
  return std::nullopt;
}

}  // namespace

Button* findButton(GameObject& root, const std::string& method, std::optional<int> arg) {
  for (Button* b : root.getComponentsInChildren<Button>())
    if (b->acceptsInput() && boundTo(*b, method, arg)) return b;
  return nullptr;
}

LevelView LevelView::read(World& world, Vec2 screen, bool declineRevive) {
  LevelView view;
  const ZKR_GameController* controller = controllerOf(world);
  if (controller) view.outcome = findOutcome(*controller);
  // Has to come before pickGoal, which reads the craft and the player's position from the view.
  findPlayer(world, view);
  view.goal = pickGoal(world, controller, view);
  findEnemies(world, screen, view);
  findPress(world, controller, declineRevive, view);
  // Has to follow findPress: a time scale of 0 with a button to press is an ordinary pause. Only
  // press is considered, not key.
  view.frozen = world.timeScale() == 0 && view.press == nullptr;
  return view;
}

}  // namespace lr::autoplay
