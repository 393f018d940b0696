/*
 * While a controller is set, replaces the local rotation each frame with a roll.
 */
#include "gameplay/ShipTilt.h"

#include "gameplay/ShipController.h"
#include "platform/engine/transform.h"

void ShipTilt::update() {
  if (const ShipController* c = control.get())
    transform().setLocalRotation(lr::Quat::euler(0, 0, c->steering() * degrees));
}
