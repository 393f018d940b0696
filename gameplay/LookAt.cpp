/*
 * Both methods write this object's own rotation; LookAtCustom normally covers only part of the
 * turn, so a caller repeats it every frame.
 */
#include "gameplay/LookAt.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

void LookAt::dolooktowardstarget(lr::GameObject* LookObj) {
  if (LookObj) transform().lookAt(LookObj->transform().position());
}

void LookAt::LookAtCustom(float LookSpeed, const lr::GameObject* target) {
  if (!target) return;
  lr::Transform& self = transform();
  const lr::Vec3 toTarget = target->transform().position() - self.position();
  if (toTarget.sqrLength() <= 0) return;  // standing on the target: no direction to face
  // At LookSpeed 5 and a 0.02 s frame this is 0.1, a tenth of the remaining turn.
  const float t = lr::clamp01(world().time().deltaTime * LookSpeed);
  self.setRotation(lr::slerp(self.rotation(), lr::Quat::lookRotation(toTarget), t));
}
