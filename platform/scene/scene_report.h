#pragma once
// One authoring problem found while loading a scene or template: where it is (file, template,
// object path, component, field) and what is wrong. Loading goes on; the field keeps its
// default.

#include <string>

namespace lr {

struct SceneReport {
  std::string file;          // as given to the loader, e.g. "scenes/MainMenu.json"
  std::string templateName;  // set when the problem is inside a template's own content
  std::string object;        // object path ("Canvas/Panel"); empty for file-level problems
  std::string component;     // component type as authored; may be empty
  std::string field;         // field path ("Levels[2].Items[0].Position"); may be empty
  std::string message;

  // "file: template T, object "A/B", component C, field "F": message"
  std::string text() const;
};

}  // namespace lr
