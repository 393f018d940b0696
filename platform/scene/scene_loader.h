#pragma once
// Scene files: JSON under assets/scenes/, templates (prefabs) inside a scene or in shared files
// under assets/templates/, built into the world over the field tables.
//
// A scene file:
//   {
//     "templates": { "Coin": { "components": [{"type": "Spinner", "fields": {"Speed": 90}}] } },
//     "objects": [
//       { "name": "Canvas", "tag": "Untagged", "layer": 5, "active": true,
//         "transform": { "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1] },
//         "components": [ { "type": "Menu", "enabled": true, "fields": { "Next": "Canvas/B" } } ],
//         "children": [ ... ] },
//       { "template": "Coin", "name": "Coin1", "transform": { "position": [3, 0, 0] },
//         "overrides": { "": { "Spinner": { "Speed": 10 } }, "Glow": { "active": false } } }
//     ]
//   }
// - rotation: [x, y, z] Euler degrees or [x, y, z, w] quaternion (also for Quat fields).
// - References are object paths ("Canvas/Panel/Button"), resolved after the whole tree is
//   built. In a scene they start at the scene's roots (then the surviving objects). Inside a
//   template's content and in overrides they are relative to the instance's root ("" or "."
//   is the root itself); a leading "/" makes such a path scene-absolute. A component reference
//   is a path, or {"path": ..., "type": ...} to name a derived type.
// - A placement ({"template": name}) takes the template named in the same scene file, else the
//   shared file assets/templates/<name>.json (one object node). It may set name, tag, layer,
//   active and transform of the instance root, add "components" and "children", and override
//   fields by relative object path and component type ("active" overrides the object's flag).
//
// Loading is loud but forgiving: every authoring problem is a SceneReport (logged once as a
// warning) and the field keeps its default. A JSON syntax error (in the scene or in a shared
// template it places) fails the load with "file:line:column" and nothing is built.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/component_registry.h"
#include "platform/engine/math.h"
#include "platform/engine/resources.h"
#include "platform/scene/scene_report.h"

namespace lr {

class World;
class Scene;
class GameObject;

// A parsed scene or template file (immutable, shared between loads).
class SceneFile;

struct ParseResult {
  std::shared_ptr<const SceneFile> file;  // null on error
  std::string error;  // "scenes/X.json:3:14: JSON syntax error: ...; not loaded"
};

class SceneLoader {
 public:
  // Files are read through `resources` (relative paths under the assets root).
  SceneLoader(const ComponentRegistry& registry, Resources resources);
  ~SceneLoader();
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;

  // The most recently constructed loader still alive (what lr::instantiate uses).
  static SceneLoader* currentOrNull();

  const ComponentRegistry& registry() const { return registry_; }
  const Resources& resources() const { return resources_; }
  // Reports are logged as warnings (each text once per loader) unless turned off.
  void setLogReports(bool log) { logReports_ = log; }

  // ---- the stages of a load (a background load runs them on different frames) ----
  std::optional<std::string> readText(std::string_view relative, std::string* error) const;
  ParseResult parse(std::string_view text, std::string label) const;
  // Reads and parses the shared templates the file places, recursively, into the cache.
  // False, with `error`, when one of them has a syntax error.
  bool loadTemplates(const SceneFile& file, std::string* error);
  // Builds the file's objects into `scene` with no callbacks and resolves references; the
  // caller awakens the roots. Returns the reports of this build.
  std::vector<SceneReport> build(std::shared_ptr<const SceneFile> file, Scene& scene, World& world);

  struct LoadResult {
    bool loaded = false;
    std::string error;
    std::vector<SceneReport> reports;
  };
  // Every stage, then awakens the new roots (tests, tools).
  LoadResult loadInto(std::string_view relative, Scene& scene, World& world);

  // ---- templates ----
  // Builds the template (from the scene that `parent` or the active scene was loaded from,
  // else the shared file) at a world position and rotation under `parent` (nullptr: a root of
  // the active scene) and awakens it. nullptr, with an error line, if there is no such
  // template or its file cannot be parsed.
  GameObject* instantiate(std::string_view templateName, Vec3 position, Quat rotation,
                          GameObject* parent = nullptr);
  // Names of the shared template files (assets/templates/*.json, without ".json").
  std::vector<std::string> sharedTemplateNames() const;
  // Builds a shared template alone into `scene` (not awakened) and returns its reports (or
  // the parse error as `error`). Scene-absolute references are not checked: they depend on
  // where the template is placed.
  std::vector<SceneReport> checkTemplate(std::string_view name, Scene& scene, World& world,
                                         std::string* error);

 private:
  friend class SceneBuilder;
  struct CachedTemplate {
    std::shared_ptr<const SceneFile> file;  // null when missing or unparsable
    std::string error;                      // syntax error text
    bool missing = false;
  };
  const CachedTemplate& sharedTemplate(const std::string& name);
  void logReports(const std::vector<SceneReport>& reports);

  const ComponentRegistry& registry_;
  Resources resources_;
  bool logReports_ = true;
  SceneLoader* previousCurrent_;
  std::unordered_map<std::string, CachedTemplate> templates_;
  std::unordered_set<std::string> logged_;
  // The file each live scene was built from, for its embedded templates.
  std::unordered_map<const Scene*, std::shared_ptr<const SceneFile>> built_;
};

// SceneLoader::currentOrNull()->instantiate(...); nullptr with an error line without a loader.
GameObject* instantiate(std::string_view templateName, Vec3 position = {},
                        Quat rotation = Quat::identity(), GameObject* parent = nullptr);

// The scene (or one object with its subtree) in the scene-file format. Stored fields only
// unless includeState; scene dumps load back into the same objects and fields.
std::string dumpScene(const Scene& scene, bool includeState = false);
std::string dumpObject(const GameObject& object, bool includeState = true);

}  // namespace lr
