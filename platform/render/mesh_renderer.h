#pragma once
// What the front end draws for an object: one primitive shape in one colour, sized by the
// object's transform (unit shapes: box 1x1x1, sphere diameter 1, cylinder and capsule 1 wide
// and 2 tall, plane 10x10 facing up).

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace lr {

enum class PrimitiveShape { Box, Sphere, Cylinder, Capsule, Plane };
const EnumDesc& describeEnum(PrimitiveShape*);

class MeshRenderer : public Component {
  LR_COMPONENT(MeshRenderer)
  PrimitiveShape Shape = PrimitiveShape::Box;
  Color Colour = Color::white();
  bool CastShadows = true;

  static void describe(TypeBuilder<MeshRenderer>& t) {
    t.field("Shape", &MeshRenderer::Shape);
    t.field("Color", &MeshRenderer::Colour);
    t.field("CastShadows", &MeshRenderer::CastShadows);
  }
};

}  // namespace lr
