/*
 * Builds the scenes of the build list and then the shared templates, each in a World of its own,
 * and turns what the loader and the registered validators say into printed lines and an exit code.
 * A scene goes through read, parse, loadTemplates, build and validation in that order; a failure
 * before build counts as a problem and skips the rest of that scene only. One loader serves the
 * whole run, so a template file read for one scene is reused by the next.
 */
#include "platform/scene/scene_check.h"

#include <unordered_set>

#include "platform/engine/world.h"
#include "platform/scene/build_list.h"
#include "platform/scene/scene_loader.h"

namespace lr {

int runSceneCheck(const ComponentRegistry& registry, const std::filesystem::path& assetsRoot,
                  std::ostream& out) {
  if (assetsRoot.empty() || !std::filesystem::is_directory(assetsRoot)) {
    out << "scene check: no assets folder at \"" << assetsRoot.string() << "\"\n";
    return 1;
  }
  SceneLoader loader(registry, Resources(assetsRoot));
  loader.setLogReports(false);  // printed here instead
  size_t problems = 0;
  std::unordered_set<std::string> printed;  // a shared template's problem once, not per scene
  auto problem = [&](const std::string& text) {
    if (!printed.insert(text).second) return;
    out << text << "\n";
    ++problems;
  };

  // The prefix names the scene or template, so the same validator line from two scenes counts
  // twice.
  auto validate = [&](const Scene& scene, const std::string& where) {
    for (const SceneValidator& check : registry.validators())
      for (GameObject* root : scene.roots())
        for (const std::string& line : check(*root)) problem(where + line);
  };

  BuildListSource list(loader);
  for (const std::string& p : list.problems()) problem(p);
  for (int i = 0; i < list.sceneCount(); ++i) {
    const std::string relative = BuildListSource::sceneFile(list.sceneName(i));
    std::string error;
    auto text = loader.readText(relative, &error);
    if (!text) {
      problem(relative + ": scene " + list.sceneName(i) + " of the build list: " + error);
      continue;
    }
    ParseResult parsed = loader.parse(*text, relative);
    if (!parsed.file) {
      problem(parsed.error);
      continue;
    }
    // A template file that exists but cannot be read or parsed stops the scene here. A missing one
    // passes and is reported by build() at the object that places it.
    if (!loader.loadTemplates(*parsed.file, &error)) {
      problem(error);
      continue;
    }
    World world;
    for (const SceneReport& r : loader.build(parsed.file, world.activeScene(), world))
      problem(r.text());
    validate(world.activeScene(), relative + ": ");
  }

  const auto templates = loader.sharedTemplateNames();
  for (const std::string& name : templates) {
    World world;
    std::string error;
    auto reports = loader.checkTemplate(name, world.activeScene(), world, &error);
    if (!error.empty()) problem(error);
    for (const SceneReport& r : reports) problem(r.text());
    validate(world.activeScene(), "templates/" + name + ".json: ");
  }

  out << "scene check: " << list.sceneCount() << " scenes, " << templates.size() << " templates, "
      << problems << (problems == 1 ? " problem" : " problems") << "\n";
  return problems == 0 ? 0 : 1;
}

}  // namespace lr
