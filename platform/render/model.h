#pragma once
// A 3D model read from a glTF 2.0 file (.gltf with embedded or neighbouring buffers, or .glb):
// its node tree with names and transforms, triangle meshes with normals and texture
// coordinates, and materials (base colour, base-colour texture). Loaded once per resource path
// and shared by every renderer that names it; the model exists headless, the desktop uploads it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace lr {

// Column-major 4x4, as GL takes it.
using ModelMatrix = std::array<float, 16>;

struct ModelVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

struct ModelImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top to bottom
};

struct ModelMaterial {
  std::string name;
  Color baseColour = Color::white();
  int texture = -1;  // index into Model::images, or -1
  // Seen from both sides (a leaf, a sign); otherwise only the front, the side the winding's
  // normal, cross(b - a, c - a), points to, is drawn.
  bool doubleSided = false;
};

struct ModelPrimitive {
  std::vector<ModelVertex> vertices;
  std::vector<uint32_t> indices;  // triangles
  int material = -1;              // index into Model::materials, or -1 (plain white)
};

struct ModelNode {
  std::string name;
  int parent = -1;
  int mesh = -1;  // index into Model::meshes, or -1
  Vec3 translation;
  Quat rotation;
  Vec3 scale{1, 1, 1};
  ModelMatrix local{};   // relative to the parent
  ModelMatrix global{};  // the node's transform within the model (parents applied)
};

struct ModelBounds {
  Vec3 min, max;
  Vec3 size() const { return max - min; }
  Vec3 center() const { return (min + max) * 0.5f; }
};

// A simpler stand-in for a whole model, drawn in its place where the model covers less of the
// view (glTF's MSFT_lod on the scene's root node, with MSFT_screencoverage in its extras).
// Coverage is the model's bounding sphere's projected diameter over the view's height.
struct ModelLevel {
  std::vector<ModelNode> nodes;  // parents before their children; meshes in Model::meshes
  float minCoverage = 0;         // drawn down to this coverage (and above the next level's)
};

// A node of a model turned on top of its authored pose.
struct NodeTurn {
  int node;
  Quat rotation;
};

class Model {
 public:
  std::string name;
  std::vector<ModelNode> nodes;  // parents before their children
  std::vector<std::vector<ModelPrimitive>> meshes;
  std::vector<ModelMaterial> materials;
  std::vector<ModelImage> images;
  ModelBounds bounds;  // of every triangle of the full model, in model space
  // The full model is drawn down to this coverage; below it the first of `levels` whose
  // minimum it reaches, and nothing below the last one's.
  float minCoverage = 0;
  std::vector<ModelLevel> levels;  // ever simpler

  // The first node of that name, or -1.
  int findNode(std::string_view nodeName) const;

  // Every node's transform within the model with some nodes turned about their own origin
  // on top of their authored pose (spinning wheels, a propeller); children follow.
  std::vector<ModelMatrix> posedGlobals(const std::vector<NodeTurn>& turns) const;

  // Parses glTF text or .glb bytes. Files it refers to (buffers, images) are read only from
  // `folder` under the assets root, and only by relative paths that stay inside it; data URIs
  // are decoded in place. nullptr and `*error` when it cannot be used.
  static std::shared_ptr<const Model> parse(std::string_view bytes, std::string name,
                                            std::string folder, std::string* error);

  // A model under assets/, read once and cached (by path). A missing or broken file is one
  // error line and nullptr (remembered, so the line is not repeated).
  static std::shared_ptr<const Model> load(std::string_view assetPath);
  static void clearCache();
};

// Column-major matrix helpers shared by the loader and its users.
ModelMatrix modelMatrixTrs(Vec3 translation, Quat rotation, Vec3 scale);
ModelMatrix operator*(const ModelMatrix& a, const ModelMatrix& b);
Vec3 transformPoint(const ModelMatrix& m, Vec3 p);

}  // namespace lr
