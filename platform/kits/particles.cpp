/*
 * Simulates particle emitters on game time and times out the objects that carry them. Each
 * update() first ages, moves and removes live particles, then emits new ones from bursts and the
 * steady rate, so a new particle first moves a frame later. All emission goes through spawnOne(),
 * which enforces the cap. releaseEffect() ties the two components together: it stops the emitters
 * and leaves the object to its timer.
 */
#include "platform/kits/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/world.h"

namespace lr {

const EnumDesc& describeEnum(ParticleSpace*) {
  static const EnumDesc d{"ParticleSpace", {{"World", 0}, {"Local", 1}}};
  return d;
}

namespace {

constexpr float kGravity = 9.81f;

Color mixColour(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// A unit direction within `spreadDegrees` of +z, spread evenly over the cone's solid angle.
Vec3 coneDirection(float spreadDegrees) {
  const float spread = std::clamp(spreadDegrees, 0.0f, 180.0f) * kDeg2Rad;
  const float cosMin = std::cos(spread);
  // Equal steps in z cover equal areas of a sphere, which makes the spread even. At 180 degrees
  // cosMin is -1 and z covers the whole sphere; at 0 z is 1.
  const float z = 1 - Random::value() * (1 - cosMin);
  const float r = std::sqrt(std::max(0.0f, 1 - z * z));
  const float a = Random::value() * 2 * kPi;
  return {r * std::cos(a), r * std::sin(a), z};
}

}  // namespace

void ParticleSystem::play() {
  Emitting = true;
  cycleTime_ = 0;
  rateCarry_ = 0;
  nextBurst_ = 0;
}

void ParticleSystem::stop() { Emitting = false; }

void ParticleSystem::emit(int count) {
  for (int i = 0; i < count; ++i) spawnOne();
}

void ParticleSystem::spawnOne() {
  // A negative MaxParticles becomes 0 here; cast directly to size_t it would be a huge cap.
  const size_t cap = static_cast<size_t>(std::max(0, MaxParticles));
  if (particles_.size() >= cap) {
    ++dropped_;
    return;
  }
  if (particles_.capacity() < cap) particles_.reserve(cap);
  Particle p;
  const Vec3 dir = coneDirection(Spread) * Speed;
  if (Space == ParticleSpace::World) {
    const Transform& t = transform();
    p.position = t.position();
    p.velocity = t.rotation() * dir;
  } else {
    p.velocity = dir;
  }
  const float jitter = LifetimeJitter > 0 ? Random::range(-LifetimeJitter, LifetimeJitter) : 0;
  // Jitter larger than Lifetime could give a negative life, so a small positive floor applies.
  p.lifetime = std::max(1e-3f, Lifetime + jitter);
  particles_.push_back(p);
  ++emitted_;
}

void ParticleSystem::update() {
  const float dt = world().time().deltaTime;
  if (dt <= 0) return;

  // Age and move the live ones; the dead leave by swap-and-pop (order does not matter).
  const Vec3 gravity{0, -kGravity * Gravity, 0};
  // Floored at 0 because a large Drag * dt would otherwise reverse the velocity.
  const float keep = Drag > 0 ? std::max(0.0f, 1 - Drag * dt) : 1.0f;
  // Gravity pulls down in the world; in local space that is the emitter's own "down".
  const Vec3 pull = Space == ParticleSpace::World
                        ? gravity
                        : transform().rotation().normalized().inverse() * gravity;
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle takes this slot and has not been updated yet, so the loop continues
      // without advancing i.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity = (p.velocity + pull * dt) * keep;
    p.position = p.position + p.velocity * dt;
    ++i;
  }

  if (!Emitting) return;
  const double before = cycleTime_;
  cycleTime_ += dt;
  const bool ends = Duration > 0;
  const double cycleEnd = ends ? std::min<double>(cycleTime_, Duration) : cycleTime_;
  // Bursts whose time falls in this frame, in time order.
  std::vector<ParticleBurst> bursts = Bursts;
  // Sorts a copy so Bursts keeps its authored order; nextBurst_ indexes the sorted order.
  std::sort(bursts.begin(), bursts.end(),
            [](const ParticleBurst& a, const ParticleBurst& b) { return a.Time < b.Time; });
  while (nextBurst_ < bursts.size() && bursts[nextBurst_].Time <= cycleEnd) {
    emit(std::max(0, bursts[nextBurst_].Count));
    ++nextBurst_;
  }
  // The steady rate, carrying fractions over frames so 10 a second at 60 fps is exactly 10.
  rateCarry_ += std::max(0.0f, Rate) * (cycleEnd - std::min(before, cycleEnd));
  // At a Rate of 30 and a dt of 0.05 each frame adds 1.5: the first emits 1 and carries 0.5, the
  // second emits 2.
  const int due = static_cast<int>(std::floor(rateCarry_));
  rateCarry_ -= due;
  emit(due);
  if (ends && cycleTime_ >= Duration) {
    if (Looping) {
      cycleTime_ = 0;
      nextBurst_ = 0;
    } else {
      // Restart with play(). Setting Emitting alone leaves cycleTime_ past Duration, so the steady
      // rate adds nothing and emission ends again.
      Emitting = false;
    }
  }
}

Vec3 ParticleSystem::worldPosition(const Particle& p) const {
  return Space == ParticleSpace::World ? p.position : transform().transformPoint(p.position);
}

float ParticleSystem::sizeAt(const Particle& p) const {
  return StartSize + (EndSize - StartSize) * std::clamp(p.life(), 0.0f, 1.0f);
}

Color ParticleSystem::colourAt(const Particle& p) const {
  return mixColour(StartColor, EndColor, std::clamp(p.life(), 0.0f, 1.0f));
}

void EffectTimer::update() {
  Elapsed += world().time().deltaTime;
  if (Elapsed >= Seconds) world().destroy(gameObject());
}

void EffectTimer::restart(float seconds) {
  Seconds = seconds;
  Elapsed = 0;
}

void releaseEffect(GameObject& effect, float seconds) {
  // Detach before the carrier is destroyed, or the effect would go with it.
  effect.setParent(nullptr, true);
  for (ParticleSystem* p : effect.getComponentsInChildren<ParticleSystem>(true)) p->stop();
  // Reuses an existing timer, since a second one would leave the first to destroy the effect on
  // its own schedule.
  EffectTimer* timer = effect.getComponent<EffectTimer>();
  if (!timer) timer = &effect.addComponent<EffectTimer>();
  timer->restart(seconds);
}

}  // namespace lr
