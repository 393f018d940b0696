/*
 * Turns parsed scene JSON into GameObjects, and GameObjects back into JSON for dumps. The loader
 * reads and parses files and caches shared templates; a builder made for one build walks the
 * nodes, creates objects and components, and queues the references it meets. Queued paths become
 * pointers only once the whole tree stands, so a reference may name an object that comes later in
 * the file. Problems become reports without repeats, and the build goes on with the next entry. A
 * load awakens its new roots last, when the references are set.
 */
#include "platform/scene/scene_loader.h"

#include <algorithm>
#include <set>

#include "platform/engine/binding.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/scene/field_json.h"

namespace lr {

using fields::JsonMember;
using fields::JsonNode;
using fields::RefRequest;

// One parsed text with an index of its embedded templates. The pointers in `embedded` lead into
// the storage of `tree`, so they are good as long as this object lives; it is handed around by
// shared_ptr, while builders keep plain pointers to it.
class SceneFile {
 public:
  std::string label;
  fields::JsonTree tree;
  const JsonNode& root() const { return tree.root(); }
  bool isTemplateFile = false;
  std::string templateFileName;                               // shared template files
  std::unordered_map<std::string, const JsonNode*> embedded;  // "templates" of a scene file
};

// Empty parts are left out: file "a.json", object "Door" and field "tag" give `a.json: object
// "Door", field "tag": ` and the message. The text is also the key by which reportAt() and
// logReports() drop repeats, so a change here changes what counts as the same problem.
std::string SceneReport::text() const {
  std::string out = file.empty() ? std::string("(scene data)") : file;
  std::string where;
  auto add = [&where](const std::string& part) { where += (where.empty() ? "" : ", ") + part; };
  if (!templateName.empty()) add("template " + templateName);
  if (!object.empty()) add("object \"" + object + "\"");
  if (!component.empty()) add("component " + component);
  if (!field.empty()) add("field \"" + field + "\"");
  return out + ": " + (where.empty() ? "" : where + ": ") + message;
}

namespace {

// The loader made last. Its constructor saves the one before it and its destructor puts that one
// back, so nested loaders must go in the reverse order of their making.
SceneLoader* g_currentLoader = nullptr;
// buildNode() recurses, so this bounds the stack. One file cannot reach it: a child costs two JSON
// levels (array and object) and JsonTree stops at 256, which leaves about 127 object levels. Only
// templates placed inside templates add up to more.
constexpr int kMaxDepth = 200;  // object nesting, templates included
constexpr size_t kMaxTemplateNesting = 16;

std::string objectMethodNames() {
  std::string out;
  for (const ObjectMethod& m : objectMethods()) out.append(out.empty() ? "" : ", ").append(m.name);
  return out;
}

// Placements of shared templates anywhere in a node tree.
void collectTemplateNames(const JsonNode& node, std::vector<std::string>& out, int depth = 0) {
  // Appends names as they come, repeats included; loadTemplates() filters them. What is skipped
  // here for its depth or type is reported when it is built.
  if (depth > kMaxDepth || !node.isObject()) return;
  if (const JsonNode* t = node.find("template"); t && t->isString()) out.emplace_back(t->str());
  // Trying both keys lets one walk serve the root of a scene ("objects") and an object node
  // ("children").
  for (const char* key : {"children", "objects"})
    if (const JsonNode* c = node.find(key); c && c->isArray())
      for (const JsonNode& child : c->items()) collectTemplateNames(child, out, depth + 1);
  // Embedded templates are searched whether or not something places them, so that shared templates
  // used only inside them are loaded before the build.
  if (const JsonNode* t = node.find("templates"); t && t->isObject())
    for (const JsonMember& m : t->members()) collectTemplateNames(m.value, out, depth + 1);
}

// Checks the name piece by piece between slashes: "props/lamp" passes, while "props//lamp",
// "props/" and "../lamp" fail on an empty or dotted piece. sharedTemplate() puts the name into a
// path as it is, so names from scene data have to pass here first.
bool validTemplateName(std::string_view name) {
  if (name.empty() || name.size() > 200) return false;
  // Names map to files under templates/: no absolute paths, no "." or ".." segments.
  if (name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
  size_t start = 0;
  // With "<=" a name that ends in a slash gets one more turn, in which its empty last piece is
  // seen. Otherwise `start` ends at size + 1 and the loop stops.
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    if (slash == std::string_view::npos) slash = name.size();
    std::string_view seg = name.substr(start, slash - start);
    if (seg.empty() || seg == "." || seg == ".." || seg.find('\0') != std::string_view::npos)
      return false;
    start = slash + 1;
  }
  return true;
}

enum class Lookup { Found, NotFound, Ambiguous };

}  // namespace

// ---- building -------------------------------------------------------------------------------

class SceneBuilder {
 public:
  SceneBuilder(SceneLoader& loader, World& world, Scene& scene)
      : loader_(loader), world_(world), scene_(scene) {}

  // Where a node was written: which file, which template (if any), and the instance root
  // that relative paths start from.
  struct Origin {
    // Decides which embedded templates a placement can use and which label its reports carry. It
    // is null for instances made without a scene file; their reports then start with "(scene
    // data)".
    const SceneFile* file = nullptr;
    std::string_view templateName;  // in the placing node, which outlives the build
    GameObject* scope = nullptr;    // instance root; null: paths are scene-absolute
  };

  bool checkingTemplate = false;  // absolute paths cannot be judged without a placement

  // Builds as much as it can: a wrong key or entry is reported and its neighbours are still built.
  std::vector<GameObject*> buildScene(const SceneFile& file) {
    std::vector<GameObject*> roots;
    Origin origin{&file, {}, nullptr};
    const JsonNode& root = file.root();
    if (!root.isObject()) {
      report(origin, nullptr, {}, {}, "a scene file holds one JSON object");
      return roots;
    }
    for (const auto& [key, value] : root.members()) {
      if (key == "objects") {
        if (!value.isArray()) {
          report(origin, nullptr, {}, {}, "\"objects\" must be an array");
          continue;
        }
        roots.reserve(value.size());
        for (const JsonNode& node : value.items())
          if (GameObject* o = buildNode(node, nullptr, origin, nullptr, 0)) roots.push_back(o);
      } else if (key == "templates") {
        // The bodies are not built here. parse() has indexed them, and buildPlacement() fetches
        // them by name.
        if (!value.isObject()) report(origin, nullptr, {}, {}, "\"templates\" must be an object");
      } else if (key != "name") {
        report(origin, nullptr, {}, {}, unknownKey(key));
      }
    }
    // Has to follow the last buildNode() call: paths are looked up in the finished tree, and the
    // name indexes made on the way assume that it no longer changes.
    resolve();
    return roots;
  }

