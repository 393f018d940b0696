// Models read from glTF files: node trees with names and transforms, meshes, materials and
// bounds; files a model refers to stay inside its folder; broken files are refused.

#include "platform/render/model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/render/mesh_renderer.h"

namespace lr {
namespace {

// Two triangles in one buffer (a unit square in x/z at y = 0, 6 float3 positions then 6 u16
// indices), base64 in a data URI; the mesh sits on a child node moved and scaled by its parent.
std::string squareModel(
    const std::string& parentNode, const std::string& bufferUri,
    const std::string& childNode = R"({"name": "Square", "mesh": 0, "translation": [0, 1, 0]})") {
  return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
  "nodes": [)" +
         parentNode + ", " + childNode + R"(],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
  "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [0.25, 0.5, 0.75, 1]}}],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3"},
    {"bufferView": 1, "componentType": 5123, "count": 6, "type": "SCALAR"}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48},
                  {"buffer": 0, "byteOffset": 48, "byteLength": 12}],
  "buffers": [{"byteLength": 60, "uri": ")" +
         bufferUri + R"("}]})";
}

// Positions (0,0,0) (1,0,0) (1,0,1) (0,0,1) and indices 0 1 2 0 2 3.
const char* kSquareBuffer =
    "data:application/octet-stream;base64,"
    "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAACAPwAAAAAAAIA/AAAAAAAAAAAAAIA/AAABAAIAAAACAAMA";

