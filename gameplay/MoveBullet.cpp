/*
 * At speed 40, a 0.02 s frame moves the object 0.8 units.
 */
#include "gameplay/MoveBullet.h"

#include "platform/engine/transform.h"
#include "platform/engine/world.h"

void MoveBullet::update() {
  lr::Transform& t = transform();
  t.translate(t.forward() * (speed * world().time().deltaTime));
}
