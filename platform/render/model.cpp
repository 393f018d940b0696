/*
 * Turns glTF 2.0 bytes, text or binary, into a Model of images, materials, triangle meshes and a
 * flat node list, and keeps loaded models in a cache by asset path. Model::load reads the bytes
 * and calls parse, which lets tinygltf decode them with file access routed through Resources, then
 * hands the result to convert. Indices taken from the file are checked before they are used to
 * reach into an array; a bad one either fails the whole model with a message or becomes -1. Node
 * lists put parents before children, and both the loading code and posedGlobals rely on that
 * order.
 */
#include "platform/render/model.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "platform/engine/log.h"
#include "platform/engine/resources.h"

namespace lr {

// Builds translation * rotation * scale in column-major order: elements 0-2, 4-6 and 8-10 are the
// rotated axes, each multiplied by its own scale, and 12-14 hold the translation. The quaternion
// must have unit length, otherwise the axes come out stretched. With no rotation, scale (2,3,4)
// puts 2, 3 and 4 at elements 0, 5 and 10.
ModelMatrix modelMatrixTrs(Vec3 t, Quat q, Vec3 s) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  const float r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),
                      2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
                      2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y)};
  return {r[0] * s.x, r[1] * s.x, r[2] * s.x, 0, r[3] * s.y, r[4] * s.y, r[5] * s.y, 0,
          r[6] * s.z, r[7] * s.z, r[8] * s.z, 0, t.x,        t.y,        t.z,        1};
}

// Element (row r, column c) sits at c * 4 + r. The product applies b first and then a, so a
// parent's matrix goes on the left.
ModelMatrix operator*(const ModelMatrix& a, const ModelMatrix& b) {
  ModelMatrix m{};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float v = 0;
      for (int k = 0; k < 4; ++k) v += a[k * 4 + r] * b[c * 4 + k];
      m[c * 4 + r] = v;
    }
  return m;
}

// Treats the point as having w = 1 and ignores the bottom row, which is enough for the affine
// matrices built here.
Vec3 transformPoint(const ModelMatrix& m, Vec3 p) {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
          m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// The first match wins when names repeat. Only the main node list is searched, not the simpler
// levels, and -1 means not found.
int Model::findNode(std::string_view nodeName) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == nodeName) return static_cast<int>(i);
  return -1;
}

// Recomputes every node's matrix within the model with the turns added. A turn multiplies on the
// right of the authored local matrix, so it happens about the node's own origin before the
// authored pose, and children inherit it through out[parent]. Several turns for one node combine
// in list order, and a turn whose index matches no node does nothing.
std::vector<ModelMatrix> Model::posedGlobals(const std::vector<NodeTurn>& turns) const {
  std::vector<ModelMatrix> out(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    ModelMatrix local = nodes[i].local;
    for (const NodeTurn& t : turns)
      if (t.node == static_cast<int>(i)) local = local * modelMatrixTrs({}, t.rotation, {1, 1, 1});
    const int parent = nodes[i].parent;  // parents come first
    out[i] = parent < 0 ? local : out[static_cast<size_t>(parent)] * local;
  }
  return out;
}

namespace {

// Files a model refers to come only from its own folder under the assets root: an absolute
// path or one climbing out with ".." is refused by Resources, so a model cannot read files
// elsewhere on the machine.
struct FileAccess {
  // Relative to the assets root; empty means the root itself.
  std::string folder;
};

std::string underFolder(const FileAccess& access, const std::string& path) {
  return access.folder.empty() ? path : access.folder + "/" + path;
}

bool fileExists(const std::string& path, void* user) {
  return Resources().exists(underFolder(*static_cast<FileAccess*>(user), path));
}

// The path is returned as written, so home-folder signs or environment variables in a model file
// are not expanded.
std::string expandPath(const std::string& path, void*) { return path; }

// Buffers and images pass through here too, so the text is copied byte for byte. A failure goes
// back to tinygltf as a message naming the path as the model wrote it, without the folder.
bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path,
                   void* user) {
  std::string error;
  auto text = Resources().readText(underFolder(*static_cast<FileAccess*>(user), path), &error);
  if (!text) {
    if (err) *err = "cannot read \"" + path + "\": " + error;
    return false;
  }
  out->assign(text->begin(), text->end());
  return true;
}