TEST(Model, ReadsNodesMaterialsAndBoundsWithParentTransformsApplied) {
  const std::string parent =
      R"({"name": "Root", "translation": [10, 0, 0], "scale": [2, 2, 2], "children": [1]})";
  std::string error;
  auto model = Model::parse(squareModel(parent, kSquareBuffer), "square", "", &error);
  ASSERT_TRUE(model) << error;
  ASSERT_EQ(model->nodes.size(), 2u);
  EXPECT_EQ(model->nodes[0].name, "Root");
  EXPECT_EQ(model->nodes[1].parent, 0);
  EXPECT_EQ(model->findNode("Square"), 1);
  EXPECT_EQ(model->findNode("Nothing"), -1);
  ASSERT_EQ(model->meshes.size(), 1u);
  const ModelPrimitive& p = model->meshes[0][0];
  EXPECT_EQ(p.vertices.size(), 4u);
  EXPECT_EQ(p.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  // No normals in the file: made from the triangles (wound from +x towards +z: facing -y).
  EXPECT_NEAR(p.vertices[0].normal.y, -1, 1e-5);
  ASSERT_EQ(model->materials.size(), 1u);
  EXPECT_FLOAT_EQ(model->materials[0].baseColour.g, 0.5f);
  EXPECT_FALSE(model->materials[0].doubleSided) << "glTF's default: one-sided";
  std::string twoSided = squareModel(parent, kSquareBuffer);
  const std::string material = R"("materials": [{)";
  twoSided.replace(twoSided.find(material), material.size(), material + R"("doubleSided": true, )");
  auto leaf = Model::parse(twoSided, "leaf", "", &error);
  ASSERT_TRUE(leaf) << error;
  EXPECT_TRUE(leaf->materials[0].doubleSided);
  // Square at child (0,1,0), then the parent's scale 2 and move by 10 on x.
  EXPECT_NEAR(model->bounds.min.x, 10, 1e-5);
  EXPECT_NEAR(model->bounds.max.x, 12, 1e-5);
  EXPECT_NEAR(model->bounds.min.y, 2, 1e-5);
  EXPECT_NEAR(model->bounds.max.y, 2, 1e-5);
  EXPECT_NEAR(model->bounds.max.z, 2, 1e-5);
}

std::string withoutPositions(std::string text) {
  const std::string from = R"("POSITION": 0)";
  return text.replace(text.find(from), from.size(), R"("NORMAL": 0)");
}

TEST(Model, RefusesBrokenFilesAndFilesOutsideItsFolder) {
  const std::string root = R"({"name": "Root", "children": [1]})";
  struct Case {
    const char* what;
    std::string text;
    const char* errorPart;
  };
  const Case cases[] = {
      {"not JSON", "{ this is not json", ""},
      {"buffer outside the assets", squareModel(root, "/etc/hostname"), "hostname"},
      {"buffer climbing out of the folder", squareModel(root, "../../secret.bin"), "secret.bin"},
      {"buffer file missing", squareModel(root, "missing.bin"), "missing.bin"},
      {"index past the vertices",
       squareModel(root,
                   "data:application/octet-stream;base64,"
                   "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAACAPwAAAAAAAIA/AAAAAAAAAAAAAIA/"
                   "AAABAAIAAAACAAkA"),
       "index 9"},
      {"a node cycle",
       squareModel(root, kSquareBuffer, R"({"name": "Square", "mesh": 0, "children": [0]})"),
       "reached twice"},
      {"a mesh without positions", withoutPositions(squareModel(root, kSquareBuffer)), "POSITION"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Model::parse(c.text, "bad", "models", &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.what << ": " << error;
  }
}

// Simpler levels: the root's MSFT_lod names their root nodes (outside the scene), its extras'
// MSFT_screencoverage the coverage down to which each is drawn, the full model first.
TEST(Model, ReadsItsSimplerLevelsWithTheCoverageEachIsDrawnDownTo) {
  const std::string child = R"({"name": "Square", "mesh": 0})";
  const auto withLevels = [&](const std::string& rootExtra, const std::string& farNodes) {
    return squareModel(R"({"name": "Root", "children": [1])" + rootExtra + "}", kSquareBuffer,
                       child + farNodes);
  };
  const std::string farNodes = R"(, {"name": "Far", "children": [3], "scale": [2, 2, 2]},
      {"name": "FarSquare", "mesh": 0, "translation": [0, 1, 0]})";
  std::string error;
  auto model = Model::parse(withLevels(R"(, "extensions": {"MSFT_lod": {"ids": [2]}},
                 "extras": {"MSFT_screencoverage": [0.25, 0.01]})",
                                       farNodes),
                            "levels", "", &error);
  ASSERT_TRUE(model) << error;
  EXPECT_EQ(model->nodes.size(), 2u) << "the far nodes are not part of the full model";
  EXPECT_FLOAT_EQ(model->minCoverage, 0.25f);
  ASSERT_EQ(model->levels.size(), 1u);
  const ModelLevel& far = model->levels[0];
  EXPECT_FLOAT_EQ(far.minCoverage, 0.01f);
  ASSERT_EQ(far.nodes.size(), 2u);
  EXPECT_EQ(far.nodes[0].name, "Far");
  EXPECT_EQ(far.nodes[1].parent, 0) << "parents indexed within the level";
  EXPECT_EQ(far.nodes[1].mesh, 0);
  EXPECT_NEAR(far.nodes[1].global[13], 2, 1e-5) << "the level's own transforms applied";
  EXPECT_NEAR(model->bounds.max.y, 0, 1e-5) << "bounds are the full model's";

  struct Case {
    const char* what;
    std::string rootExtra;
    size_t levels;
  };
  const Case cases[] = {
      {"no extension", "", 0},
      {"no coverages: the full model alone", R"(, "extensions": {"MSFT_lod": {"ids": [2]}})", 0},
      {"a level without its coverage is left out",
       R"(, "extensions": {"MSFT_lod": {"ids": [2]}}, "extras": {"MSFT_screencoverage": [0.3]})",
       0},
      {"ids not a list",
       R"(, "extensions": {"MSFT_lod": {"ids": 2}}, "extras": {"MSFT_screencoverage": [0.3, 0]})",
       0},
      {"extras not an object", R"(, "extensions": {"MSFT_lod": {"ids": [2]}}, "extras": [0.3, 0])",
       0},
  };
  for (const Case& c : cases) {
    auto m = Model::parse(withLevels(c.rootExtra, farNodes), "case", "", &error);
    ASSERT_TRUE(m) << c.what << ": " << error;
    EXPECT_EQ(m->levels.size(), c.levels) << c.what;
    EXPECT_EQ(m->nodes.size(), 2u) << c.what;
  }
  // A level reaching a node of the full model is a node reached twice.
  EXPECT_FALSE(Model::parse(withLevels(R"(, "extensions": {"MSFT_lod": {"ids": [1]}},
                                       "extras": {"MSFT_screencoverage": [0.3, 0]})",
                                       farNodes),
                            "shared", "", &error));
  EXPECT_NE(error.find("reached twice"), std::string::npos) << error;
}

