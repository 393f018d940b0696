#pragma once
// Particle effects: emitters simulated every frame on game time (headless too, so tests count
// and place particles), drawn by the desktop as camera-facing quads, one draw per system.
// Effect presets (projectile, muzzle flash, impact, trail, explosion, blood) are templates in
// assets/templates; an effect dies by its EffectTimer, or is released from what carried it.
//
//   "components": [{"type": "ParticleSystem", "fields": {"Rate": 0, "Bursts": [{"Count": 40}],
//                   "Lifetime": 0.8, "Speed": 6, "Spread": 180, "Gravity": 1}},
//                  {"type": "EffectTimer", "fields": {"Seconds": 5}}]

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace lr {

class GameObject;

// World: particles stay where they were emitted as the emitter moves on (smoke, trails).
// Local: they move with the emitter (a flame on a muzzle).
enum class ParticleSpace { World, Local };
const EnumDesc& describeEnum(ParticleSpace*);

struct ParticleBurst {
  LR_RECORD(ParticleBurst)
  float Time = 0;  // seconds after the emitter starts (in each cycle when looping)
  int Count = 10;

  static void describe(RecordBuilder<ParticleBurst>& r) {
    r.field("Time", &ParticleBurst::Time);
    r.field("Count", &ParticleBurst::Count);
  }
};

struct Particle {
  Vec3 position;  // in the system's space (world, or the emitter's local space)
  Vec3 velocity;
  float age = 0;
  float lifetime = 1;
  float life() const { return lifetime > 0 ? age / lifetime : 1; }  // 0 at birth, 1 at death
};

class ParticleSystem : public Component {
  LR_COMPONENT(ParticleSystem)
 public:
  bool Emitting = true;
  float Rate = 10;  // particles a second while emitting
  std::vector<ParticleBurst> Bursts;
  float Duration = 0;      // seconds of emission per cycle; 0: no end
  bool Looping = false;    // with a Duration: start over after it
  int MaxParticles = 200;  // the pool's hard cap: emission beyond it is dropped
  float Lifetime = 1;
  float LifetimeJitter = 0;  // each particle lives Lifetime +- up to this
  float Speed = 2;
  float Spread = 15;  // half-angle in degrees of the cone around the emitter's forward
  float StartSize = 0.3f;
  float EndSize = 0.1f;
  Color StartColor = Color::white();
  Color EndColor{1, 1, 1, 0};
  float Gravity = 0;  // times the world's 9.81 m/s2 downwards
  float Drag = 0;     // share of velocity lost a second
  ParticleSpace Space = ParticleSpace::World;
  bool Additive = false;  // glows (flashes, fire) rather than covers (smoke, blood)

  static void describe(TypeBuilder<ParticleSystem>& t) {
    t.field("Emitting", &ParticleSystem::Emitting);
    t.field("Rate", &ParticleSystem::Rate);
    t.field("Bursts", &ParticleSystem::Bursts);
    t.field("Duration", &ParticleSystem::Duration);
    t.field("Looping", &ParticleSystem::Looping);
    t.field("MaxParticles", &ParticleSystem::MaxParticles);
    t.field("Lifetime", &ParticleSystem::Lifetime);
    t.field("LifetimeJitter", &ParticleSystem::LifetimeJitter);
    t.field("Speed", &ParticleSystem::Speed);
    t.field("Spread", &ParticleSystem::Spread);
    t.field("StartSize", &ParticleSystem::StartSize);
    t.field("EndSize", &ParticleSystem::EndSize);
    t.field("StartColor", &ParticleSystem::StartColor);
    t.field("EndColor", &ParticleSystem::EndColor);
    t.field("Gravity", &ParticleSystem::Gravity);
    t.field("Drag", &ParticleSystem::Drag);
    t.field("Space", &ParticleSystem::Space);
    t.field("Additive", &ParticleSystem::Additive);
    t.method("Play", &ParticleSystem::play);
    t.method("Stop", &ParticleSystem::stop);
  }

  void update() override;

  // Starts a new cycle (bursts fire again); stop() ends emission and lets the live particles
  // finish their lives.
  void play();
  void stop();
  // Emits `count` particles now (within the cap).
  void emit(int count);

  const std::vector<Particle>& particles() const { return particles_; }
  size_t particleCount() const { return particles_.size(); }
  // A particle's position in the world, whatever the system's space.
  Vec3 worldPosition(const Particle& p) const;
  float sizeAt(const Particle& p) const;
  Color colourAt(const Particle& p) const;
  // Particles ever emitted, and those dropped at the cap.
  int emittedTotal() const { return emitted_; }
  int droppedTotal() const { return dropped_; }

 private:
  void spawnOne();

  std::vector<Particle> particles_;
  double cycleTime_ = 0;
  double rateCarry_ = 0;
  size_t nextBurst_ = 0;
  int emitted_ = 0, dropped_ = 0;
};

// Destroys its object a number of seconds of game time after it starts: an effect authored to
// clear itself away.
class EffectTimer : public Component {
  LR_COMPONENT(EffectTimer)
 public:
  float Seconds = 5;

  static void describe(TypeBuilder<EffectTimer>& t) {
    t.field("Seconds", &EffectTimer::Seconds);
    t.state("Elapsed", &EffectTimer::Elapsed);
  }

  void update() override;
  // Counts afresh from now.
  void restart(float seconds);

 private:
  float Elapsed = 0;
};

// Lets an effect go from what carries it (a projectile about to be destroyed): moves it to the
// scene's root where it is, stops its emitters so the live particles fade out, and destroys it
// `seconds` later.
void releaseEffect(GameObject& effect, float seconds);

}  // namespace lr