  // A template's instance (from code or the checker).
  GameObject* buildInstance(const std::string& name, const SceneFile* context, GameObject* parent) {
    // Writes the placement a scene file would hold, {"template": name}, and builds that, so
    // instances from code take the same route as those in files. The tree must live until
    // resolve() returns, because queued references keep a view of the template name inside it.
    const fields::JsonTree node = fields::treeOf(Json::object({{"template", name}}));
    Origin origin{context, {}, nullptr};
    GameObject* o = buildNode(node.root(), parent, origin, nullptr, 0);
    resolve();
    return o;
  }

  std::vector<SceneReport> takeReports() { return std::move(reports_); }

 private:
  // One open placement while the body of its template is built. It lives on the stack of
  // buildPlacement(), which puts a pointer to it on instances_ and takes it off again. While
  // `root` is null, overrideFor() matches nothing.
  struct InstanceCtx {
    GameObject* root = nullptr;
    // The placement's "name": the instance root carries it from the start, so that what is
    // reported while the instance is built names the object as the scene will.
    std::optional<std::string_view> placedName;
    const JsonNode* overrides = nullptr;
    Origin origin;  // where the placement (and its overrides) was written
    // Pairs of object path (from the instance root) and key that found their object or component.
    // buildPlacement() reports the overrides that are not in here.
    std::set<std::pair<std::string, std::string>> used;
  };
  // A reference found while fields were loaded, waiting for resolve(). The result is written
  // through request.slot, so the field it points to must stay at its address until then.
  struct Pending {
    RefRequest request;
    Origin origin;
    // find() starts from this one, not from origin.scope; null makes the path absolute.
    Ref<GameObject> scope;
    size_t objectPath = 0;       // in objectPaths_, for reports
    std::string_view component;  // as authored, in the scene data
  };

  // ---- reports ----
  static std::string unknownKey(std::string_view key) {
    // The key is the file's: its start is enough to find it.
    constexpr size_t kMaxKey = 64;
    // A key of 64 bytes is still shown whole; one of 65 is shown as its first 64 and "...".
    if (key.size() > kMaxKey)
      return "unknown key \"" + std::string(key.substr(0, kMaxKey)) + "...\"";
    return "unknown key \"" + std::string(key) + "\"";
  }
  // Inside a template the path starts with the template's name instead of a place in the scene: a
  // Bulb below the root of "lamp" is "lamp/Bulb", the root itself just "lamp". Two placements with
  // the same problem thus give the same text, which is reported once. Elsewhere it is the object's
  // full path.
  std::string reportPath(const Origin& origin, const GameObject* o) const {
    if (!o) return {};
    if (origin.templateName.empty() || !origin.scope) return o->path();
    std::string rel = o == origin.scope ? std::string() : relativePath(origin.scope, o);
    return std::string(origin.templateName) + (rel.empty() ? "" : "/" + rel);
  }
  // Climbs from `o` and puts names in front until it meets `root`, which is left out: Hand below
  // Arm below the root gives "Arm/Hand". The same form is used for the paths in "overrides", so
  // the two must stay alike.
  static std::string relativePath(const GameObject* root, const GameObject* o) {
    std::string out;
    for (const GameObject* p = o; p && p != root; p = p->parent())
      out = out.empty() ? p->name() : p->name() + "/" + out;
    return out;
  }
  void report(const Origin& origin, const GameObject* o, std::string component, std::string field,
              std::string message) {
    reportAt(origin, reportPath(origin, o), std::move(component), std::move(field),
             std::move(message));
  }
  // For reports about something that has no object to ask for its path, such as a placement that
  // failed. A report is kept only when its whole text is new to this builder.
  void reportAt(const Origin& origin, std::string objectPath, std::string component,
                std::string field, std::string message) {
    SceneReport r{origin.file ? origin.file->label : std::string(),
                  std::string(origin.templateName),
                  std::move(objectPath),
                  std::move(component),
                  std::move(field),
                  std::move(message)};
    if (seen_.insert(r.text()).second) reports_.push_back(std::move(r));
  }

  // The report path of `o` as seen from `origin`, as an index into objectPaths_. The path is
  // taken when the reference is found and shared by the references of the same object and
  // origin, which come one after another (objects keep their names while a scene is built).
  size_t objectPathIndex(const Origin& origin, const GameObject* o) {
    // Three references in one component cost one reportPath() call and share one index. The scope
    // and template are compared too, because the same object can be reported from the template
    // that made it and from the file that placed it, with different paths.
    if (objectPaths_.empty() || lastPath_.object != o || lastPath_.scope != origin.scope ||
        lastPath_.templateName != origin.templateName) {
      objectPaths_.push_back(reportPath(origin, o));
      lastPath_ = {o, origin.scope, origin.templateName};
    }
    return objectPaths_.size() - 1;
  }

  // Requests wait in blocks that never move: one growing list would move every request, with
  // its strings, again at each doubling.
  static constexpr size_t kPendingBlock = 256;
  template <class... Args>
  void addPending(Args&&... args) {
    // The full capacity is reserved up front and the size test stops at it, so push_back() does
    // not reallocate a block. Request 257 opens the second block.
    if (pending_.empty() || pending_.back().size() == kPendingBlock) {
      pending_.emplace_back();
      pending_.back().reserve(kPendingBlock);
    }
    pending_.back().push_back(Pending{std::forward<Args>(args)...});
  }

  // Takes what the field loader says about one object: reports go out at once, references are
  // queued. It copies the origin instead of referring to it because buildComponents() may pass a
  // temporary that is gone after the declaration.
  class FieldSink : public fields::LoadSink {
   public:
    FieldSink(SceneBuilder& b, const Origin& origin, GameObject* o, std::string_view component)
        : b_(b), origin_(origin), o_(o), component_(component) {}
    void report(const std::string& field, std::string message) override {
      b_.report(origin_, o_, std::string(component_), field, std::move(message));
    }
    void reference(RefRequest request) override {
      // The arguments must keep the order of Pending's members, since addPending() fills the
      // struct with a plain initializer list.
      b_.addPending(std::move(request), origin_, Ref<GameObject>(origin_.scope),
                    b_.objectPathIndex(origin_, o_), component_);
    }

   private:
    SceneBuilder& b_;
    Origin origin_;
    GameObject* o_;
    std::string_view component_;  // in the scene data
  };