// The models a level has many of carry a far level of fewer triangles.
TEST(Model, TheManyModelsOfALevelHaveAFarLevelOfFewerTriangles) {
  const auto triangles = [](const Model& m, const std::vector<ModelNode>& nodes) {
    size_t n = 0;
    for (const ModelNode& node : nodes)
      if (node.mesh >= 0)
        for (const ModelPrimitive& p : m.meshes[static_cast<size_t>(node.mesh)])
          n += p.indices.size() / 3;
    return n;
  };
  for (const char* file : {"models/tree_pine.gltf", "models/tree_round.gltf", "models/barrel.gltf",
                           "models/crate.gltf", "models/fence.gltf", "models/car_saloon.gltf",
                           "models/car_pickup.gltf", "models/car_coupe.gltf",
                           "models/car_jeep.gltf", "models/car_enemy.gltf"}) {
    SCOPED_TRACE(file);
    auto model = Model::load(file);
    ASSERT_TRUE(model);
    ASSERT_EQ(model->levels.size(), 1u);
    EXPECT_GT(model->minCoverage, 0);
    EXPECT_EQ(model->levels[0].minCoverage, 0) << "drawn however small, down to a pixel";
    const size_t full = triangles(*model, model->nodes);
    const size_t far = triangles(*model, model->levels[0].nodes);
    EXPECT_GT(far, 0u);
    EXPECT_LE(far * 4, full * 3) << "at least a quarter fewer: " << full << " near, " << far;
  }
}

