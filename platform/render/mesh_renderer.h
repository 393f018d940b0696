#pragma once
// What the front end draws for an object: a model (a glTF file under assets/, named by its
// path, e.g. "models/car_saloon.gltf", tinted by the colour) or, without one, one primitive
// shape in one colour, sized by the object's transform (unit shapes: box 1x1x1, sphere
// diameter 1, cylinder and capsule 1 wide and 2 tall, plane 10x10 facing up).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/render/model.h"

namespace lr {

enum class PrimitiveShape { Box, Sphere, Cylinder, Capsule, Plane };
const EnumDesc& describeEnum(PrimitiveShape*);

class MeshRenderer : public Component {
  LR_COMPONENT(MeshRenderer)
  PrimitiveShape Shape = PrimitiveShape::Box;
  Color Colour = Color::white();
  bool CastShadows = true;
  std::string ModelPath;  // empty: the primitive shape

  static void describe(TypeBuilder<MeshRenderer>& t) {
    t.field("Model", &MeshRenderer::ModelPath);
    t.field("Shape", &MeshRenderer::Shape);
    t.field("Color", &MeshRenderer::Colour);
    t.field("CastShadows", &MeshRenderer::CastShadows);
  }

  // The model ModelPath names (loaded once and shared); nullptr without one or when it
  // cannot be loaded (then the primitive shape stands in).
  std::shared_ptr<const Model> model() const;

  // Turns the model's node of that name (a wheel, a propeller) about its own origin on top of
  // its authored pose, for this renderer only; false when the model has no such node.
  bool setNodeRotation(std::string_view node, Quat rotation);
  void clearNodeRotations() { turns_.clear(); }
  const std::vector<NodeTurn>& nodeTurns() const { return turns_; }

 private:
  std::vector<NodeTurn> turns_;
};

}  // namespace lr