// tinygltf's callback set includes a writer; this one makes any write fail.
bool refuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err = "models are read only";
  return false;
}

// The bytes of one accessor element `i`, checked against its buffer, or nullptr.
const unsigned char* element(const tinygltf::Model& g, const tinygltf::Accessor& a, size_t i,
                             size_t elementSize) {
  if (a.bufferView < 0 || a.bufferView >= static_cast<int>(g.bufferViews.size())) return nullptr;
  const tinygltf::BufferView& view = g.bufferViews[static_cast<size_t>(a.bufferView)];
  if (view.buffer < 0 || view.buffer >= static_cast<int>(g.buffers.size())) return nullptr;
  const std::vector<unsigned char>& data = g.buffers[static_cast<size_t>(view.buffer)].data;
  // A stride of 0 means tightly packed elements. For three floats (12 bytes), element 2 starts 24
  // bytes in; with a stride of 32 it starts 64 bytes in.
  const size_t stride = view.byteStride ? view.byteStride : elementSize;
  const size_t offset = view.byteOffset + a.byteOffset + i * stride;
  // The element has to end inside both its view and the bytes really present, as a file may
  // declare a view longer than its buffer.
  if (offset + elementSize > view.byteOffset + view.byteLength ||
      offset + elementSize > data.size())
    return nullptr;
  return data.data() + offset;
}

// Copies an accessor into a flat array, `components` floats an element. When it returns false,
// *out may be partly filled and must not be used.
bool readFloats(const tinygltf::Model& g, int index, int components, std::vector<float>* out,
                std::string* error) {
  if (index < 0 || index >= static_cast<int>(g.accessors.size())) {
    *error = "accessor " + std::to_string(index) + " does not exist";
    return false;
  }
  const tinygltf::Accessor& a = g.accessors[static_cast<size_t>(index)];
  // No conversion is done: attributes stored as normalised bytes or shorts are refused, which
  // fails the whole model.
  if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT ||
      tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != components) {
    *error = "accessor " + std::to_string(index) + " is not " + std::to_string(components) +
             " floats an element";
    return false;
  }
  const size_t size = sizeof(float) * static_cast<size_t>(components);
  out->resize(a.count * static_cast<size_t>(components));
  for (size_t i = 0; i < a.count; ++i) {
    const unsigned char* p = element(g, a, i, size);
    if (!p) {
      *error = "accessor " + std::to_string(index) + " reaches past its buffer";
      return false;
    }
    // Copied with memcpy because the file's offset need not be aligned for a float.
    std::memcpy(out->data() + i * static_cast<size_t>(components), p, size);
  }
  return true;
}

bool readIndices(const tinygltf::Model& g, int index, std::vector<uint32_t>* out,
                 std::string* error) {
  if (index < 0 || index >= static_cast<int>(g.accessors.size())) {
    *error = "index accessor " + std::to_string(index) + " does not exist";
    return false;
  }
  const tinygltf::Accessor& a = g.accessors[static_cast<size_t>(index)];
  // Size 0 marks a component type that cannot be an index, such as float or a signed integer.
  const size_t size = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE    ? 1
                      : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                      : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT   ? 4
                                                                                  : 0;
  if (size == 0 || a.type != TINYGLTF_TYPE_SCALAR) {
    *error = "index accessor " + std::to_string(index) + " is not unsigned integers";
    return false;
  }
  out->resize(a.count);
  for (size_t i = 0; i < a.count; ++i) {
    const unsigned char* p = element(g, a, i, size);
    if (!p) {
      *error = "index accessor " + std::to_string(index) + " reaches past its buffer";
      return false;
    }
    // Narrower indices are widened, so the rest of the code deals with 32-bit ones only.
    uint32_t v = 0;
    if (size == 1) v = *p;
    if (size == 2) {
      uint16_t s = 0;
      std::memcpy(&s, p, 2);
      v = s;
    }
    if (size == 4) std::memcpy(&v, p, 4);
    (*out)[i] = v;
  }
  return true;
}

