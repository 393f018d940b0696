// Particle emitters on game time: how many particles live (rate, bursts, cap), where they go
// (speed, spread, gravity, world or local space), that each dies at its lifetime, and effects
// that clear themselves away on their timers.

#include "platform/kits/particles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace lr {
namespace {

constexpr double kDt = 1.0 / 60.0;

// Rounds to whole frames, since a division that lands just under a whole number would otherwise
// lose one: 0.55 s is 33 frames and 3.05 s is 183.
void run(World& world, double seconds) {
  const int frames = static_cast<int>(std::lround(seconds / kDt));
  for (int i = 0; i < frames; ++i) world.tick(kDt);
}

// One emitter in a world of its own, so ticking it moves nothing else. The world is declared first
// because the two references below point at things created in it.
struct Emitter {
  World world;
  GameObject& object = world.createObject("Emitter");
  ParticleSystem& system = object.addComponent<ParticleSystem>();
};

TEST(ParticleSystem, LiveCountFollowsRateLifetimeAndCap) {
  struct Case {
    const char* what;
    float rate, lifetime;
    int cap;
    double after;
    size_t live;
    // Births the cap refused, which are counted apart from the live ones.
    int dropped;
  };
  const Case cases[] = {
      // Steady state: rate x lifetime particles alive. Times sit between births and deaths
      // (every 0.1 s here), where the count is exact.
      {"10 a second living 1 s, after 3 s", 10, 1, 1000, 3.05, 10, 0},
      {"10 a second living 1 s, after 0.5 s", 10, 1, 1000, 0.55, 5, 0},
      {"60 a second living 2 s, after 1 s", 60, 2, 1000, 1.05, 63, 0},
      {"the cap holds: 100 a second, cap 30", 100, 2, 30, 1, 30, 70},
      {"a cap of 0 emits nothing", 100, 2, 0, 1, 0, 100},
      {"rate 0 emits nothing", 0, 2, 100, 1, 0, 0},
  };
  // At 3.05 s the first row has had 30 births, and those from 2.1 s to 3.0 s are still alive,
  // which makes 10. In the capped row nothing dies within the second, so of 100 births 30 live and
  // 70 are dropped. Rate 0 asks for no births, so it drops none either.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Emitter e;
    e.system.Rate = c.rate;
    e.system.Lifetime = c.lifetime;
    e.system.MaxParticles = c.cap;
    run(e.world, c.after);
    EXPECT_EQ(e.system.particleCount(), c.live);
    EXPECT_EQ(e.system.droppedTotal(), c.dropped);
  }
}

TEST(ParticleSystem, EveryParticleDiesAtItsLifetime) {
  Emitter e;
  // With no steady rate, the burst is the sole source and the counts below are exact.
  e.system.Rate = 0;
  e.system.Bursts = {{0, 20}};
  e.system.Lifetime = 0.5f;
  e.system.LifetimeJitter = 0.2f;  // each lives 0.3 .. 0.7 s
  e.world.tick(kDt);
  ASSERT_EQ(e.system.particleCount(), 20u);
  float longest = 0, shortest = 1e9f;
  for (const Particle& p : e.system.particles()) {
    longest = std::max(longest, p.lifetime);
    shortest = std::min(shortest, p.lifetime);
  }
  EXPECT_GE(shortest, 0.3f - 1e-4f);
  EXPECT_LE(longest, 0.7f + 1e-4f);
  // Frame by frame: nobody lives past its lifetime, and the burst is gone once the longest
  // life is over.
  double t = 0;
  // The two second bound turns a particle that never dies into a failed check rather than an
  // endless loop.
  while (e.system.particleCount() > 0 && t < 2) {
    e.world.tick(kDt);
    t += kDt;
    for (const Particle& p : e.system.particles()) EXPECT_LT(p.age, p.lifetime);
  }
  EXPECT_EQ(e.system.particleCount(), 0u);
  // Deaths are seen at frame ends and the clock here starts after the burst's own frame, hence a
  // margin of two frames, about 0.033 s.
  EXPECT_NEAR(t, longest, 2 * kDt);
  EXPECT_EQ(e.system.emittedTotal(), 20) << "a burst fires once";
}

TEST(ParticleSystem, BurstsFireAtTheirTimesAndDurationEndsOrLoopsEmission) {
  Emitter e;
  e.system.Rate = 0;
  e.system.Bursts = {{0.5f, 7}, {0, 3}};  // out of order on purpose
  // Longer than the test runs, so no particle dies and the live count equals the number emitted.
  e.system.Lifetime = 10;
  e.system.Duration = 1;
  e.world.tick(kDt);
  EXPECT_EQ(e.system.particleCount(), 3u);
  // With the first tick this makes 31 frames, about 0.517 s, just past the second burst: 3 + 7 =
  // 10.
  run(e.world, 0.5);
  EXPECT_EQ(e.system.particleCount(), 10u);
  run(e.world, 1);
  EXPECT_EQ(e.system.particleCount(), 10u) << "one cycle, then no more";
  EXPECT_FALSE(e.system.Emitting);

  Emitter loop;
  loop.system.Rate = 0;
  loop.system.Bursts = {{0, 5}};
  loop.system.Lifetime = 10;
  loop.system.Duration = 1;
  loop.system.Looping = true;
  run(loop.world, 2.5);
  EXPECT_EQ(loop.system.emittedTotal(), 15) << "bursts at 0, 1 and 2 s";

  Emitter stopped;
  stopped.system.Rate = 50;
  stopped.system.Lifetime = 0.2f;
  run(stopped.world, 1);
  stopped.system.stop();
  // The 0.25 s wait is longer than the 0.2 s lifetime, so even a particle born just before the
  // stop has died.
  run(stopped.world, 0.25);
  EXPECT_EQ(stopped.system.particleCount(), 0u) << "stopping lets the live ones die";
}

