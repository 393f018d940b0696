#pragma once
// Spins the object about one local axis at RotarSpeed degrees per second, keeping the other
// two of its starting Euler angles.

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/type_info.h"

enum class RotationAxis { X = 0, Y = 1, Z = 2 };
const lr::EnumDesc& describeEnum(RotationAxis*);

class ObjectRotator : public lr::Component {
  LR_COMPONENT(ObjectRotator)
  RotationAxis RotateAxis = RotationAxis::X;
  float RotarSpeed = 0;  // degrees per second
  static void describe(lr::TypeBuilder<ObjectRotator>& t) {
    t.field("RotateAxis", &ObjectRotator::RotateAxis);
    t.field("RotarSpeed", &ObjectRotator::RotarSpeed);
    t.state("rotateDegree", &ObjectRotator::rotateDegree);
    t.state("OriginalRotate", &ObjectRotator::OriginalRotate);
  }
  void start() override;
  void update() override;

 private:
  float rotateDegree = 0;
  lr::Vec3 OriginalRotate;
};