// Reads one triangle mesh into *out. Positions are required, normals and texture coordinates
// optional; the material index is passed on unchecked for convert to settle.
bool readPrimitive(const tinygltf::Model& g, const tinygltf::Primitive& p, ModelPrimitive* out,
                   std::string* error) {
  if (p.mode != TINYGLTF_MODE_TRIANGLES) {
    *error = "only triangle meshes are drawn";
    return false;
  }
  // A missing attribute gives -1, which the calls below read as "not supplied".
  auto attribute = [&](const char* name) {
    auto it = p.attributes.find(name);
    return it == p.attributes.end() ? -1 : it->second;
  };
  std::vector<float> positions, normals, uvs;
  if (attribute("POSITION") < 0) {
    *error = "a mesh has no POSITION";
    return false;
  }
  if (!readFloats(g, attribute("POSITION"), 3, &positions, error)) return false;
  const size_t count = positions.size() / 3;
  if (attribute("NORMAL") >= 0 && !readFloats(g, attribute("NORMAL"), 3, &normals, error))
    return false;
  if (attribute("TEXCOORD_0") >= 0 && !readFloats(g, attribute("TEXCOORD_0"), 2, &uvs, error))
    return false;
  // Vertices are assembled by one shared index, so an attribute shorter than the positions would
  // be read past its end.
  if ((!normals.empty() && normals.size() != count * 3) ||
      (!uvs.empty() && uvs.size() != count * 2)) {
    *error = "a mesh's attributes differ in length";
    return false;
  }
  if (p.indices >= 0) {
    if (!readIndices(g, p.indices, &out->indices, error)) return false;
  } else {
    // Without indices each three vertices in a row form a triangle, so the list is simply 0, 1, 2
    // and so on.
    out->indices.resize(count);
    for (size_t i = 0; i < count; ++i) out->indices[i] = static_cast<uint32_t>(i);
  }
  // Has to come before the normals are built, since that loop reaches into the vertices with no
  // check of its own.
  for (uint32_t i : out->indices)
    if (i >= count) {
      *error = "a mesh's index " + std::to_string(i) + " is past its " + std::to_string(count) +
               " vertices";
      return false;
    }
  // Drops an incomplete last triangle: 8 indices become 6.
  out->indices.resize(out->indices.size() / 3 * 3);
  out->vertices.resize(count);
  for (size_t i = 0; i < count; ++i) {
    ModelVertex& v = out->vertices[i];
    v.position = {positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]};
    if (!normals.empty()) v.normal = {normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]};
    if (!uvs.empty()) v.uv = {uvs[i * 2], uvs[i * 2 + 1]};
  }
  if (normals.empty()) {  // flat normals from the triangles
    for (size_t t = 0; t + 2 < out->indices.size(); t += 3) {
      ModelVertex* c[3] = {&out->vertices[out->indices[t]], &out->vertices[out->indices[t + 1]],
                           &out->vertices[out->indices[t + 2]]};
      // The cross product is left at its full length, twice the triangle's area, so larger
      // triangles weigh more in the sum. A vertex shared by several triangles ends up with a
      // blended normal; only unshared vertices look flat.
      const Vec3 n = cross(c[1]->position - c[0]->position, c[2]->position - c[0]->position);
      for (ModelVertex* v : c) v->normal = v->normal + n;
    }
    for (ModelVertex& v : out->vertices) v.normal = v.normal.normalized();
  }
  out->material = p.material;
  return true;
}

