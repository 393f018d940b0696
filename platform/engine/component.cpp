/*
 * Connects a component to its object and world: invokes go to the world's scheduler, routines to
 * its routine runner, and enable changes to its delivery functions. The component itself holds the
 * flags that gate those calls. attachComponent sets the object pointer that the other methods
 * follow, so it must run before them.
 */
#include "platform/engine/component.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace lr {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }

bool Component::isActiveAndEnabled() const {
  // Without an object the result is false, so this can be asked before attachment; an object still
  // being built counts as inactive too.
  return enabled_ && !destroying_ && object_ && object_->activeInHierarchy() && !object_->building_;
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled || destroying_) return;
  enabled_ = enabled;
  // The flag is already stored, so on an inactive, unfinished or not yet awoken component the call
  // changes the flag but delivers no callback.
  if (!object_->activeInHierarchy() || object_->building_ || !awoken_) return;
  World& w = world();
  if (enabled) {
    w.deliverEnable(*this);
  } else {
    w.deliverDisable(*this);
  }
}

void Component::invoke(std::string_view method, double delay) {
  world().scheduler().schedule(*this, method, world().time().time, delay);
}

void Component::invokeRepeating(std::string_view method, double delay, double rate) {
  world().scheduler().schedule(*this, method, world().time().time, delay, rate);
}

void Component::cancelInvoke() { world().scheduler().cancel(*this); }
void Component::cancelInvoke(std::string_view method) { world().scheduler().cancel(*this, method); }
bool Component::isInvoking() const { return world().scheduler().isInvoking(*this); }
bool Component::isInvoking(std::string_view method) const {
  return world().scheduler().isInvoking(*this, method);
}

RoutineId Component::startRoutine(Routine&& routine) {
  if (destroying_ || !object_->activeInHierarchy()) {
    Log::error("Routine not started: " + object_->path() + " (" + type().name() + ") is inactive");
    // Taking the routine into a local destroys it on return, so a refused routine does not linger
    // with the caller.
    Routine discard = std::move(routine);
    return {};
  }
  return world().routines().start(*this, std::move(routine));
}

bool Component::isRunning(RoutineId id) const { return world().routines().running(id); }
void Component::stopRoutine(RoutineId id) { world().routines().stop(id); }
void Component::stopAllRoutines() { world().routines().stopAll(*this); }

Component& detail::attachComponent(GameObject& object, std::unique_ptr<Component> component,
                                   uint32_t callbackFlags) {
  Component& c = *component;
  // Object, handle and flags are set before componentAdded hands the component to the world. The
  // reference stays valid after the move, which transfers ownership and not the object.
  c.object_ = &object;
  c.handle_ = HandleTable::acquire(&c);
  c.callbacks_ = callbackFlags;
  // Objects carry a few components: room for four at the first saves regrowing the list.
  if (object.components_.empty()) object.components_.reserve(4);
  object.components_.push_back(std::move(component));
  object.world().componentAdded(c);
  return c;
}

}  // namespace lr
