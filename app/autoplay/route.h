#pragma once
// A way for a road vehicle from where it stands to a point, round what a driver would see
// standing in the way: buildings, trees, fences, walls. The ground is probed with rays on a
// grid only where the search goes (A* over 8 neighbours), so a route across a town costs a
// few thousand rays. Moving bodies (cars) are looked through: the driver's own sensors steer
// round those.

#include <vector>

#include "platform/engine/math.h"

namespace lr {
class World;
}

namespace lr::autoplay {

struct RouteOptions {
  float cell = 2;          // grid spacing, m
  float halfWidth = 1.1f;  // the vehicle's half width plus a little room, m
  float maxStep = 0.6f;    // the most the ground may rise or fall from one cell to the next, m
  float margin = 80;       // how far the search may stray outside the box round both ends, m
  int maxCells = 60000;    // cells it may look at before it gives up
};

// The corners of the way from `from` to `to` (ending with `to`), straight runs merged; empty
// when no way was found within the limits. `to` itself may sit on something solid (a marker
// on a kerb): the way then ends at the nearest open cell.
std::vector<Vec3> planRoute(World& world, Vec3 from, Vec3 to, const RouteOptions& options = {});

}  // namespace lr::autoplay
