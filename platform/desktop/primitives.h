#pragma once
// Triangle meshes of the unit primitive shapes the mesh renderer names: box 1x1x1, sphere of
// diameter 1, cylinder and capsule 1 wide and 2 tall, plane 10x10 facing up. Centred on the
// origin (the plane lies at y = 0).

#include <cstdint>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/mesh_renderer.h"

namespace lr::desktop {

struct Vertex {
  Vec3 position;
  Vec3 normal;
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // triangles
};

MeshData buildPrimitive(PrimitiveShape shape);

}  // namespace lr::desktop