// Appends the node trees under `roots` to `out`, parents first, with their transforms within
// the model. A node reached twice (a cycle, or shared) is an error.
bool readNodes(const tinygltf::Model& g, const std::vector<int>& roots, int meshCount,
               std::vector<bool>& seen, std::vector<ModelNode>* out, std::string* error) {
  // `gltf` is an index into the file's nodes, `parent` one into *out, or -1 for a root.
  struct Pending {
    int gltf, parent;
  };
  std::vector<Pending> queue;
  for (int r : roots) queue.push_back({r, -1});
  // The queue grows while it is walked, which gives breadth-first order: a node is appended to
  // *out before its children are even looked at.
  for (size_t q = 0; q < queue.size(); ++q) {
    // Taken by value, because the push_back at the end of the loop may move the queue's storage.
    const auto [index, parent] = queue[q];
    if (index < 0 || index >= static_cast<int>(g.nodes.size()) ||
        seen[static_cast<size_t>(index)]) {
      *error = "node " + std::to_string(index) + " is missing or reached twice";
      return false;
    }
    // `seen` belongs to the caller and is shared between calls, so a node cannot appear in two
    // trees either. It is also what ends the walk on a cycle.
    seen[static_cast<size_t>(index)] = true;
    const tinygltf::Node& n = g.nodes[static_cast<size_t>(index)];
    ModelNode node;
    node.name = n.name;
    node.parent = parent;
    // An index past the meshes becomes -1, so the node stays as a plain transform that draws
    // nothing.
    node.mesh = n.mesh < meshCount ? n.mesh : -1;
    ModelMatrix local;
    // glTF matrices are column-major as well, so the elements are copied straight across. Only the
    // translation is taken out of them; the node's rotation and scale keep their defaults, and
    // `local` is the value to rely on.
    if (n.matrix.size() == 16) {
      for (int i = 0; i < 16; ++i)
        local[static_cast<size_t>(i)] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
      node.translation = {local[12], local[13], local[14]};
    } else {
      if (n.translation.size() == 3)
        node.translation = {static_cast<float>(n.translation[0]),
                            static_cast<float>(n.translation[1]),
                            static_cast<float>(n.translation[2])};
      // glTF stores x, y, z, w. Normalised because modelMatrixTrs needs a unit quaternion.
      if (n.rotation.size() == 4)
        node.rotation = Quat{static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
                             static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])}
                            .normalized();
      if (n.scale.size() == 3)
        node.scale = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                      static_cast<float>(n.scale[2])};
      local = modelMatrixTrs(node.translation, node.rotation, node.scale);
    }
    node.local = local;
    node.global = parent < 0 ? local : (*out)[static_cast<size_t>(parent)].global * local;
    // Taken before the push, so it is the index this node is about to get, and its children name
    // it as parent.
    const int self = static_cast<int>(out->size());
    out->push_back(std::move(node));
    for (int child : n.children) queue.push_back({child, self});
  }
  return true;
}