  // ---- nodes ----
  GameObject* buildNode(const JsonNode& node, GameObject* parent, const Origin& origin,
                        InstanceCtx* becomingRoot, int depth) {
    // Builds one object and what is below it; null means that nothing was created. `becomingRoot`
    // is set when the node is the body of a template, whose new object then becomes the root of
    // that instance.
    if (!node.isObject()) {
      report(origin, parent, {}, {},
             "an object entry must be a JSON object, found " + fields::describeJson(node));
      return nullptr;
    }
    if (depth > kMaxDepth) {
      report(origin, parent, {}, {},
             "objects nested deeper than " + std::to_string(kMaxDepth) + " levels; not built");
      return nullptr;
    }
    // One look at the keys for these two; the loop below handles the rest.
    const JsonNode* n = nullptr;
    for (const JsonMember& m : node.members()) {
      // Members come sorted, so "name" is seen before "template" and is dropped by this return;
      // buildPlacement() looks it up again itself.
      if (m.key == "template") return buildPlacement(node, parent, origin, depth);
      if (m.key == "name") n = &m.value;
    }

    // Later choices win: this default, then the node's own name or, for a nameless template body,
    // the template's name, and last the name given by the placement. A nameless template "lamp"
    // placed as "Desk" is called Desk; placed without a name it is called lamp.
    std::string name = "GameObject";
    if (n) {
      if (n->isString())
        name = n->str();
      else
        report(origin, parent, {}, "name", "wrong type: expected string");
    } else if (becomingRoot && !origin.templateName.empty()) {
      name = origin.templateName;
    }
    if (becomingRoot && becomingRoot->placedName) name = *becomingRoot->placedName;
    GameObject& o = world_.createObjectForBuild(std::move(name), parent, &scene_);
    // A template body arrives without a scope, as its root has only now been created. This copy
    // goes on to the components and children, so that their relative paths start at that root.
    Origin here = origin;
    if (becomingRoot) {
      becomingRoot->root = &o;
      here.scope = &o;
    }
    const JsonNode* components = nullptr;
    const JsonNode* children = nullptr;
    // Sorted order would bring "children" and "components" before "layer", "tag" and "transform".
    // Both are only noted here, so components load on an object whose own properties are already
    // set.
    for (const auto& [key, value] : node.members()) {
      if (key == "components") {
        components = &value;
      } else if (key == "children") {
        children = &value;
      } else if (key != "name" && !applyProperty(o, key, value, here)) {
        report(here, &o, {}, {}, unknownKey(key));
      }
    }
    if (components) buildComponents(o, *components, here);
    // The node's own "active" was applied in the loop above, so an override from an enclosing
    // placement replaces it.
    applyObjectOverrides(o);
    if (children) {
      if (!children->isArray()) {
        report(here, &o, {}, {}, "\"children\" must be an array");
      } else {
        for (const JsonNode& child : children->items())
          buildNode(child, &o, here, nullptr, depth + 1);
      }
    }
    return &o;
  }

  // tag, layer, active, transform. False for a key that is none of these.
  bool applyProperty(GameObject& o, std::string_view key, const JsonNode& value,
                     const Origin& origin) {
    if (key == "tag") {
      if (value.isString())
        o.setTag(std::string(value.str()));
      else
        report(origin, &o, {}, "tag",
               "wrong type: expected string, found " + fields::describeJson(value));
    } else if (key == "layer") {
      // The type test comes first, so a string is not read as a number, and 5.0 is refused because
      // it is a float. An unsigned value beyond the int64 range turns negative in int64() and
      // fails the lower bound.
      if (value.isInteger() && value.int64() >= 0 && value.int64() <= 31)
        o.setLayer(static_cast<int>(value.int64()));
      else
        report(origin, &o, {}, "layer",
               "expected a layer 0 to 31, found " + fields::describeJson(value));
    } else if (key == "active") {
      if (value.isBool())
        o.setActive(value.boolean());
      else
        report(origin, &o, {}, "active",
               "wrong type: expected bool, found " + fields::describeJson(value));
    } else if (key == "transform") {
      applyTransform(o, value, origin);
    } else {
      return false;
    }
    return true;
  }

  void applyTransform(GameObject& o, const JsonNode& t, const Origin& origin) {
    if (!t.isObject()) {
      report(origin, &o, {}, "transform", "wrong type: expected object");
      return;
    }
    static const std::string kPosition = "transform.position", kRotation = "transform.rotation",
                             kScale = "transform.scale";
    FieldSink sink(*this, origin, &o, {});
    for (const auto& [key, value] : t.members()) {
      if (key == "position") {
        // Loading starts from the current value, so whatever loadValue() leaves unwritten is kept.
        // For a transform given by a placement, that is the value the template has set.
        Vec3 p = o.transform().localPosition();
        fields::loadValue(*typeDescOf<Vec3>(), &p, value, sink, kPosition);
        o.transform().setLocalPosition(p);
      } else if (key == "rotation") {
        Quat q = o.transform().localRotation();
        fields::loadValue(*typeDescOf<Quat>(), &q, value, sink, kRotation);
        o.transform().setLocalRotation(q);
      } else if (key == "scale") {
        Vec3 s = o.transform().localScale();
        fields::loadValue(*typeDescOf<Vec3>(), &s, value, sink, kScale);
        o.transform().setLocalScale(s);
      } else {
        report(origin, &o, {}, "transform." + std::string(key), "unknown transform key");
      }
    }
  }

