// The AI driver: laps a closed loop within a lap time and stays on it, stops at the end of a
// one-way path, chases a moving target to within a few metres, backs out when stuck against a
// wall, and lets go of the controls when it is switched off.

#include "platform/kits/ai_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "drive_fixture.h"

namespace lr::test {
namespace {

class AIDriverTest : public DriveTest {
 protected:
  void SetUp() override { ground(); }

  GameObject& path(const std::vector<Vec3>& points) {
    GameObject& p = world.createObject("Path");
    for (size_t i = 0; i < points.size(); ++i) {
      GameObject& w = world.createObject("W" + std::to_string(i), &p);
      w.transform().setPosition(points[i]);
    }
    return p;
  }
  AIDriver& driver(VehicleController& v, GameObject* route) {
    auto& ai = v.gameObject().addComponent<AIDriver>();
    if (route) ai.Path = Ref<GameObject>(route);
    return ai;
  }
  // Distance from p to the closed polyline through points.
  static float offCourse(Vec3 p, const std::vector<Vec3>& points) {
    float best = 1e9f;
    for (size_t i = 0; i < points.size(); ++i) {
      const Vec3 a = points[i], b = points[(i + 1) % points.size()];
      const Vec3 ab{b.x - a.x, 0, b.z - a.z};
      const float t =
          std::clamp(dot(Vec3{p.x - a.x, 0, p.z - a.z}, ab) / ab.sqrLength(), 0.0f, 1.0f);
      const Vec3 q = a + ab * t;
      best = std::min(best, std::hypot(p.x - q.x, p.z - q.z));
    }
    return best;
  }
};

// A 120 × 60 m rounded rectangle: 440 m of straights and right-angle-ish bends. Two laps, each
// within 40 s (11 m/s on average), never more than 6 m off the line.
TEST_F(AIDriverTest, LapsAClosedLoopWithinALapTime) {
  const std::vector<Vec3> loop{{0, 0, 0},    {0, 0, 50},   {10, 0, 60}, {110, 0, 60},
                               {120, 0, 50}, {120, 0, 10}, {110, 0, 0}, {10, 0, -10}};
  VehicleController& v = car("Car", {0, 0, -8});
  AIDriver& ai = driver(v, &path(loop));
  float worst = 0, fastest = 0;
  std::vector<float> lapTimes;
  float lapStart = 0, t = 0;
  while (t < 100 && ai.laps() < 2) {
    steps(1);
    t += kStep;
    if (ai.laps() > static_cast<int>(lapTimes.size())) {
      lapTimes.push_back(t - lapStart);
      lapStart = t;
    }
    if (t > 3) worst = std::max(worst, offCourse(v.transform().position(), loop));
    fastest = std::max(fastest, v.forwardSpeed());
  }
  ASSERT_EQ(ai.laps(), 2) << "waypoint " << ai.waypoint() << " after " << t << " s";
  for (float lap : lapTimes) EXPECT_LT(lap, 40) << lap;
  EXPECT_LT(worst, 6);
  EXPECT_GT(fastest, 15);  // it uses the straights
  EXPECT_GT(v.transform().up().y, 0.95f);
}

TEST_F(AIDriverTest, StopsAtTheEndOfAOneWayPath) {
  VehicleController& v = car("Car", {0, 0, 0});
  AIDriver& ai = driver(v, &path({{0, 0, 30}, {20, 0, 60}, {20, 0, 100}}));
  ai.Loop = false;
  ASSERT_GT(stepUntil(40, [&] { return ai.finished(); }), 0);
  steps(250);
  EXPECT_LT(v.speed(), 0.3f);
  EXPECT_LT(distance(v.transform().position(), Vec3{20, 0.6f, 100}), 8);
  EXPECT_EQ(ai.laps(), 0);
}

// The target drives a wide circle at 9 m/s; the chaser starts 40 m away and must close to
// within a few metres, and stay close.
TEST_F(AIDriverTest, ChasesAMovingTargetToWithinAFewMetres) {
  GameObject& prey = world.createObject("Prey");
  auto& rb = prey.addComponent<Rigidbody>();
  rb.isKinematic = true;
  prey.addComponent<BoxCollider>().size = {1.8f, 1.2f, 4};
  VehicleController& v = car("Chaser", {-40, 0, 0});
  AIDriver& ai = driver(v, nullptr);
  ai.Target = Ref<GameObject>(&prey);
  float closest = 1e9f, worstLate = 0;
  const float r = 40, speed = 9;
  for (int i = 0; i < 2000; ++i) {
    const float a = static_cast<float>(i) * kStep * speed / r;
    rb.movePosition({r * std::sin(a), 0.6f, r - r * std::cos(a)});
    rb.moveRotation(Quat::euler(0, a * 57.2958f, 0));
    steps(1);
    const float d = distance(v.transform().position(), prey.transform().position());
    closest = std::min(closest, d);
    if (i > 1500) worstLate = std::max(worstLate, d);
  }
  EXPECT_LT(closest, ai.StopDistance + 4);
  EXPECT_LT(worstLate, 15);
}

// Nose against a wall with its waypoint beyond it, too close to drive round: it notices it
// is not getting anywhere, backs out and finds its way round.
TEST_F(AIDriverTest, StuckCarBacksOutAndGoesRound) {
  wall("Wall", {0, 1, 2.6f}, {8, 2, 1});
  VehicleController& v = car("Car", {0, 0, 0});
  AIDriver& ai = driver(v, &path({{0, 0, 20}}));
  ai.Loop = false;
  bool backed = false;
  float lowest = 0;
  const float t = stepUntil(40, [&] {
    backed = backed || ai.backingOut();
    lowest = std::min(lowest, v.forwardSpeed());
    return ai.finished();
  });
  EXPECT_TRUE(backed);
  EXPECT_LT(lowest, -1);  // it really drove backwards
  EXPECT_GT(t, 0) << "never got past the wall; at " << v.transform().position().x << ", "
                  << v.transform().position().z;
}

TEST_F(AIDriverTest, SwitchedOffItLetsGoAndTheCarStops) {
  VehicleController& v = car("Car", {0, 0, 0});
  AIDriver& ai = driver(v, &path({{0, 0, 200}, {0, 0, 400}}));
  steps(200);
  ASSERT_GT(v.forwardSpeed(), 8);
  ai.setEnabled(false);
  EXPECT_EQ(v.Controls.Throttle, 0);
  EXPECT_EQ(v.Controls.Steer, 0);
  steps(400);
  EXPECT_LT(v.speed(), 0.3f);
  const int waypoint = ai.waypoint();
  ai.setEnabled(true);
  steps(200);
  EXPECT_GT(v.forwardSpeed(), 5);
  EXPECT_GE(ai.waypoint(), waypoint);
}

}  // namespace
}  // namespace lr::test