TEST(Model, TheGamesCarHasItsWheelsAsNodesAndARoadCarsSize) {
  Model::clearCache();
  auto car = Model::load("models/car_saloon.gltf");
  ASSERT_TRUE(car);
  EXPECT_EQ(car, Model::load("models/car_saloon.gltf")) << "loaded once, then shared";
  const int body = car->findNode("Body");
  ASSERT_GE(body, 0);
  for (const char* wheel : {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"}) {
    const int w = car->findNode(wheel);
    ASSERT_GE(w, 0) << wheel;
    EXPECT_EQ(car->nodes[static_cast<size_t>(w)].parent, body) << wheel;
    EXPECT_GE(car->nodes[static_cast<size_t>(w)].mesh, 0) << wheel;
  }
  // Left wheels on -x, front wheels on +z: the car faces +z.
  const auto at = [&](const char* n) {
    return car->nodes[static_cast<size_t>(car->findNode(n))].translation;
  };
  EXPECT_LT(at("Wheel_FL").x, 0);
  EXPECT_GT(at("Wheel_FR").x, 0);
  EXPECT_GT(at("Wheel_FL").z, at("Wheel_RL").z);
  const Vec3 size = car->bounds.size();
  EXPECT_NEAR(size.z, 4.4, 0.1);
  EXPECT_NEAR(size.x, 1.8, 0.15);
  EXPECT_GT(size.y, 1.2);
  EXPECT_NEAR(car->bounds.min.y, 0, 0.02) << "rests on the ground";
  EXPECT_GE(car->materials.size(), 4u);

  auto plane = Model::load("models/plane.gltf");
  ASSERT_TRUE(plane);
  EXPECT_GE(plane->findNode("Propeller"), 0);
}

TEST(Model, AMeshRendererNamesItsModelAndAMissingOneIsLoggedOnce) {
  Model::clearCache();
  LogCapture log;
  MeshRenderer renderer;
  EXPECT_EQ(renderer.model(), nullptr) << "no path: the primitive";
  renderer.ModelPath = "models/truck.gltf";
  ASSERT_TRUE(renderer.model());
  EXPECT_GE(renderer.model()->findNode("Wheel_RR"), 0);
  renderer.ModelPath = "models/no_such_model.gltf";
  EXPECT_EQ(renderer.model(), nullptr);
  EXPECT_EQ(renderer.model(), nullptr);
  size_t lines = 0;
  for (const LogLine& line : log.lines())
    if (line.text.find("no_such_model") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1u);
}

TEST(Model, TurningANodeSpinsItInPlaceAndCarriesItsChildren) {
  Model::clearCache();
  MeshRenderer plane;
  plane.ModelPath = "models/plane.gltf";
  auto model = plane.model();
  ASSERT_TRUE(model);
  EXPECT_FALSE(plane.setNodeRotation("NoSuchNode", Quat::identity()));
  const int body = model->findNode("Body"), prop = model->findNode("Propeller");
  ASSERT_GE(prop, 0);

  // Unturned: the authored pose.
  EXPECT_EQ(model->posedGlobals({})[static_cast<size_t>(prop)],
            model->nodes[static_cast<size_t>(prop)].global);
  // The propeller turned 90 degrees about its axis (z): a point on its blade tip moves from
  // above the hub to beside it; the hub stays where it was.
  ASSERT_TRUE(plane.setNodeRotation("Propeller", Quat::angleAxis(90, {0, 0, 1})));
  ASSERT_TRUE(plane.setNodeRotation("Propeller", Quat::angleAxis(90, {0, 0, 1})));
  EXPECT_EQ(plane.nodeTurns().size(), 1u) << "a second turn of the same node replaces the first";
  const auto posed = model->posedGlobals(plane.nodeTurns());
  const ModelMatrix& before = model->nodes[static_cast<size_t>(prop)].global;
  const ModelMatrix& after = posed[static_cast<size_t>(prop)];
  const Vec3 hubBefore = transformPoint(before, {}), hubAfter = transformPoint(after, {});
  EXPECT_NEAR((hubAfter - hubBefore).length(), 0, 1e-5);
  const Vec3 tip = transformPoint(after, {0, 1, 0}) - hubAfter;
  EXPECT_NEAR(std::abs(tip.x), 1, 1e-4);
  EXPECT_NEAR(tip.y, 0, 1e-4);
  EXPECT_EQ(posed[static_cast<size_t>(body)], model->nodes[static_cast<size_t>(body)].global);

  // A turned parent carries its children: turn the whole body and the propeller goes round.
  plane.clearNodeRotations();
  ASSERT_TRUE(plane.setNodeRotation("Body", Quat::angleAxis(180, {0, 1, 0})));
  const Vec3 hub =
      transformPoint(model->posedGlobals(plane.nodeTurns())[static_cast<size_t>(prop)], {});
  EXPECT_NEAR(hub.z, -hubBefore.z, 1e-4) << "the nose, and its propeller, now face -z";
}

// The renderer draws only a face's front (the side its winding's normal, cross(b - a, c - a),
// points to), so wherever a model can be seen from (above and round about; models rest on the
// ground), the first face a ray meets must face the ray. A face wound the wrong way shows as
// a hole in the model.
TEST(Model, EveryGameModelShowsItsFrontFacesFromOutside) {
  struct Triangle {
    Vec3 a, b, c;
  };
  // Distance along the ray to the triangle (either side), or a negative number for no hit.
  const auto hit = [](Vec3 origin, Vec3 dir, const Triangle& t) {
    const Vec3 e1 = t.b - t.a, e2 = t.c - t.a, p = cross(dir, e2);
    const float det = dot(e1, p);
    if (std::abs(det) < 1e-9f) return -1.0f;
    const Vec3 s = origin - t.a;
    const float u = dot(s, p) / det;
    if (u < 0 || u > 1) return -1.0f;
    const Vec3 q = cross(s, e1);
    const float v = dot(dir, q) / det;
    if (v < 0 || u + v > 1) return -1.0f;
    return dot(e2, q) / det;
  };
  const std::vector<std::string> files = Resources().list("models");
  ASSERT_FALSE(files.empty());
  // Straight down, and from eight sides at three heights.
  std::vector<Vec3> directions = {{0, -1, 0}};
  for (int k = 0; k < 8; ++k)
    for (float down : {0.0f, 0.5f, 1.5f}) {
      const float a = static_cast<float>(k) * kPi / 4;
      directions.push_back(Vec3{std::cos(a), -down, std::sin(a)}.normalized());
    }
  int checked = 0;
  for (const std::string& file : files) {
    if (file.size() < 5 || file.substr(file.size() - 5) != ".gltf") continue;
    SCOPED_TRACE(file);
    auto model = Model::load("models/" + file);
    ASSERT_TRUE(model);
    // The full model and each of its simpler levels, on their own.
    std::vector<const std::vector<ModelNode>*> levels = {&model->nodes};
    for (const ModelLevel& level : model->levels) levels.push_back(&level.nodes);
    for (size_t level = 0; level < levels.size(); ++level) {
      SCOPED_TRACE("level " + std::to_string(level));
      const std::vector<ModelNode>* nodes = levels[level];
      std::vector<Triangle> triangles;
      for (const ModelNode& node : *nodes) {
        if (node.mesh < 0) continue;
        for (const ModelPrimitive& p : model->meshes[static_cast<size_t>(node.mesh)])
          for (size_t i = 0; i + 2 < p.indices.size(); i += 3) {
            auto at = [&](size_t k) {
              return transformPoint(node.global, p.vertices[p.indices[i + k]].position);
            };
            triangles.push_back({at(0), at(1), at(2)});
          }
      }
      const Vec3 centre = model->bounds.center();
      const float reach = model->bounds.size().length();
      int wrong = 0;
      Vec3 firstWrong;
      for (Vec3 dir : directions) {
        // A grid of parallel rays across the model, starting well outside it.
        const Vec3 side =
            std::abs(dir.y) > 0.99f ? Vec3{1, 0, 0} : cross(dir, Vec3{0, 1, 0}).normalized();
        const Vec3 up = cross(side, dir).normalized();
        constexpr int kGrid = 24;
        for (int i = 0; i < kGrid; ++i)
          for (int j = 0; j < kGrid; ++j) {
            const float x = (static_cast<float>(i) + 0.5f) / kGrid - 0.5f;
            const float y = (static_cast<float>(j) + 0.5f) / kGrid - 0.5f;
            const Vec3 origin = centre - dir * reach + (side * x + up * y) * reach;
            float nearest = 1e30f;
            const Triangle* first = nullptr;
            for (const Triangle& t : triangles) {
              const float d = hit(origin, dir, t);
              if (d > 0 && d < nearest) {
                nearest = d;
                first = &t;
              }
            }
            if (!first) continue;
            const Vec3 n = cross(first->b - first->a, first->c - first->a).normalized();
            const float facing = dot(n, dir);
            if (std::abs(facing) < 0.1f) continue;  // grazing: an edge, not a face
            ++checked;
            if (facing > 0 && wrong++ == 0) firstWrong = (first->a + first->b + first->c) / 3.0f;
          }
      }
      EXPECT_EQ(wrong, 0) << "the first of them about (" << firstWrong.x << ", " << firstWrong.y
                          << ", " << firstWrong.z << ")";
    }
  }
  EXPECT_GT(checked, 1000) << "the rays met the models";
}

}  // namespace
}  // namespace lr