  // Runs for a node's own list and again for the "components" of a placement, which adds
  // components to the instance root instead of changing those the template brought. A bad entry is
  // reported and the next one is still built.
  void buildComponents(GameObject& o, const JsonNode& list, const Origin& origin) {
    if (!list.isArray()) {
      report(origin, &o, {}, {}, "\"components\" must be an array");
      return;
    }
    for (const JsonNode& entry : list.items()) {
      // One pass over the entry's keys, instead of a lookup per key.
      const JsonNode* typeNode = nullptr;
      const JsonNode* fieldsJson = nullptr;
      bool otherKeys = false;
      for (const JsonMember& m : entry.members()) {
        if (m.key == "type")
          typeNode = &m.value;
        else if (m.key == "fields")
          fieldsJson = &m.value;
        else
          otherKeys = true;
      }
      // members() is empty for anything but an object, so an entry such as 5 also ends up here,
      // without a type.
      if (!typeNode || !typeNode->isString()) {
        report(origin, &o, {}, {}, "a component entry is an object with a \"type\" string");
        continue;
      }
      const std::string_view typeName = typeNode->str();
      const TypeInfo* type = loader_.registry().find(typeName);
      if (!type || !type->canCreate()) {
        report(origin, &o, std::string(typeName), {},
               type ? "abstract component type" : "unknown component type");
        continue;
      }
      Component& c = type->addTo(o);
      // Overrides of enclosing placements, innermost first, patch the template's fields.
      JsonNode merged;
      bool patched = false;
      const Origin* fieldOrigin = &origin;
      // The outermost placement is applied last and wins: template fields {a: 1, b: 2}, an inner
      // override {b: 3} and an outer one {b: 4} load as {a: 1, b: 4}. By the merge patch rules, a
      // null in an override removes the field, so the component is loaded as if the template had
      // not set it.
      for (auto it = instances_.rbegin(); it != instances_.rend(); ++it) {
        InstanceCtx& ctx = **it;
        const JsonNode* patch = overrideFor(ctx, o, typeName);
        if (!patch) continue;
        if (!patched) {
          // Copying a node copies only its small header; the members stay in the file's tree,
          // which merging does not change. Without a "fields" object the override is laid over an
          // empty one.
          merged =
              fieldsJson && fieldsJson->isObject() ? *fieldsJson : JsonNode::makeObject(nullptr, 0);
          patched = true;
        }
        if (patch->isObject())
          merged = scratch_.mergePatch(merged, *patch);
        else
          report(ctx.origin, &o, std::string(typeName), {}, "an override is an object of fields");
        // After the loop this is the outermost placement with an override for this component, and
        // the patched fields are reported against its file.
        fieldOrigin = &ctx.origin;
      }
      if (patched) fieldsJson = &merged;
      // Only the file and template of the origin change for patched fields. The scope stays that
      // of the component entry, so a relative path in an override still starts at the instance
      // root, as it would in the template.
      FieldSink sink(
          *this,
          patched ? Origin{fieldOrigin->file, fieldOrigin->templateName, origin.scope} : origin, &o,
          typeName);
      if (fieldsJson) {
        if (fieldsJson->isObject())
          fields::loadRecord(type->fields(), type->self(c), *fieldsJson, sink);
        else
          report(origin, &o, std::string(typeName), {}, "\"fields\" must be an object");
      }
      // Entries with just "type" and "fields" need no second pass. For the others, "enabled" is
      // applied after the fields have been loaded.
      if (!otherKeys) continue;
      for (const auto& [key, value] : entry.members()) {
        if (key == "type" || key == "fields") continue;
        if (key == "enabled") {
          if (value.isBool())
            c.setEnabled(value.boolean());
          else
            report(origin, &o, std::string(typeName), "enabled", "wrong type: expected bool");
        } else {
          report(origin, &o, std::string(typeName), {},
                 "unknown component key \"" + std::string(key) + "\"");
        }
      }
    }
  }

  // The override entry of `ctx` for object `o` and key `key` (a component type or "active").
  const JsonNode* overrideFor(InstanceCtx& ctx, const GameObject& o, std::string_view key) {
    // Looks up overrides[path][key], with "" as the path of the instance root: a Light on Bulb
    // below the root is found under "Bulb", then "Light". The simple tests come before the path is
    // put together because this runs for each new component and each open placement.
    if (!ctx.overrides || !ctx.root || !ctx.overrides->isObject()) return nullptr;
    if (&o != ctx.root && !o.isChildOf(*ctx.root)) return nullptr;
    const std::string rel = &o == ctx.root ? std::string() : relativePath(ctx.root, &o);
    const JsonNode* perObject = ctx.overrides->find(rel);
    if (!perObject || !perObject->isObject()) return nullptr;
    const JsonNode* entry = perObject->find(key);
    if (!entry) return nullptr;
    // Marked before the caller checks the value, so an override of the wrong type is reported for
    // its type and not also as matching nothing.
    ctx.used.insert({rel, std::string(key)});
    return entry;
  }

  // The innermost placement goes first, so the outermost one that sets "active" has the last word,
  // as with component fields.
  void applyObjectOverrides(GameObject& o) {
    for (auto it = instances_.rbegin(); it != instances_.rend(); ++it) {
      InstanceCtx& ctx = **it;
      if (const JsonNode* active = overrideFor(ctx, o, "active")) {
        if (active->isBool())
          o.setActive(active->boolean());
        else
          report(ctx.origin, &o, {}, "active", "wrong type: expected bool");
      }
    }
  }

  // Finds the template's body, builds it through buildNode() under a new InstanceCtx, and then
  // applies the placement's other keys to the finished instance root. Null means that no instance
  // was made; the reason has been reported.
  GameObject* buildPlacement(const JsonNode& node, GameObject* parent, const Origin& origin,
                             int depth) {
    // buildNode() comes here only after it has seen this key, so find() cannot return null.
    const JsonNode& t = *node.find("template");
    if (!t.isString()) {
      report(origin, parent, {}, "template", "wrong type: expected template name");
      return nullptr;
    }
    const std::string name(t.str());
    // Until the instance exists there is no object to ask for a path, so one is made from the
    // parent's path and the name the instance would get, such as "Room/" and "Desk".
    std::string where = parent ? reportPath(origin, parent) + "/" : std::string();
    const JsonNode* placed = node.find("name");
    const std::string placedName = placed && placed->isString() ? std::string(placed->str()) : name;
    const JsonNode* content = nullptr;
    Origin inner;
    // A template embedded in the file hides a shared one of the same name. Its body keeps this
    // file as origin and can place other embedded templates; a shared body gets its own file,
    // whose `embedded` is empty, so placements inside it reach shared templates only.
    if (origin.file)
      if (auto e = origin.file->embedded.find(name); e != origin.file->embedded.end()) {
        content = e->second;
        inner.file = origin.file;
      }
    if (!content) {
      const SceneLoader::CachedTemplate* shared = nullptr;
      if (validTemplateName(name)) shared = &loader_.sharedTemplate(name);
      if (!shared || !shared->file) {
        std::string why = !shared ? "invalid template name \"" + name + "\""
                          : shared->missing
                              ? "unknown template \"" + name + "\""
                              : "template \"" + name + "\" not loaded: " + shared->error;
        reportAt(origin, where + placedName, {}, "template", why);
        return nullptr;
      }
      content = &shared->file->root();
      inner.file = shared->file.get();
    }
    // If "a" places "b" and "b" places "a", the stack holds a and b when "a" comes up again, and
    // it is refused. The size test refuses the seventeenth template inside one another. kMaxDepth
    // alone would not end such a loop: a body that is itself a placement does not raise `depth`.
    if (std::find(templateStack_.begin(), templateStack_.end(), name) != templateStack_.end() ||
        templateStack_.size() >= kMaxTemplateNesting) {
      reportAt(origin, where + placedName, {}, "template",
               "template \"" + name + "\" places itself (directly or through others)");
      return nullptr;
    }
    // Views the name in the placing node, not the local copy, because queued references keep it
    // after this call has returned.
    inner.templateName = t.str();
    InstanceCtx ctx;
    ctx.origin = origin;
    if (placed && placed->isString()) ctx.placedName = placed->str();
    if (const JsonNode* ov = node.find("overrides")) {
      if (ov->isObject())
        ctx.overrides = ov;
      else
        reportAt(origin, where + placedName, {}, "overrides", "\"overrides\" must be an object");
    }
    templateStack_.push_back(name);
    instances_.push_back(&ctx);
    // The depth is not raised, since the template's root takes the place of this node.
    GameObject* o = buildNode(*content, parent, inner, &ctx, depth);
    // Taken off before the placement's own keys are applied, so its overrides reach only what the
    // template built. The overrides of enclosing placements stay in force for both.
    instances_.pop_back();
    templateStack_.pop_back();
    if (!o) return nullptr;
    // The placement's own settings, written in the placing file.
    for (const auto& [key, value] : node.members()) {
      // The rest belongs to the placing file and is handled with `origin`, so relative paths start
      // at the placing scope, not at the new instance. It comes after the overrides: an "active"
      // written directly in the placement wins over one in its "overrides".
      if (key == "template" || key == "overrides") continue;
      if (key == "name") {
        // The name itself was given to the object when it was created, through placedName; only
        // its type is left to check.
        if (!value.isString()) report(origin, o, {}, "name", "wrong type: expected string");
      } else if (key == "components") {
        buildComponents(*o, value, origin);
      } else if (key == "children") {
        if (!value.isArray()) {
          report(origin, o, {}, {}, "\"children\" must be an array");
        } else {
          for (const JsonNode& child : value.items())
            buildNode(child, o, origin, nullptr, depth + 1);
        }
      } else if (!applyProperty(*o, key, value, origin)) {
        report(origin, o, {}, {}, unknownKey(key));
      }
    }
    // Reports the entries that overrideFor() did not match while the template was built, such as
    // one with a mistyped path. Otherwise they would be dropped without a word.
    if (ctx.overrides)
      for (const auto& [pathView, perObject] : ctx.overrides->members()) {
        const std::string path(pathView);
        const std::string at = o->path() + (path.empty() ? "" : "/" + path);
        if (!perObject.isObject()) {
          reportAt(origin, at, {}, "overrides", "an override entry maps component types to fields");
          continue;
        }
        for (const auto& [keyView, value] : perObject.members())
          if (const std::string key(keyView); !ctx.used.count({path, key}))
            reportAt(origin, at, key == "active" ? std::string() : key, "overrides",
                     "override matches no " +
                         std::string(key == "active" ? "object" : "component") + " of template " +
                         name);
      }
    return o;
  }

