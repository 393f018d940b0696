#pragma once
// Authoring checks for the scene checker: each problem in the subtree as one line naming the
// object path and component, e.g.
//   Ship/Hull (Rigidbody): body without a collider
//   Gate (BoxCollider): zero-size collider

#include <string>
#include <vector>

namespace lr {

class GameObject;

// A Rigidbody with no solid or trigger collider on its object or below it (before the next
// body), and a collider whose volume is zero (a zero size axis, radius or scale), inactive
// objects included.
std::vector<std::string> validatePhysics(const GameObject& root);

}  // namespace lr
