/*
 * Implements sources, the global listener and the system that keeps the list of sounding voices. A
 * source hands its clip to the current system, which makes room if needed, tells the backend and
 * adds a voice; endOfFrame then counts each voice down and stops it when its time is used up.
 * Listener pause and volume live in process-wide state, and each system keeps the values it last
 * applied so that it forwards only changes. Voices point back at their sources without owning
 * them, so a source must be silenced before it is destroyed. World and backend must outlive the
 * system, whose destructor uses both.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/component_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace lr {

namespace {

struct ListenerState {
  bool paused = false;
  float volume = 1;
};
ListenerState& listener() {
  static ListenerState s;
  return s;
}

// Returned by reference so that the system's constructor and destructor can replace the pointer.
AudioSystem*& currentSystem() {
  static AudioSystem* s = nullptr;
  return s;
}

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

// ---- AudioSource -----------------------------------------------------------------------------

AudioSource::~AudioSource() {
  // The voices hold a plain pointer to this source and endOfFrame reads through it, so they have
  // to go first.
  if (AudioSystem* s = AudioSystem::current()) s->stopSource(*this);
}

std::shared_ptr<const AudioClip> AudioSource::clip() const { return AudioClip::get(Clip); }

float AudioSource::volume() const { return clamp01(finiteOr(Volume, 1)); }
// The finite check comes first because std::clamp passes NaN through. A pitch of 0 is allowed and
// freezes the countdown, so such a voice does not end by itself.
float AudioSource::pitch() const { return std::clamp(finiteOr(Pitch, 1), 0.0f, 3.0f); }
int AudioSource::priority() const { return std::clamp(Priority, 0, 256); }

void AudioSource::setVolume(float v) {
  Volume = v;
  if (AudioSystem* s = AudioSystem::current()) s->sourceChanged(*this);
}

void AudioSource::setPitch(float p) {
  Pitch = p;
  if (AudioSystem* s = AudioSystem::current()) s->sourceChanged(*this);
}

VoiceParams AudioSource::params(float volumeScale) const {
  VoiceParams p;
  // The three factors multiply: source 0.8, scale 0.5 and listener 0.5 give 0.2.
  p.volume = clamp01(volume() * clamp01(finiteOr(volumeScale, 1)) * AudioListener::volume());
  p.pitch = pitch();
  p.loop = Loop;
  p.priority = priority();
  p.spatialBlend = clamp01(finiteOr(SpatialBlend, 0));
  p.position = transform().position();
  return p;
}

void AudioSource::play() {
  AudioSystem* s = AudioSystem::current();
  if (!s) return;
  // The old voice stops before the clip is looked up, so playing with no clip leaves the main
  // voice silent. The id may belong to a voice that has already ended; stopVoice ignores ids it
  // does not find.
  if (mainVoice_) s->stopVoice(mainVoice_);
  mainVoice_ = 0;
  auto c = clip();
  if (!c) {
    Log::warning("AudioSource on " + gameObject().path() + ": no clip to play");
    return;
  }
  mainVoice_ = s->start(*this, std::move(c), 1, false);
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> c, float volumeScale) {
  AudioSystem* s = AudioSystem::current();
  if (!s) return;
  if (!c) {
    Log::warning("AudioSource on " + gameObject().path() + ": playOneShot without a clip");
    return;
  }
  s->start(*this, std::move(c), volumeScale, true);
}

void AudioSource::playOneShot(std::string_view clipSpec, float volumeScale) {
  playOneShot(AudioClip::get(clipSpec), volumeScale);
}

void AudioSource::stop() {
  if (AudioSystem* s = AudioSystem::current()) s->stopSource(*this);
  mainVoice_ = 0;
}

bool AudioSource::isPlaying() const {
  AudioSystem* s = AudioSystem::current();
  return s && s->sourcePlaying(*this);
}

void AudioSource::onEnable() {
  // Testing for an empty Clip here avoids the warning play would log for a source that has none.
  if (PlayOnAwake && !Clip.empty()) play();
}

void AudioSource::onDisable() { stop(); }

// ---- AudioListener ---------------------------------------------------------------------------

void AudioListener::setPause(bool paused) {
  listener().paused = paused;
  if (AudioSystem* s = AudioSystem::current()) s->applyListener();
}
bool AudioListener::pause() { return listener().paused; }

void AudioListener::setVolume(float volume) {
  listener().volume = clamp01(finiteOr(volume, 1));
  if (AudioSystem* s = AudioSystem::current()) s->applyListener();
}
float AudioListener::volume() { return listener().volume; }

// ---- AudioSystem -----------------------------------------------------------------------------

AudioSystem::AudioSystem(World& world, AudioBackend& backend, int maxVoices)
    : world_(&world),
      backend_(&backend),
      maxVoices_(std::max(1, maxVoices)),
      previous_(currentSystem()) {
  currentSystem() = this;
  world.addSystem(this);
  paused_ = AudioListener::pause();
  listenerVolume_ = AudioListener::volume();
  // The backend is told only about a pause; unpaused is taken as its starting state.
  if (paused_) backend_->setPaused(true);
}

AudioSystem::~AudioSystem() {
  for (const Voice& v : voices_) backend_->stop(v.id);
  voices_.clear();
  world_->removeSystem(this);
  if (currentSystem() == this) currentSystem() = previous_;
}

AudioSystem* AudioSystem::current() { return currentSystem(); }

uint64_t AudioSystem::start(AudioSource& source, std::shared_ptr<const AudioClip> clip,
                            float volumeScale, bool oneShot) {
  const int priority = source.priority();
  if (static_cast<int>(voices_.size()) >= maxVoices_) {
    // The least important voice gives way, the newest of equals first; a newcomer that is
    // less important than all of them is not heard.
    auto victim = voices_.end();
    for (auto it = voices_.begin(); it != voices_.end(); ++it)
      if (victim == voices_.end() || it->priority >= victim->priority) victim = it;
    // The list cannot be empty here, since maxVoices_ is at least 1, so victim is valid. Equal
    // priority also refuses the newcomer: with voices at 128, 200 and 200, a new 128 replaces the
    // last 200, while a new 200 gets 0.
    if (victim->priority <= priority) return 0;
    backend_->stop(victim->id);
    voices_.erase(victim);
  }
  const uint64_t id = nextVoice_++;
  backend_->start(id, *clip, source.params(volumeScale));
  const double length = clip->length();
  // The scale is kept so that later updates can recompute this voice's volume. The priority is the
  // one at start; changing the source's Priority later does not alter which voice gives way.
  voices_.push_back(Voice{id, &source, std::move(clip), volumeScale, oneShot, length, priority});
  return id;
}

void AudioSystem::stopVoice(uint64_t voice) {
  auto it =
      std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
  if (it == voices_.end()) return;
  backend_->stop(it->id);
  voices_.erase(it);
}

void AudioSystem::stopSource(const AudioSource& source) {
  std::erase_if(voices_, [&](const Voice& v) {
    if (v.source != &source) return false;
    backend_->stop(v.id);
    return true;
  });
}

bool AudioSystem::sourcePlaying(const AudioSource& source) const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [&](const Voice& v) { return v.source == &source; });
}

bool AudioSystem::voiceAlive(uint64_t voice) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
}

void AudioSystem::sourceChanged(const AudioSource& source) {
  // One-shots are updated as well, each with its own scale.
  for (Voice& v : voices_)
    if (v.source == &source) backend_->update(v.id, source.params(v.volumeScale));
}

void AudioSystem::applyListener() {
  const bool paused = AudioListener::pause();
  if (paused != paused_) {
    paused_ = paused;
    backend_->setPaused(paused);
  }
  const float volume = AudioListener::volume();
  if (volume != listenerVolume_) {
    listenerVolume_ = volume;
    for (Voice& v : voices_) backend_->update(v.id, v.source->params(v.volumeScale));
  }
}

void AudioSystem::endOfFrame() {
  // Runs before the pause test so that a resume takes effect this frame. It also brings in
  // listener changes made while another system was the current one.
  applyListener();
  if (paused_) return;
  const double dt = world_->time().unscaledDeltaTime;
  std::erase_if(voices_, [&](Voice& v) {
    // At pitch 2 a 0.1 s frame uses up 0.2 s of clip, so a 1 s clip ends after half a second.
    v.remaining -= dt * v.source->pitch();
    if (v.remaining > 0) return false;
    const double length = v.clip->length();
    if (!v.oneShot && v.source->Loop && length > 0) {
      // Carries the overshoot into the next pass, even across several loops: with a 1 s clip,
      // -0.25 becomes 0.75 and -2.5 becomes 0.5.
      v.remaining = std::fmod(v.remaining, length) + length;
      return false;
    }
    if (!v.oneShot && v.source->Loop) return false;  // an empty looping clip sounds forever
    backend_->stop(v.id);
    return true;
  });
}

void AudioSystem::sceneUnloading(Scene& scene) {
  std::erase_if(voices_, [&](const Voice& v) {
    // Voices from sources in other scenes play on.
    if (v.source->gameObject().scene() != &scene) return false;
    backend_->stop(v.id);
    return true;
  });
}

void registerAudioComponents(ComponentRegistry& registry) { registry.add<AudioSource>(); }

}  // namespace lr