  // ---- references ----
  Lookup find(const Pending& p, std::string_view path, GameObject*& out, bool& absolute) {
    // Decides where a path starts. With a scope, "Arm/Hand" goes down from the instance root and
    // an empty path or "." is that root itself. A leading slash, or no scope, searches from the
    // scene's roots, where an empty path finds nothing.
    GameObject* scope = p.scope.get();
    absolute = !scope || (!path.empty() && path.front() == '/');
    if (!absolute) {
      std::string_view rest = path;
      // Strips leading slashes and single dots, so "./Arm" becomes "Arm". A dot followed by
      // another character belongs to a name and stays; ".." is therefore looked up as a name and
      // does not lead to the parent.
      while (!rest.empty() && (rest.front() == '.' || rest.front() == '/')) {
        if (rest.front() == '.' && rest.size() > 1 && rest[1] != '/') break;  // ".hidden"
        rest.remove_prefix(1);
      }
      if (rest.empty()) {
        out = scope;
        return Lookup::Found;
      }
      return followPath(scope->children(), rest, out);
    }
    Lookup r = followPath(scene_.roots(), path, out);
    // Only a path that finds nothing goes on to the persistent scene. An ambiguous one is final,
    // so an object there cannot hide the clash in this scene.
    if (r == Lookup::NotFound && &scene_ != &world_.persistentScene())
      r = followPath(world_.persistentScene().roots(), path, out);
    return r;
  }

  // Reports on the request's field, or on a part of it (".target") named by `suffix`.
  void reportRef(const Pending& p, std::string_view suffix, std::string message) {
    reportAt(p.origin, objectPaths_[p.objectPath], std::string(p.component),
             p.request.field + std::string(suffix), std::move(message));
  }

  // Resolves a path for a pending request; reports and returns null when it cannot.
  // `suffix` names the part of the request's field that holds the path, for reports.
  GameObject* target(const Pending& p, const std::string& path, std::string_view suffix) {
    GameObject* o = nullptr;
    bool absolute = false;
    switch (find(p, path, o, absolute)) {
      case Lookup::Found:
        return o;
      case Lookup::Ambiguous:
        reportRef(p, suffix, "ambiguous path \"" + path + "\": several objects match");
        return nullptr;
      case Lookup::NotFound:
        // A template checked on its own has no scene around it, so a missing absolute path proves
        // nothing. Relative paths that fail, and ambiguous ones, are still reported.
        if (!(absolute && checkingTemplate))
          reportRef(p, suffix, "unresolved reference \"" + path + "\"");
        return nullptr;
    }
    return nullptr;
  }

  void resolve() {
    // The blocks move into a local that lives until the end of this call, because the name indexes
    // keep views of the paths inside the requests. Clearing the indexes here drops those of an
    // earlier call, whose levels may have changed since and whose views are dead.
    auto pending = std::move(pending_);
    pending_.clear();
    indexes_.clear();
    for (const std::vector<Pending>& block : pending)
      for (const Pending& p : block) {
        const RefRequest& r = p.request;
        switch (r.kind) {
          case RefRequest::Kind::Object:
            // A path that cannot be resolved leaves the slot as it was.
            if (GameObject* o = target(p, r.path, {}))
              *static_cast<Ref<GameObject>*>(r.slot) = Ref<GameObject>(o);
            break;
          case RefRequest::Kind::Component:
            resolveComponent(p);
            break;
          case RefRequest::Kind::Binding:
            resolveBinding(p);
            break;
        }
      }
  }

  // A type written with the reference picks the component to take from the object; without one,
  // the declared type of the field does. Requests of this kind must carry a type that has a
  // component type, as it is used unchecked.
  void resolveComponent(const Pending& p) {
    const RefRequest& r = p.request;
    GameObject* o = target(p, r.path, {});
    if (!o) return;
    const TypeInfo& declared = *r.type->componentType();
    const TypeInfo* wanted = &declared;
    if (!r.componentType.empty()) {
      wanted = loader_.registry().find(r.componentType);
      if (!wanted) {
        reportRef(p, {}, "unknown component type " + r.componentType);
        return;
      }
    }
    Component* c = o->getComponent(*wanted);
    if (!c) {
      reportRef(p, {},
                "unresolved reference: \"" + r.path + "\" has no " + wanted->name() + " component");
      return;
    }
    // A written type may be a real component of the object and still not fit the field.
    // setComponent() has the last word and returns false then.
    if (!r.type->setComponent(r.slot, c))
      reportRef(p, {}, wanted->name() + " is not a " + declared.name());
  }

