#include "app/autoplay/route.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <queue>
#include <unordered_map>

#include "platform/engine/world.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace lr::autoplay {

namespace {

constexpr float kProbeTop = 60;   // rays start this far above the ends' height
constexpr float kUpright = 0.7f;  // a surface with a normal this far up can be driven on

struct Cell {
  int x = 0, z = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

int64_t key(Cell c) { return (static_cast<int64_t>(c.x) << 32) ^ static_cast<uint32_t>(c.z); }

class Grid {
 public:
  Grid(const PhysicsSystem& physics, Vec3 origin, const RouteOptions& o)
      : physics_(physics), origin_(origin), o_(o) {}

  Vec3 centre(Cell c) const {
    return {origin_.x + static_cast<float>(c.x) * o_.cell, 0,
            origin_.z + static_cast<float>(c.z) * o_.cell};
  }
  Cell cellOf(Vec3 p) const {
    return {static_cast<int>(std::lround((p.x - origin_.x) / o_.cell)),
            static_cast<int>(std::lround((p.z - origin_.z) / o_.cell))};
  }

  // The drivable ground height at the cell, or nothing (something solid stands there, or
  // there is no ground).
  std::optional<float> ground(Cell c) {
    const int64_t k = key(c);
    if (auto it = heights_.find(k); it != heights_.end()) return it->second;
    const std::optional<float> h = probe(centre(c));
    heights_.emplace(k, h);
    return h;
  }

  // Whether a vehicle can go straight from a to b (neighbours or not): the ground steps
  // gently all the way, and no wall stands across the lane at bumper height.
  bool open(Cell a, Cell b) {
    const auto ha = ground(a), hb = ground(b);
    if (!ha || !hb || std::fabs(*ha - *hb) > o_.maxStep * std::max(1, steps(a, b))) return false;
    Vec3 pa = centre(a), pb = centre(b);
    pa.y = *ha + 0.5f;
    pb.y = *hb + 0.5f;
    const Vec3 along = pb - pa;
    const float length = along.length();
    if (length < 1e-3f) return true;
    const Vec3 dir = along * (1 / length);
    const Vec3 side = Vec3{-dir.z, 0, dir.x} * o_.halfWidth;
    for (const Vec3& offset : {Vec3{}, side, side * -1.0f})
      if (solidHit(pa + offset, dir, length)) return false;
    return true;
  }

  int looked() const { return static_cast<int>(heights_.size()); }

 private:
  static int steps(Cell a, Cell b) { return std::max(std::abs(a.x - b.x), std::abs(a.z - b.z)); }

  std::optional<float> probe(Vec3 at) {
    Vec3 origin{at.x, origin_.y + kProbeTop, at.z};
    // Moving bodies are looked through: probe on below them.
    for (int i = 0; i < 4; ++i) {
      const auto hit = physics_.raycast(origin, {0, -1, 0}, kProbeTop * 2);
      if (!hit) return std::nullopt;
      if (hit->rigidbody && !hit->rigidbody->isKinematic) {
        origin.y = hit->point.y - 0.05f;
        continue;
      }
      if (hit->normal.y < kUpright) return std::nullopt;
      return hit->point.y;
    }
    return std::nullopt;
  }
  bool solidHit(Vec3 from, Vec3 dir, float length) const {
    const auto hit = physics_.raycast(from, dir, length);
    return hit && !(hit->rigidbody && !hit->rigidbody->isKinematic) && hit->normal.y < kUpright;
  }

