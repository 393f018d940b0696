#pragma once
// A loaded scene: the objects it owns and its root objects in order.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

class GameObject;
class World;

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  const std::vector<GameObject*>& roots() const { return roots_; }
  // "Root/Child" from the scene's roots; the first match wins.
  GameObject* find(std::string_view path) const;
  size_t objectCount() const { return objects_.size(); }

 private:
  friend class World;
  friend class GameObject;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
};

}  // namespace lr