  // Sets the object argument and the target, then checks that the method exists and accepts the
  // argument. The later checks only report: they leave the target and argument in place.
  void resolveBinding(const Pending& p) {
    const RefRequest& r = p.request;
    Binding& b = *static_cast<Binding*>(r.slot);
    if (!r.argPath.empty())
      if (GameObject* a = target(p, r.argPath, ".arg")) b.arg = Ref<GameObject>(a);
    if (r.path.empty()) {
      reportRef(p, ".target", "binding has no target");
      return;
    }
    GameObject* o = target(p, r.path, ".target");
    if (!o) return;
    // Stored before b.resolve(), which takes no parameters and has just the binding itself to work
    // from.
    b.target = Ref<GameObject>(o);
    if (b.method.empty()) return;  // already reported
    const Binding::Resolved resolved = b.resolve();
    if (!resolved) {
      if (b.onObject())
        reportRef(p, ".method",
                  "GameObject has no method " + b.method +
                      " (object methods: " + objectMethodNames() + ")");
      else
        reportRef(p, ".method",
                  "\"" + r.path + "\" has no " + (b.component.empty() ? "" : b.component + " ") +
                      "component with method " + b.method);
      return;
    }
    if (const size_t params = resolved.paramCount(); params > 1) {
      reportRef(p, ".method",
                resolved.ownerName() + "." + b.method + " takes " + std::to_string(params) +
                    " arguments; a binding passes at most one");
      return;
    }
    const ArgKind wanted = resolved.arg();
    // monostate stands for a binding without an argument.
    const bool hasArg = !std::holds_alternative<std::monostate>(b.arg);
    auto kindName = [](ArgKind k) {
      switch (k) {
        case ArgKind::Int:
          return "an int";
        case ArgKind::Float:
          return "a float";
        case ArgKind::String:
          return "a string";
        case ArgKind::Object:
          return "an object";
        case ArgKind::None:
          break;
      }
      return "no";
    };
    bool fits = true;
    // A float parameter also takes an int. An int parameter takes a float only if it is whole: 2.0
    // equals itself after the trip through int and fits, while 2.5 comes back as 2 and does not.
    switch (wanted) {
      case ArgKind::None:
        fits = !hasArg;
        break;
      case ArgKind::Int:
        fits = std::holds_alternative<int>(b.arg) ||
               (std::holds_alternative<float>(b.arg) &&
                std::get<float>(b.arg) ==
                    static_cast<float>(static_cast<int>(std::get<float>(b.arg))));
        break;
      case ArgKind::Float:
        fits = std::holds_alternative<int>(b.arg) || std::holds_alternative<float>(b.arg);
        break;
      case ArgKind::String:
        fits = std::holds_alternative<std::string>(b.arg);
        break;
      case ArgKind::Object:
        // An argument path that did not resolve has been reported above and left b.arg unset;
        // accepting it here avoids a second report for the same mistake.
        fits = std::holds_alternative<Ref<GameObject>>(b.arg) || !r.argPath.empty();
        break;
    }
    if (!fits)
      reportRef(p, ".arg",
                resolved.ownerName() + "." + b.method + " takes " + kindName(wanted) + " argument");
  }