  const PhysicsSystem& physics_;
  Vec3 origin_;
  RouteOptions o_;
  std::unordered_map<int64_t, std::optional<float>> heights_;
};

}  // namespace

std::vector<Vec3> planRoute(World& world, Vec3 from, Vec3 to, const RouteOptions& o) {
  const PhysicsSystem* physics = PhysicsSystem::of(world);
  if (!physics) return {to};
  Grid grid(*physics, {from.x, std::max(from.y, to.y), from.z}, o);
  const Cell start = grid.cellOf(from);
  Cell goal = grid.cellOf(to);
  // A goal on something solid (its ground is not at the goal's height): the nearest cell
  // round it that is.
  auto atGoalHeight = [&](Cell c) {
    const auto h = grid.ground(c);
    return h && std::fabs(*h - to.y) < 1;
  };
  if (!atGoalHeight(goal)) {
    bool found = false;
    for (int r = 1; r <= 4 && !found; ++r)
      for (int dx = -r; dx <= r && !found; ++dx)
        for (int dz = -r; dz <= r && !found; ++dz)
          if (std::max(std::abs(dx), std::abs(dz)) == r &&
              atGoalHeight({goal.x + dx, goal.z + dz})) {
            goal = {goal.x + dx, goal.z + dz};
            found = true;
          }
  }
  const int lo_x = std::min(start.x, goal.x) - static_cast<int>(o.margin / o.cell);
  const int hi_x = std::max(start.x, goal.x) + static_cast<int>(o.margin / o.cell);
  const int lo_z = std::min(start.z, goal.z) - static_cast<int>(o.margin / o.cell);
  const int hi_z = std::max(start.z, goal.z) + static_cast<int>(o.margin / o.cell);

  auto estimate = [&](Cell c) {
    const float dx = static_cast<float>(std::abs(c.x - goal.x));
    const float dz = static_cast<float>(std::abs(c.z - goal.z));
    return (std::max(dx, dz) + 0.41421356f * std::min(dx, dz)) * o.cell;
  };
  struct Open {
    float f;
    Cell c;
    bool operator>(const Open& other) const { return f > other.f; }
  };
  std::priority_queue<Open, std::vector<Open>, std::greater<>> frontier;
  std::unordered_map<int64_t, float> cost;
  std::unordered_map<int64_t, Cell> came;
  cost[key(start)] = 0;
  frontier.push({estimate(start), start});
  bool reached = false;
  while (!frontier.empty() && grid.looked() < o.maxCells) {
    const Cell c = frontier.top().c;
    frontier.pop();
    if (c == goal) {
      reached = true;
      break;
    }
    const float here = cost[key(c)];
    for (int dx = -1; dx <= 1; ++dx)
      for (int dz = -1; dz <= 1; ++dz) {
        if (dx == 0 && dz == 0) continue;
        const Cell n{c.x + dx, c.z + dz};
        if (n.x < lo_x || n.x > hi_x || n.z < lo_z || n.z > hi_z) continue;
        const float step = (dx != 0 && dz != 0 ? 1.41421356f : 1.0f) * o.cell;
        const auto known = cost.find(key(n));
        if (known != cost.end() && known->second <= here + step) continue;
        // The start cell may hold the vehicle's own body; leave it by any open neighbour.
        if (!grid.open(c, n) && !(c == start && grid.ground(n))) continue;
        cost[key(n)] = here + step;
        came[key(n)] = c;
        frontier.push({here + step + estimate(n), n});
      }
  }
  if (!reached) return {};

  std::vector<Cell> cells{goal};
  while (!(cells.back() == start)) cells.push_back(came.at(key(cells.back())));
  std::reverse(cells.begin(), cells.end());
  // Corners only: from each kept cell, the farthest cell still in a straight open line.
  std::vector<Vec3> route;
  size_t i = 0;
  while (i + 1 < cells.size()) {
    size_t j = i + 1;
    while (j + 1 < cells.size() && grid.open(cells[i], cells[j + 1])) ++j;
    if (j + 1 < cells.size()) {
      Vec3 p = grid.centre(cells[j]);
      p.y = grid.ground(cells[j]).value_or(from.y);
      route.push_back(p);
    }
    i = j;
  }
  route.push_back(to);
  return route;
}

}  // namespace lr::autoplay
