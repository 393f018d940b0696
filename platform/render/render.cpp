/*
 * Implements the behaviour of the rendering components: model lookup and node turns, conversion
 * between screen and world, camera and sky lookup, and animator state. The camera and sky lookups
 * search the World on each call and keep no list of their own. Animator holds triggers, parameters
 * and IK goals by name or index, and calls its sibling components once per lateUpdate when its IK
 * pass is on. registerRenderComponents makes the component types known to the registry.
 */
#include <algorithm>
#include <cmath>

#include "platform/engine/component_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model.h"
#include "platform/render/render_components.h"
#include "platform/render/sky.h"

namespace lr {

// The pointer parameter is only a tag that selects the overload by type; its value is never read,
// so null will do.
const EnumDesc& describeEnum(PrimitiveShape*) {
  static const EnumDesc d{
      "PrimitiveShape", {{"Box", 0}, {"Sphere", 1}, {"Cylinder", 2}, {"Capsule", 3}, {"Plane", 4}}};
  return d;
}

const EnumDesc& describeEnum(CameraClear*) {
  static const EnumDesc d{"CameraClear", {{"Sky", 0}, {"SolidColor", 1}}};
  return d;
}

const EnumDesc& describeEnum(LightType*) {
  static const EnumDesc d{"LightType", {{"Directional", 0}, {"Point", 1}}};
  return d;
}

const EnumDesc& describeEnum(IKGoal*) {
  static const EnumDesc d{"IKGoal",
                          {{"LeftHand", 0}, {"RightHand", 1}, {"LeftFoot", 2}, {"RightFoot", 3}}};
  return d;
}

// Goes through the Model cache on each call, so a changed ModelPath takes effect at the next call.
// nullptr covers both an empty path and a failed load.
std::shared_ptr<const Model> MeshRenderer::model() const {
  if (ModelPath.empty()) return nullptr;
  return Model::load(ModelPath);
}

bool MeshRenderer::setNodeRotation(std::string_view node, Quat rotation) {
  const auto m = model();
  const int index = m ? m->findNode(node) : -1;
  if (index < 0) return false;
  // Keeps at most one turn per node: a new rotation replaces the old one. This matters because
  // Model::posedGlobals multiplies repeated turns for a node together.
  for (NodeTurn& t : turns_)
    if (t.node == index) {
      t.rotation = rotation;
      return true;
    }
  turns_.push_back({index, rotation});
  return true;
}

// ---- Camera ----------------------------------------------------------------------------------

Ray Camera::screenPointToRay(Vec2 screenPoint, Vec2 screenSize) const {
  const Transform& t = transform();
  Vec3 local = Vec3::forward();
  // A screen with no area falls back to the straight-ahead ray, avoiding a division by zero.
  if (screenSize.x > 0 && screenSize.y > 0) {
    const float tanHalf = std::tan(FieldOfView * 0.5f * kDeg2Rad);
    const float aspect = screenSize.x / screenSize.y;
    // Maps 0..width to -1..1: x = 600 on an 800 wide screen gives 0.5. The y axis is not flipped,
    // so larger y means further up.
    const float nx = 2 * screenPoint.x / screenSize.x - 1;
    const float ny = 2 * screenPoint.y / screenSize.y - 1;
    local = Vec3{nx * tanHalf * aspect, ny * tanHalf, 1};
  }
  // The origin sits on the near plane, so rays never start behind what the camera clips.
  const Quat rot = t.rotation();
  // `local` has z = 1 here, so scaling it by NearClip lands exactly at near-plane depth.
  // Normalising it first would leave off-centre origins short of the plane.
  const Vec3 origin = t.position() + rot * (local * NearClip);
  return Ray{origin, (rot * local).normalized()};
}

// The inverse of screenPointToRay, with the depth along the camera's forward axis returned in z.
// Callers must check z: a point behind the camera has a negative one, and its x and y come out
// mirrored by the division.
Vec3 Camera::worldToScreenPoint(Vec3 world, Vec2 screenSize) const {
  const Transform& t = transform();
  const Vec3 local = t.rotation().inverse() * (world - t.position());
  const float tanHalf = std::tan(FieldOfView * 0.5f * kDeg2Rad);
  const float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : 1;
  // A point level with the camera has no projection; x and y are then just placeholders.
  if (std::abs(local.z) < 1e-6f) return {0, 0, local.z};
  const float nx = local.x / (local.z * tanHalf * aspect);
  const float ny = local.y / (local.z * tanHalf);
  return {(nx + 1) * 0.5f * screenSize.x, (ny + 1) * 0.5f * screenSize.y, local.z};
}

Camera* Camera::main() {
  World* w = World::currentOrNull();
  return w ? main(*w) : nullptr;
}

// The first active, enabled camera on an object tagged "MainCamera", in the order the world lists
// them; nullptr if there is none, even when untagged cameras exist.
Camera* Camera::main(const World& world) {
  for (GameObject* o : world.findAllWithTag("MainCamera"))
    for (Component* c : o->components())
      if (auto* cam = dynamic_cast<Camera*>(c); cam && cam->isActiveAndEnabled()) return cam;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras(const World& world) {
  std::vector<Camera*> out;
  for (Camera* c : world.findObjectsOfType<Camera>())
    if (c->isActiveAndEnabled()) out.push_back(c);
  // Ascending Depth; the stable sort keeps cameras of equal Depth in the order the world found
  // them.
  std::stable_sort(out.begin(), out.end(),
                   [](const Camera* a, const Camera* b) { return a->Depth < b->Depth; });
  return out;
}

// ---- Light, sky ------------------------------------------------------------------------------

Vec3 Light::direction() const { return transform().forward(); }

SkySettings* SkySettings::current(const World& world) {
  return world.findObjectOfType<SkySettings>(true);
}

void SkySettings::set(World& world, const SkyMaterial& material) {
  SkySettings* sky = current(world);
  if (!sky) sky = &world.createObject("Sky").addComponent<SkySettings>();
  sky->Material = material;
}

// ---- Animator --------------------------------------------------------------------------------

void Animator::setTrigger(const std::string& name) {
  // The count and history record each call, while the flag holds just one pending trigger: two
  // calls before a consume give a count of 2 but only one successful consumeTrigger. Resetting or
  // consuming leaves the count and history alone.
  ++triggerCounts_[name];
  triggersSet_[name] = true;
  history_.push_back(name);
  lastTrigger_ = name;
}

void Animator::resetTrigger(std::string_view name) {
  if (auto it = triggersSet_.find(name); it != triggersSet_.end()) it->second = false;
}

bool Animator::isTriggerSet(std::string_view name) const {
  auto it = triggersSet_.find(name);
  return it != triggersSet_.end() && it->second;
}

// Tests and clears in one step, so only the first caller after a setTrigger gets true.
bool Animator::consumeTrigger(std::string_view name) {
  auto it = triggersSet_.find(name);
  if (it == triggersSet_.end() || !it->second) return false;
  it->second = false;
  return true;
}

int Animator::triggerCount(std::string_view name) const {
  auto it = triggerCounts_.find(name);
  return it == triggerCounts_.end() ? 0 : it->second;
}

// Reading an unknown parameter yields false, or 0 in the getters below, and does not create an
// entry.
bool Animator::getBool(std::string_view name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

float Animator::getFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

int Animator::getInteger(std::string_view name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}

namespace {
// NaN fails ordinary range comparisons, so it is turned into 0 before clamping.
float weight01(float w) { return std::isnan(w) ? 0.0f : clamp01(w); }
}  // namespace

// The goal's numeric value is used directly as an index into `goals_`, without a range check.
void Animator::setIKPositionWeight(IKGoal goal, float weight) {
  goals_[static_cast<int>(goal)].positionWeight = weight01(weight);
}
void Animator::setIKRotationWeight(IKGoal goal, float weight) {
  goals_[static_cast<int>(goal)].rotationWeight = weight01(weight);
}
void Animator::setIKPosition(IKGoal goal, Vec3 position) {
  goals_[static_cast<int>(goal)].position = position;
}
void Animator::setIKRotation(IKGoal goal, Quat rotation) {
  goals_[static_cast<int>(goal)].rotation = rotation;
}

void Animator::lateUpdate() {
  if (!IKPass) return;
  // Counted before the listeners run, and counted even if no component is there to listen.
  ++ikPasses_;
  // A listener may add or remove components: walk a snapshot and re-check each one.
  for (Component* c : gameObject().components())
    if (c != this && c->isActiveAndEnabled()) c->onAnimatorIK(0);
}

void registerRenderComponents(ComponentRegistry& registry) {
  registry.add<MeshRenderer>();
  registry.add<Camera>();
  registry.add<Light>();
  registry.add<SkySettings>();
  registry.add<Animator>();
}

}  // namespace lr
