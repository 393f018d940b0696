#pragma once
// JSON over the field tables: load a described record or component from a JSON object, dump it
// back, and collect the references that can only be resolved once the whole tree exists.
// Records of their own files (the save file, downloaded descriptors) are read and written with
// the same tables:
//
//   struct Offer { LR_RECORD(Offer) std::string Title; int Price = 0;
//                  static void describe(lr::RecordBuilder<Offer>& r) { ... } };
//   lr::Json text = lr::fields::dumpRecord(Offer::describeRecord(), &offer);
//   lr::fields::loadRecord(Offer::describeRecord(), &offer, parsed, sink);

#include <string>
#include <string_view>

#include "platform/engine/json.h"
#include "platform/engine/type_info.h"
#include "platform/scene/json_tree.h"

namespace lr::fields {

// A reference found while loading, to fill in after the tree is built.
struct RefRequest {
  enum class Kind {
    Object,     // slot is Ref<GameObject>*
    Component,  // slot is the Ref<T> field described by `type`
    Binding,    // slot is Binding*: resolve target, then check component, method and argument
  };
  Kind kind = Kind::Object;
  void* slot = nullptr;
  const TypeDesc* type = nullptr;
  std::string path;           // as authored
  std::string componentType;  // an explicit component type name (component refs, bindings)
  std::string field;          // field path, for reports
  std::string argPath;        // Binding: path of an object argument ({"object": path})
};

// Receives what loading finds: problems (the field keeps its default) and references.
class LoadSink {
 public:
  virtual ~LoadSink() = default;
  virtual void report(const std::string& field, std::string message) = 0;
  virtual void reference(RefRequest request) = 0;
  // A member the record does not describe. Scenes report it (a typo loses a value); records
  // read from files of a later release may ignore it.
  virtual void unknownField(const std::string& field) { report(field, "unknown field"); }
  // Whether an int field takes a whole number written with a fraction (2.0): scene files may
  // come from tools that only write doubles; files the game writes itself never hold one.
  virtual bool wholeFloatsAreInts() const { return true; }
};

// Loads every member of `value` (a JSON object) into the record `owner` described by `desc`.
// Unknown members, run-time state members and wrong types are reported; `prefix` is prepended
// to field names in reports.
void loadRecord(const RecordDesc& desc, void* owner, const Json& value, LoadSink& sink,
                const std::string& prefix = {});
void loadValue(const TypeDesc& type, void* slot, const Json& value, LoadSink& sink,
               const std::string& field);
// The same over the compact tree the scene loader parses into (see json_tree.h); the
// overloads above convert and call these.
void loadRecord(const RecordDesc& desc, void* owner, const JsonNode& value, LoadSink& sink,
                const std::string& prefix = {});
void loadValue(const TypeDesc& type, void* slot, const JsonNode& value, LoadSink& sink,
               const std::string& field);
// A tree holding a copy of `value`.
JsonTree treeOf(const Json& value);

// Stored fields (and, with includeState, run-time state too) as a JSON object. References
// are written as object paths.
Json dumpRecord(const RecordDesc& desc, const void* owner, bool includeState = false);
Json dumpValue(const TypeDesc& type, const void* slot, bool includeState = false);

// "int", "3-vector", "enum Scenes", ... for messages.
std::string kindName(const TypeDesc& type);
// "string", "number 2.5", ... a short description of what was found.
std::string describeJson(const Json& value);
std::string describeJson(const JsonNode& value);

}  // namespace lr::fields
