/*
 * Keeps one route per pointer id, from press to release or cancel, and sends each event to
 * whatever that route names. A press picks the owner by raycast and stores the route; moves and
 * the release then follow the stored owner instead of choosing again. Controls are held by handle
 * and looked up at each event, since listeners and targets can destroy or disable them in between.
 * Release and cancel both take the route out of the map before calling anything.
 */
#include "platform/ui/pointer_router.h"

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace lr {

namespace {

constexpr const char* kObjectName = "PointerRouter";

// The raycast may hit a label or image inside a button, so the search climbs from the hit object
// to the button that holds it.
Button* buttonAt(World& world, const PointerEvent& e) {
  Component* hit = raycastUi(world, e.position, e.screen);
  return hit ? hit->gameObject().getComponentInParent<Button>() : nullptr;
}

// The value a point stands for: its place along the slider's rectangle.
float sliderValueAt(const Slider& slider, const PointerEvent& e) {
  const ScreenRect r = screenRect(slider.gameObject(), e.screen);
  // With the rectangle at x 100 and 200 wide, a pointer at 150 gives 0.25, which is 2.5 on a range
  // of 0 to 10. Past either edge the value stays at that end, and a rectangle without width reads
  // as the minimum.
  const float t = r.width > 0 ? clamp01((e.position.x - r.x) / r.width) : 0;
  return lerp(slider.MinValue, slider.MaxValue, t);
}

}  // namespace

const char* pointerOwnerName(PointerOwner owner) {
  switch (owner) {
    case PointerOwner::Target:
      return "target";
    case PointerOwner::Button:
      return "button";
    case PointerOwner::Slider:
      return "slider";
    case PointerOwner::Game:
      return "game";
    case PointerOwner::None:
      break;
  }
  return "none";
}

PointerRouter* PointerRouter::find(World& world) {
  for (GameObject* root : world.persistentScene().roots())
    if (auto* router = root->getComponent<PointerRouter>()) return router;
  return nullptr;
}

// The holder has to survive scene loads for find to see it, as find looks only at the persistent
// scene's roots; otherwise the next call would create a second router.
PointerRouter& PointerRouter::get(World& world) {
  if (PointerRouter* router = find(world)) return *router;
  GameObject& holder = world.createObject(kObjectName);
  world.dontDestroyOnLoad(holder);
  return holder.addComponent<PointerRouter>();
}

// Clears the owner in the route it is given. During a move that is the stored route, so a target
// disabled in mid-drag does not get the pointer back when it is enabled again.
PointerTarget* PointerRouter::liveTarget(Route& route) {
  Component* c = route.control.get();
  if (c == nullptr || !c->isActiveAndEnabled()) {
    route.owner = PointerOwner::None;
    route.control.reset();
    return nullptr;
  }
  return dynamic_cast<PointerTarget*>(c);
}

PointerOwner PointerRouter::offerToTargets(Component& hit, const PointerEvent& event,
                                           Route& route) {
  for (GameObject* o = &hit.gameObject(); o; o = o->parent()) {
    // Handles, gathered first: a target's pointerDown may change the object.
    std::vector<Ref<Component>> targets;
    for (Component* c : o->components())
      if (dynamic_cast<PointerTarget*>(c) && c->isActiveAndEnabled()) targets.emplace_back(c);
    // A group that forbids interaction skips this object only; the climb goes on to its parents.
    if (targets.empty() || !groupsAllowInteraction(*o)) continue;
    for (const Ref<Component>& ref : targets) {
      Component* c = ref.get();
      // An earlier target's pointerDown may have destroyed or disabled this one.
      if (c == nullptr || !c->isActiveAndEnabled()) continue;
      if (dynamic_cast<PointerTarget*>(c)->pointerDown(event)) {
        route.owner = PointerOwner::Target;
        route.control = ref;
        return route.owner;
      }
    }
  }
  return PointerOwner::None;
}

PointerOwner PointerRouter::press(const PointerEvent& event) {
  cancel(event.pointer);
  Route route;
  route.last = event;
  auto store = [&] {
    routes_[event.pointer] = route;
    return route.owner;
  };
  if (Component* hit = raycastUi(world(), event.position, event.screen)) {
    if (offerToTargets(*hit, event, route) == PointerOwner::Target) return store();
    // A control takes the press even when it takes no input: a greyed-out button does not let
    // the press fall through to the game behind it.
    if (Button* button = hit->gameObject().getComponentInParent<Button>()) {
      if (button->acceptsInput()) {
        route.owner = PointerOwner::Button;
        route.control = Ref<Component>(button);
      }
      // Stored even when the owner is None: without an entry, move would treat the pointer as a
      // hovering mouse and pass it to the game.
      return store();
    }
    if (Slider* slider = hit->gameObject().getComponentInParent<Slider>()) {
      // The press itself already moves the slider to the pointer. A refusal leaves the route
      // without an owner, so later moves do nothing.
      if (slider->slideTo(sliderValueAt(*slider, event))) {
        route.owner = PointerOwner::Slider;
        route.control = Ref<Component>(slider);
      }
      return store();
    }
  }
  route.owner = PointerOwner::Game;
  // Stored before Input is told, so the pointer counts as down and owned by the game even in a
  // world without an Input.
  store();
  if (Input* input = gameInput(event)) input->pointerPress(event.position, event.pointer);
  return PointerOwner::Game;
}

Input* PointerRouter::gameInput(const PointerEvent& event) {
  Input* input = Input::of(world());
  if (input) input->setScreenSize(event.screen);
  return input;
}

void PointerRouter::move(const PointerEvent& event) {
  // Only the mouse changes the hovered button, and it does so even while another control owns its
  // drag.
  if (event.pointer == 0) hovered_ = buttonAt(world(), event);
  auto it = routes_.find(event.pointer);
  if (it == routes_.end()) {
    // A pointer that is not down is the mouse hovering: the game may follow it.
    if (Input* input = gameInput(event)) input->pointerMove(event.position, event.pointer);
    return;
  }
  Route& route = it->second;
  // Remembered because cancel has no event of its own and ends the route at this position.
  route.last = event;
  switch (route.owner) {
    case PointerOwner::Target:
      if (PointerTarget* target = liveTarget(route)) target->pointerDrag(event);
      break;
    case PointerOwner::Slider:
      if (auto* slider = dynamic_cast<Slider*>(route.control.get()))
        slider->slideTo(sliderValueAt(*slider, event));
      break;
    case PointerOwner::Game:
      if (Input* input = gameInput(event)) input->pointerMove(event.position, event.pointer);
      break;
    case PointerOwner::Button:  // stays armed; the release decides
    case PointerOwner::None:
      break;
  }
}

bool PointerRouter::release(const PointerEvent& event) {
  auto it = routes_.find(event.pointer);
  if (it == routes_.end()) return false;
  // Off the books first: a listener may press the same pointer again.
  Route route = it->second;
  routes_.erase(it);
  switch (route.owner) {
    case PointerOwner::Target:
      if (PointerTarget* target = liveTarget(route)) target->pointerUp(event);
      return false;
    case PointerOwner::Button: {
      auto* armed = dynamic_cast<Button*>(route.control.get());
      // Three things can stop the click: the button is gone, the release is over something else,
      // or click refuses because input is no longer accepted. Leaving the button and coming back
      // before the release still clicks.
      return armed != nullptr && buttonAt(world(), event) == armed && armed->click();
    }
    case PointerOwner::Slider:
      if (auto* slider = dynamic_cast<Slider*>(route.control.get()))
        slider->slideTo(sliderValueAt(*slider, event));
      return false;
    case PointerOwner::Game:
      if (Input* input = Input::of(world())) input->pointerRelease(event.position, event.pointer);
      return false;
    case PointerOwner::None:
      return false;
  }
  return false;
}

void PointerRouter::cancel(int pointer) {
  auto it = routes_.find(pointer);
  if (it == routes_.end()) return;
  Route route = it->second;
  // Erased before the calls below, so a pointerUp that cancels the same pointer finds no route and
  // does not recurse. An armed button or a slider needs no call: the slider keeps its last value.
  routes_.erase(it);
  if (route.owner == PointerOwner::Target) {
    if (PointerTarget* target = liveTarget(route)) target->pointerUp(route.last);
  } else if (route.owner == PointerOwner::Game) {
    if (Input* input = Input::of(world())) input->pointerRelease(route.last.position, pointer);
  }
}

void PointerRouter::cancelAll() {
  // The ids are copied first because cancel erases from the map, which would break a loop running
  // over it.
  std::vector<int> down;
  for (const auto& [pointer, route] : routes_) down.push_back(pointer);
  for (int pointer : down) cancel(pointer);
}

// None is the answer both for a pointer that is not down and for one whose press nothing may act
// on; isDown tells them apart.
PointerOwner PointerRouter::owner(int pointer) const {
  auto it = routes_.find(pointer);
  return it == routes_.end() ? PointerOwner::None : it->second.owner;
}

Button* PointerRouter::hovered() const { return hovered_.get(); }

// Stays true while the pointer is dragged off the button, since moves leave a button's route
// alone.
bool PointerRouter::isArmed(const Button& button) const {
  for (const auto& [pointer, route] : routes_)
    if (route.owner == PointerOwner::Button && route.control.get() == &button) return true;
  return false;
}

}  // namespace lr
