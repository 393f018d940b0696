#pragma once
// Scene lights. A directional light shines along its object's forward axis.

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace lr {

enum class LightType { Directional, Point };
const EnumDesc& describeEnum(LightType*);

class Light : public Component {
  LR_COMPONENT(Light)
  LightType Type = LightType::Directional;
  Color Colour{1, 0.96f, 0.84f, 1};
  float Intensity = 1;
  float Range = 10;  // point lights only
  // A directional light with shadows casts them through one shadow map (a cost per pixel on
  // software rendering, so scenes ask for it).
  bool Shadows = false;

  static void describe(TypeBuilder<Light>& t) {
    t.field("Type", &Light::Type);
    t.field("Color", &Light::Colour);
    t.field("Intensity", &Light::Intensity);
    t.field("Range", &Light::Range);
    t.field("Shadows", &Light::Shadows);
  }

  Vec3 direction() const;
};

}  // namespace lr