TEST(ParticleSystem, ParticlesFlyAlongTheEmitterWithinTheSpreadAndFall) {
  Emitter e;
  e.object.transform().setPosition({5, 10, 0});
  e.object.transform().setRotation(Quat::lookRotation({1, 0, 0}));  // forward is +x
  e.system.Rate = 0;
  e.system.Bursts = {{0, 200}};
  e.system.MaxParticles = 200;
  e.system.Lifetime = 5;
  e.system.Speed = 4;
  e.system.Spread = 10;
  e.world.tick(kDt);
  for (const Particle& p : e.system.particles()) {
    EXPECT_NEAR(p.velocity.length(), 4, 1e-3);
    // Speed is 4, so x / 4 is the cosine of the angle to +x; it must not drop below cos 10°, about
    // 0.985.
    EXPECT_GE(p.velocity.x / 4, std::cos(10 * kDeg2Rad) - 1e-4) << "within 10 degrees of +x";
  }
  // One second later, with gravity: x = 5 + ~4, y = 10 - 9.81 / 2.
  Emitter g;
  // This emitter stays where it was created and gives no starting speed, so gravity alone moves
  // the particle: half of 9.81 over one second is a fall of about 4.9 m. The 0.2 margin leaves
  // room for adding it up frame by frame.
  g.system.Rate = 0;
  g.system.Bursts = {{0, 1}};
  g.system.Spread = 0;
  g.system.Speed = 0;
  g.system.Gravity = 1;
  g.system.Lifetime = 5;
  run(g.world, 1);
  ASSERT_EQ(g.system.particleCount(), 1u);
  EXPECT_NEAR(g.system.worldPosition(g.system.particles()[0]).y, -9.81 / 2, 0.2);
}

TEST(ParticleSystem, WorldSpaceParticlesStayBehindLocalOnesMoveWithTheEmitter) {
  for (ParticleSpace space : {ParticleSpace::World, ParticleSpace::Local}) {
    Emitter e;
    e.system.Space = space;
    e.system.Rate = 0;
    e.system.Bursts = {{0, 1}};
    e.system.Speed = 0;
    e.system.Lifetime = 5;
    // The particle has to be born before the emitter moves; born after, it would sit at z = 20 in
    // both spaces.
    e.world.tick(kDt);
    e.object.transform().setPosition({0, 0, 20});
    e.world.tick(kDt);
    const Vec3 at = e.system.worldPosition(e.system.particles()[0]);
    EXPECT_NEAR(at.z, space == ParticleSpace::World ? 0 : 20, 1e-4);
  }
}

// No world time is needed here: a hand-made particle at age 0.5 of 2 is a quarter through its
// life. Size goes from 1 to 0 and reads 0.75; red has lost a quarter and blue has gained one.
TEST(ParticleSystem, SizeAndColourChangeOverLife) {
  Emitter e;
  e.system.StartSize = 1;
  e.system.EndSize = 0;
  e.system.StartColor = {1, 0, 0, 1};
  e.system.EndColor = {0, 0, 1, 0};
  Particle p;
  p.lifetime = 2;
  p.age = 0.5f;
  EXPECT_FLOAT_EQ(e.system.sizeAt(p), 0.75f);
  const Color c = e.system.colourAt(p);
  EXPECT_FLOAT_EQ(c.r, 0.75f);
  EXPECT_FLOAT_EQ(c.b, 0.25f);
  EXPECT_FLOAT_EQ(c.a, 0.75f);
}

TEST(EffectTimer, DestroysItsObjectAfterTheAuthoredSeconds) {
  World world;
  GameObject& impact = world.createObject("Impact");
  impact.addComponent<EffectTimer>().Seconds = 5;
  // The object is gone by the end, so the test asks this handle and does not touch the reference
  // again.
  Ref<GameObject> handle(impact);
  run(world, 4.9);
  EXPECT_TRUE(handle.alive());
  // 294 frames and 9 more come to 5.05 s, just past the timer.
  run(world, 0.15);
  EXPECT_FALSE(handle.alive());
}

TEST(EffectTimer, AReleasedTrailStaysWhereItWasFadesAndDiesOnItsTimer) {
  World world;
  GameObject& projectile = world.createObject("Projectile");
  GameObject& trail = world.createObject("Trail", &projectile);
  auto& smoke = trail.addComponent<ParticleSystem>();
  smoke.Rate = 30;
  smoke.Lifetime = 1;
  projectile.transform().setPosition({0, 0, 10});
  run(world, 1);
  ASSERT_GT(smoke.particleCount(), 0u);
  Ref<GameObject> trailRef(trail);

  // The release must come before the projectile is destroyed, while the trail is still its child;
  // it detaches the trail, stops its emission and starts the 2 s timer.
  releaseEffect(trail, 2);
  world.destroy(projectile);  // the projectile goes at once; its trail must not
  world.tick(kDt);
  ASSERT_TRUE(trailRef.alive());
  EXPECT_EQ(trail.parent(), nullptr);
  EXPECT_NEAR(trail.transform().position().z, 10, 1e-4) << "kept its place in the world";
  EXPECT_FALSE(smoke.Emitting);
  run(world, 1.1);
  EXPECT_EQ(smoke.particleCount(), 0u) << "the live particles fade out, none are added";
  // Since the release 1 + 66 + 48 frames have passed, about 1.92 s, so the trail still stands; the
  // next 9 take it to about 2.07 s.
  run(world, 0.8);
  EXPECT_TRUE(trailRef.alive());
  run(world, 0.15);
  EXPECT_FALSE(trailRef.alive()) << "2 s after release";
}

}  // namespace
}  // namespace lr
