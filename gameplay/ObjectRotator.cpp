/*
 * start records the Euler angles and update rebuilds the whole local rotation from that record
 * each frame, so a rotation set elsewhere is overwritten.
 */
#include "gameplay/ObjectRotator.h"

#include <cmath>

#include "platform/engine/transform.h"
#include "platform/engine/world.h"

const lr::EnumDesc& describeEnum(RotationAxis*) {
  static const lr::EnumDesc desc{"RotationAxis", {{"X", 0}, {"Y", 1}, {"Z", 2}}};
  return desc;
}

void ObjectRotator::start() { OriginalRotate = transform().localEulerAngles(); }

void ObjectRotator::update() {
  // Wrapping keeps the angle small, and fmod keeps its sign: 350 + 20 becomes 10, -350 - 20
  // becomes -10.
  rotateDegree = std::fmod(rotateDegree + RotarSpeed * world().time().deltaTime, 360.0f);
  lr::Vec3 euler = OriginalRotate;
  switch (RotateAxis) {
    case RotationAxis::X:
      euler.x = rotateDegree;
      break;
    case RotationAxis::Y:
      euler.y = rotateDegree;
      break;
    case RotationAxis::Z:
      euler.z = rotateDegree;
      break;
  }
  transform().setLocalEulerAngles(euler);
}