// Works in the order images, materials, meshes, nodes, levels, bounds, because each stage checks
// its indices against the ones before it. Returns nullptr with *error set when a mesh or node tree
// is bad; unusable images and materials are tolerated.
std::shared_ptr<Model> convert(const tinygltf::Model& g, std::string name, std::string* error) {
  auto model = std::make_shared<Model>();
  model->name = std::move(name);
  for (const tinygltf::Image& image : g.images) {
    ModelImage out;
    if (image.width > 0 && image.height > 0 && image.bits == 8 &&
        (image.component == 3 || image.component == 4)) {
      out.width = image.width;
      out.height = image.height;
      const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
      const size_t c = static_cast<size_t>(image.component);
      if (image.image.size() >= pixels * c) {
        // Filling with 255 first gives three-channel images an opaque alpha: a pixel 10, 20, 30
        // becomes 10, 20, 30, 255.
        out.rgba.resize(pixels * 4, 255);
        for (size_t i = 0; i < pixels; ++i)
          for (size_t k = 0; k < c; ++k) out.rgba[i * 4 + k] = image.image[i * c + k];
      } else {
        out = {};
      }
    }
    // Added even when it holds no pixels, so that positions still match the file's image indices.
    model->images.push_back(std::move(out));
  }
  for (const tinygltf::Material& m : g.materials) {
    ModelMaterial out;
    out.name = m.name;
    out.doubleSided = m.doubleSided;
    const auto& f = m.pbrMetallicRoughness.baseColorFactor;
    if (f.size() == 4)
      out.baseColour = {static_cast<float>(f[0]), static_cast<float>(f[1]),
                        static_cast<float>(f[2]), static_cast<float>(f[3])};
    const int t = m.pbrMetallicRoughness.baseColorTexture.index;
    if (t >= 0 && t < static_cast<int>(g.textures.size())) {
      const int source = g.textures[static_cast<size_t>(t)].source;
      // An image without usable pixels leaves the material untextured, with its base colour alone.
      if (source >= 0 && source < static_cast<int>(model->images.size()) &&
          !model->images[static_cast<size_t>(source)].rgba.empty())
        out.texture = source;
    }
    model->materials.push_back(std::move(out));
  }
  for (const tinygltf::Mesh& mesh : g.meshes) {
    std::vector<ModelPrimitive> primitives;
    for (const tinygltf::Primitive& p : mesh.primitives) {
      ModelPrimitive out;
      if (!readPrimitive(g, p, &out, error)) {
        *error = "mesh \"" + mesh.name + "\": " + *error;
        return nullptr;
      }
      // -1 stands for no material, so whoever draws the mesh never gets an index past the list.
      if (out.material >= static_cast<int>(model->materials.size())) out.material = -1;
      primitives.push_back(std::move(out));
    }
    model->meshes.push_back(std::move(primitives));
  }

  // The scene's node trees, parents first; a node reached twice (a cycle, or shared) is an error.
  std::vector<bool> seen(g.nodes.size(), false);
  const int sceneIndex = g.defaultScene >= 0 ? g.defaultScene : 0;
  std::vector<int> roots;
  // A file without scenes gives no roots; the result is a valid model with no nodes and default
  // bounds.
  if (sceneIndex < static_cast<int>(g.scenes.size()))
    roots = g.scenes[static_cast<size_t>(sceneIndex)].nodes;
  if (!readNodes(g, roots, static_cast<int>(model->meshes.size()), seen, &model->nodes, error))
    return nullptr;
  // Simpler levels of a model with one root: the nodes its MSFT_lod lists, each drawn down to
  // the coverage its MSFT_screencoverage gives (a level without one is not used).
  if (roots.size() == 1) {
    // Needs no range check: readNodes has already accepted this index.
    const tinygltf::Node& root = g.nodes[static_cast<size_t>(roots[0])];
    // Static because `field` returns a reference to it, which must stay valid after the lambda
    // ends.
    static const tinygltf::Value kNone;
    const auto field = [](const tinygltf::Value& object,
                          const char* key) -> const tinygltf::Value& {
      return object.IsObject() ? object.Get(key) : kNone;
    };
    const auto lod = root.extensions.find("MSFT_lod");
    const tinygltf::Value& coverage = field(root.extras, "MSFT_screencoverage");
    // -1 stands for a missing or non-numeric entry, so the callers test for a value below 0.
    auto coverageAt = [&](int i) {
      return coverage.IsArray() && i < static_cast<int>(coverage.ArrayLen()) &&
                     coverage.Get(i).IsNumber()
                 ? static_cast<float>(coverage.Get(i).GetNumberAsDouble())
                 : -1.0f;
    };
    const tinygltf::Value& ids = lod == root.extensions.end() ? kNone : field(lod->second, "ids");
    if (ids.IsArray() && coverageAt(0) >= 0) {
      model->minCoverage = coverageAt(0);
      // Coverage entry 0 belongs to the main nodes and entry i + 1 to ids[i]. With ids [5, 6] and
      // coverage [0.5, 0.2, 0.05], the main nodes serve down to 0.5, node 5 down to 0.2 and node 6
      // down to 0.05. The first unusable entry ends the list, and the levels before it are kept.
      for (int i = 0; i < static_cast<int>(ids.ArrayLen()); ++i) {
        const float below = coverageAt(i + 1);
        if (!ids.Get(i).IsInt() || below < 0) break;
        ModelLevel level;
        level.minCoverage = below;
        // Each level gets a node list of its own, so its parent indices count within that level. A
        // level that reuses a node of the main tree or of an earlier level fails the model.
        if (!readNodes(g, {ids.Get(i).GetNumberAsInt()}, static_cast<int>(model->meshes.size()),
                       seen, &level.nodes, error))
          return nullptr;
        model->levels.push_back(std::move(level));
      }
    }
  }

  const float inf = std::numeric_limits<float>::infinity();
  // Starts inside out, so the first vertex sets both corners.
  ModelBounds b{{inf, inf, inf}, {-inf, -inf, -inf}};
  // Covers the main nodes in their authored pose; simpler levels and later node turns do not widen
  // the box.
  for (const ModelNode& node : model->nodes) {
    if (node.mesh < 0) continue;
    for (const ModelPrimitive& p : model->meshes[static_cast<size_t>(node.mesh)])
      for (const ModelVertex& v : p.vertices) {
        const Vec3 w = transformPoint(node.global, v.position);
        b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y), std::min(b.min.z, w.z)};
        b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y), std::max(b.max.z, w.z)};
      }
  }
  // Still inside out means that no vertex was visited.
  if (b.min.x > b.max.x) b = {};  // nothing drawn
  model->bounds = b;
  return model;
}