  // Follows `path` segment by segment from `level`; a segment naming two live siblings is
  // ambiguous. Each level gets a name index on first use: the tree does not change while
  // references resolve, and large scenes resolve thousands of paths. The index holds the hash
  // of each live child's name, sorted (stable, so siblings keep their order within a hash).
  struct LevelIndex {
    std::vector<std::pair<size_t, GameObject*>> byHash;
    // The last name looked up here and the answer: paths from one place usually start alike.
    std::string_view lastName;  // in a pending request, which outlives the resolve
    Lookup lastResult = Lookup::NotFound;
    GameObject* lastFound = nullptr;
    bool hasLast = false;
  };
  static size_t nameHash(std::string_view name) { return std::hash<std::string_view>{}(name); }
  // The address of the child list identifies the level, so it must be the object's own list and
  // not a copy. Destroyed objects are left out and can neither match nor make a name ambiguous.
  LevelIndex& indexOf(const std::vector<GameObject*>& level) {
    auto [it, inserted] = indexes_.try_emplace(&level);
    if (inserted) {
      auto& byHash = it->second.byHash;
      byHash.reserve(level.size());
      for (GameObject* o : level)
        if (!o->destroyed()) byHash.emplace_back(nameHash(o->name()), o);
      std::stable_sort(byHash.begin(), byHash.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    return it->second;
  }
  // The one live child of `level` named `name`: NotFound, or Ambiguous if there are more.
  Lookup child(const std::vector<GameObject*>& level, std::string_view name, GameObject*& out) {
    // Finds the first entry with the name's hash and compares real names from there, since
    // different names can share a hash. The second match settles it as ambiguous, and the search
    // stops.
    LevelIndex& index = indexOf(level);
    if (!index.hasLast || index.lastName != name) {
      const size_t h = nameHash(name);
      auto it = std::lower_bound(index.byHash.begin(), index.byHash.end(), h,
                                 [](const auto& entry, size_t key) { return entry.first < key; });
      GameObject* found = nullptr;
      Lookup result = Lookup::NotFound;
      for (; it != index.byHash.end() && it->first == h; ++it) {
        if (it->second->name() != name) continue;
        if (found) {
          result = Lookup::Ambiguous;
          break;
        }
        found = it->second;
        result = Lookup::Found;
      }
      // Failed and ambiguous answers are remembered as well, so a repeated wrong path is not
      // searched again.
      index.lastName = name;
      index.lastResult = result;
      index.lastFound = found;
      index.hasLast = true;
    }
    // `out` is written only on success. followPath() returns at once on the other results and does
    // not use it.
    if (index.lastResult == Lookup::Found) out = index.lastFound;
    return index.lastResult;
  }
  Lookup followPath(const std::vector<GameObject*>& candidates, std::string_view path,
                    GameObject*& out) {
    // Takes one segment per turn and steps into the children of the object it found. Empty
    // segments and "." are skipped, so "/Room//./Lamp" looks up Room and then Lamp.
    const std::vector<GameObject*>* level = &candidates;
    GameObject* cur = nullptr;
    while (!path.empty()) {
      const size_t slash = path.find('/');
      const std::string_view seg = path.substr(0, slash);
      // Without a slash this is the last segment. npos + 1 would wrap round to 0 and hand out the
      // same segment again, hence the test.
      path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
      if (seg.empty() || seg == ".") continue;
      if (const Lookup r = child(*level, seg, cur); r != Lookup::Found) return r;
      level = &cur->children();
    }
    // A path without a real segment, such as "" or "/", names no object.
    if (!cur) return Lookup::NotFound;
    out = cur;
    return Lookup::Found;
  }

  SceneLoader& loader_;
  World& world_;
  Scene& scene_;
  std::unordered_map<const std::vector<GameObject*>*, LevelIndex> indexes_;
  std::vector<SceneReport> reports_;
  std::unordered_set<std::string> seen_;
  std::vector<std::vector<Pending>> pending_;  // blocks of kPendingBlock
  std::vector<std::string> objectPaths_;       // report paths of pending references
  struct {
    const GameObject* object = nullptr;
    const GameObject* scope = nullptr;
    std::string_view templateName;
  } lastPath_;  // what objectPaths_.back() is the path of
  std::vector<InstanceCtx*> instances_;
  // Names of the templates in instances_, pushed and popped together with them.
  std::vector<std::string> templateStack_;
  fields::JsonTree scratch_;  // merged override fields
};

// ---- loader ---------------------------------------------------------------------------------

SceneLoader::SceneLoader(const ComponentRegistry& registry, Resources resources)
    : registry_(registry), resources_(std::move(resources)), previousCurrent_(g_currentLoader) {
  g_currentLoader = this;
}

SceneLoader::~SceneLoader() {
  // A loader that a later one has replaced leaves the current one alone.
  if (g_currentLoader == this) g_currentLoader = previousCurrent_;
}

SceneLoader* SceneLoader::currentOrNull() { return g_currentLoader; }

std::optional<std::string> SceneLoader::readText(std::string_view relative,
                                                 std::string* error) const {
  return resources_.readText(relative, error);
}

// On a syntax error `file` stays null and `error` holds the text; callers test `file`. Only the
// syntax is judged here: a root that is not an object passes and is reported by the builder.
ParseResult SceneLoader::parse(std::string_view text, std::string label) const {
  ParseResult out;
  auto file = std::make_shared<SceneFile>();
  file->label = std::move(label);
  fields::JsonTree::ParseError error;
  file->tree = fields::JsonTree::parse(text, &error);
  if (!error.message.empty()) {
    out.error = file->label + ":" + std::to_string(error.line) + ":" +
                std::to_string(error.column) + ": JSON syntax error: " + error.message +
                "; not loaded";
    return out;
  }
  // The members must be bound by reference, as the addresses kept in `embedded` have to be those
  // in the tree and not of a loop variable. A root that is not an object has no members and leaves
  // the index empty.
  if (const JsonNode* t = file->root().find("templates"); t && t->isObject())
    for (const auto& [name, node] : t->members()) file->embedded.emplace(name, &node);
  out.file = std::move(file);
  return out;
}

// Reads a template on first use and keeps the answer, failures included, so a missing or broken
// file is not tried again while its entry is cached. An entry has either a file, the missing mark
// or an error text, which callers tell apart in their messages.
const SceneLoader::CachedTemplate& SceneLoader::sharedTemplate(const std::string& name) {
  auto it = templates_.find(name);
  if (it != templates_.end()) return it->second;
  CachedTemplate entry;
  const std::string relative = "templates/" + name + ".json";
  if (!resources_.exists(relative)) {
    entry.missing = true;
  } else {
    std::string error;
    if (auto text = resources_.readText(relative, &error)) {
      ParseResult parsed = parse(*text, relative);
      if (parsed.file) {
        // parse() creates the object non-const and nobody else holds it yet, so it may still be
        // completed through this cast.
        auto file = std::const_pointer_cast<SceneFile>(parsed.file);
        file->isTemplateFile = true;
        file->templateFileName = name;
        file->embedded.clear();  // a template file is one object node, not a scene
        entry.file = std::move(file);
      } else {
        entry.error = parsed.error;
      }
    } else {
      entry.error = relative + ": " + error;
    }
  }
  return templates_.emplace(name, std::move(entry)).first->second;
}

// Works through the templates the file places and then those that they place. `visited` ends
// loops: if "a" and "b" place each other, both are read once. Invalid names and missing files are
// passed over, because buildPlacement() can report them with the object concerned. Only a file
// that exists but cannot be read or parsed gives false.
bool SceneLoader::loadTemplates(const SceneFile& file, std::string* error) {
  std::vector<std::string> names;
  collectTemplateNames(file.root(), names);
  std::unordered_set<std::string> visited;
  while (!names.empty()) {
    std::string name = std::move(names.back());
    names.pop_back();
    if (file.embedded.count(name) || !visited.insert(name).second || !validTemplateName(name))
      continue;
    const CachedTemplate& t = sharedTemplate(name);
    if (!t.error.empty()) {
      if (error) *error = t.error;
      return false;
    }
    if (t.file) collectTemplateNames(t.file->root(), names);
  }
  return true;
}

// The set of logged texts belongs to the loader, not to one build, so a template placed again and
// again by game code logs its problem once. Callers still get the complete list of reports.
void SceneLoader::logReports(const std::vector<SceneReport>& reports) {
  if (!logReports_) return;
  for (const SceneReport& r : reports) {
    std::string text = r.text();
    if (logged_.insert(text).second) Log::warning(text);
  }
}

// Creates the objects but does not awaken them; that is left to the caller. Reports do not undo
// anything: what could be built stays in the scene.
std::vector<SceneReport> SceneLoader::build(std::shared_ptr<const SceneFile> file, Scene& scene,
                                            World& world) {
  // Forget files of scenes that are gone, so a new scene at a reused address starts clean.
  const std::vector<Scene*> live = world.scenes();
  std::erase_if(built_, [&](const auto& entry) {
    return std::find(live.begin(), live.end(), entry.first) == live.end();
  });
  SceneBuilder builder(*this, world, scene);
  builder.buildScene(*file);
  // Moved only now, because the builder reads the file through this pointer. Keeping it lets
  // instantiate() find templates embedded in the scene's file later on; another file built into
  // the same scene takes its place.
  built_[&scene] = std::move(file);
  auto reports = builder.takeReports();
  logReports(reports);
  return reports;
}

// Failing to read, parse or load templates leaves the scene untouched, with `loaded` false and
// `error` set. Once building has begun the load counts as done, even if there are reports.
SceneLoader::LoadResult SceneLoader::loadInto(std::string_view relative, Scene& scene,
                                              World& world) {
  LoadResult out;
  auto text = readText(relative, &out.error);
  if (!text) return out;
  ParseResult parsed = parse(*text, std::string(relative));
  if (!parsed.file) {
    out.error = parsed.error;
    return out;
  }
  if (!loadTemplates(*parsed.file, &out.error)) return out;
  // The scene may already have roots. With 2 before and 5 after, only those at index 2 to 4 are
  // awakened.
  const size_t before = scene.roots().size();
  out.reports = build(parsed.file, scene, world);
  // A copy of the pointers, because awakening runs game code that may add or remove roots and so
  // upset a loop over the scene's own list.
  const std::vector<GameObject*> roots(scene.roots().begin() + static_cast<std::ptrdiff_t>(before),
                                       scene.roots().end());
  for (GameObject* r : roots) world.awaken(*r);
  out.loaded = true;
  return out;
}

// Places a template while the game runs, in the parent's scene or else the active one. Failures
// are logged as errors and give null.
GameObject* SceneLoader::instantiate(std::string_view templateName, Vec3 position, Quat rotation,
                                     GameObject* parent) {
  World* world = parent ? &parent->world() : World::currentOrNull();
  if (!world) {
    Log::error("Template " + std::string(templateName) + " not placed: no world is running");
    return nullptr;
  }
  Scene& scene = parent && parent->scene() ? *parent->scene() : world->activeScene();
  const SceneFile* context = nullptr;
  // Lets code place templates that only this scene's file contains. built_ shares ownership of the
  // file, so a plain pointer is enough here.
  if (auto it = built_.find(&scene); it != built_.end()) context = it->second.get();
  const std::string name(templateName);
  // An embedded template needs no file. Any other is fetched before the builder is made, so a bad
  // name ends here with nothing created.
  if (!(context && context->embedded.count(name))) {
    const CachedTemplate* t = validTemplateName(name) ? &sharedTemplate(name) : nullptr;
    if (!t || !t->file) {
      Log::error("Template " + name + " not placed: " +
                 (!t           ? "invalid template name"
                  : t->missing ? "unknown template"
                               : t->error));
      return nullptr;
    }
  }
  SceneBuilder builder(*this, *world, scene);
  GameObject* o = builder.buildInstance(name, context, parent);
  auto reports = builder.takeReports();
  logReports(reports);
  if (!o) {
    // The builder's report says why (unknown template, cycle); make it an error here.
    Log::error("Template " + name + " not placed" +
               (reports.empty() ? std::string() : ": " + reports.back().message));
    return nullptr;
  }
  // Set before awakening, so that the first game code to run on the object finds it in place. This
  // replaces the position and rotation the template gave its root, but not the scale.
  o->transform().setPositionAndRotation(position, rotation);
  world->awaken(*o);
  return o;
}

// Goes through the folders with a stack instead of recursion. The result is sorted, so it does not
// depend on the order in which the folders are listed.
std::vector<std::string> SceneLoader::sharedTemplateNames() const {
  std::vector<std::string> out;
  std::vector<std::string> folders{"templates"};
  while (!folders.empty()) {
    const std::string folder = folders.back();
    folders.pop_back();
    for (const std::string& entry : resources_.list(folder)) {
      const std::string rel = folder + "/" + entry;
      auto full = resources_.resolve(rel);
      if (!full) continue;
      if (std::filesystem::is_directory(*full)) {
        folders.push_back(rel);
      } else if (entry.size() > 5 && entry.ends_with(".json")) {
        // Cuts the 10 characters of "templates/" and the 5 of ".json": "templates/props/lamp.json"
        // becomes "props/lamp". A file called just ".json" was left out above, as its name would
        // be empty.
        out.push_back(rel.substr(std::string("templates/").size(),
                                 rel.size() - std::string("templates/").size() - 5));
      }
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Builds the template as a lone instance. `error` is for a template, or one it places, whose file
// cannot be used, and nothing is built then; other problems come back as reports. Unlike build(),
// it does not log them.
std::vector<SceneReport> SceneLoader::checkTemplate(std::string_view name, Scene& scene,
                                                    World& world, std::string* error) {
  const std::string n(name);
  const CachedTemplate& t = sharedTemplate(n);
  if (!t.file) {
    if (error) *error = t.error.empty() ? "templates/" + n + ".json: not found" : t.error;
    return {};
  }
  if (!loadTemplates(*t.file, error)) return {};
  SceneBuilder builder(*this, world, scene);
  // Has to be set before buildInstance(), which also resolves the references.
  builder.checkingTemplate = true;
  builder.buildInstance(n, nullptr, nullptr);
  return builder.takeReports();
}

GameObject* instantiate(std::string_view templateName, Vec3 position, Quat rotation,
                        GameObject* parent) {
  SceneLoader* loader = SceneLoader::currentOrNull();
  if (!loader) {
    Log::error("Template " + std::string(templateName) + " not placed: no scene loader");
    return nullptr;
  }
  return loader->instantiate(templateName, position, rotation, parent);
}

// ---- dumps ----------------------------------------------------------------------------------

namespace {

// Writes an object in the form buildNode() reads. Values equal to the defaults are left out, so a
// plain object gives just its name. Template instances are written out in full, without a
// "template" key.
Json dumpNode(const GameObject& o, bool includeState) {
  Json node = Json::object();
  node.set("name", o.name());
  if (o.tag() != "Untagged") node.set("tag", o.tag());
  if (o.layer() != 0) node.set("layer", o.layer());
  if (!o.activeSelf()) node.set("active", false);
  const Transform& t = o.transform();
  Json tr = Json::object();
  const Vec3 p = t.localPosition();
  if (p != Vec3::zero()) tr.set("position", fields::dumpValue(*typeDescOf<Vec3>(), &p));
  const Quat q = t.localRotation();
  if (q != Quat::identity()) tr.set("rotation", fields::dumpValue(*typeDescOf<Quat>(), &q));
  const Vec3 s = t.localScale();
  if (s != Vec3::one()) tr.set("scale", fields::dumpValue(*typeDescOf<Vec3>(), &s));
  if (tr.size() > 0) node.set("transform", std::move(tr));
  Json comps = Json::array();
  for (Component* c : o.components()) {
    const TypeInfo& type = c->type();
    Json entry = Json::object();
    entry.set("type", type.name());
    if (!c->enabled()) entry.set("enabled", false);
    Json f = fields::dumpRecord(type.fields(), type.self(*c), includeState);
    if (f.size() > 0) entry.set("fields", std::move(f));
    comps.push(std::move(entry));
  }
  if (comps.size() > 0) node.set("components", std::move(comps));
  Json children = Json::array();
  // Destroyed objects can still be in the list; they are skipped here, as they are when paths are
  // looked up.
  for (const GameObject* c : o.children())
    if (!c->destroyed()) children.push(dumpNode(*c, includeState));
  if (children.size() > 0) node.set("children", std::move(children));
  return node;
}

}  // namespace

// Uses the root keys that buildScene() accepts, so the "objects" list has the form of a scene
// file's.
std::string dumpScene(const Scene& scene, bool includeState) {
  Json objects = Json::array();
  for (const GameObject* r : scene.roots())
    if (!r->destroyed()) objects.push(dumpNode(*r, includeState));
  Json root = Json::object();
  root.set("name", scene.name());
  root.set("objects", std::move(objects));
  return root.dump(2);
}

std::string dumpObject(const GameObject& object, bool includeState) {
  return dumpNode(object, includeState).dump(2);
}

}  // namespace lr