// A null value records a model that failed to load. std::less<> lets a string_view be looked up
// without building a string.
std::map<std::string, std::shared_ptr<const Model>, std::less<>>& modelCache() {
  static std::map<std::string, std::shared_ptr<const Model>, std::less<>> c;
  return c;
}

}  // namespace

// Needs a non-null `error`, which is written on failure. `folder` is where the files the model
// refers to are looked up, and `name` is only stored in the result.
std::shared_ptr<const Model> Model::parse(std::string_view bytes, std::string name,
                                          std::string folder, std::string* error) {
  tinygltf::TinyGLTF loader;
  FileAccess access{std::move(folder)};
  // The callbacks keep a plain pointer to `access`, which therefore has to live until loading is
  // done.
  loader.SetFsCallbacks({&fileExists, &expandPath, &readWholeFile, &refuseWrite, &access});
  tinygltf::Model g;
  std::string err, warn;
  // Binary glTF files begin with these four characters; anything else is tried as JSON text.
  const bool binary = bytes.size() >= 4 && bytes.substr(0, 4) == "glTF";
  const bool ok =
      binary ? loader.LoadBinaryFromMemory(&g, &err, &warn,
                                           reinterpret_cast<const unsigned char*>(bytes.data()),
                                           static_cast<unsigned>(bytes.size()), "")
             : loader.LoadASCIIFromString(&g, &err, &warn, bytes.data(),
                                          static_cast<unsigned>(bytes.size()), "");
  // tinygltf ends its messages with line breaks, cut here so the text fits on one log line.
  // Warnings are collected but not reported.
  if (!ok) {
    *error = err.empty() ? "not a glTF 2.0 file" : err;
    while (!error->empty() && error->back() == '\n') error->pop_back();
    return nullptr;
  }
  return convert(g, std::move(name), error);
}

std::shared_ptr<const Model> Model::load(std::string_view assetPath) {
  auto& cache = modelCache();
  if (auto it = cache.find(assetPath); it != cache.end()) return it->second;
  const std::string name(assetPath);
  // The part before the last slash becomes the folder: "models/car.gltf" gives "models", and a
  // bare file name gives an empty folder.
  const size_t slash = name.rfind('/');
  std::string error;
  std::shared_ptr<const Model> model;
  if (auto bytes = Resources().readText(assetPath, &error))
    model = parse(*bytes, name, slash == std::string::npos ? "" : name.substr(0, slash), &error);
  if (!model) Log::error("Model " + name + " could not be loaded: " + error);
  // Failures are stored too, so a missing model is read and logged once rather than at every
  // request; clearCache makes the next load try again.
  cache.emplace(name, model);
  return model;
}

// Drops only the cache's own references. A model still held elsewhere stays alive, and loading its
// path again gives a separate copy.
void Model::clearCache() { modelCache().clear(); }

}  // namespace lr
