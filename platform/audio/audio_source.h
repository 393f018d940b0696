#pragma once
// Audio sources and the global listener. A source has a main voice (play) and any number of
// one-shot voices (playOneShot); stop silences them all. Playback time is the model's: a voice
// ends after the clip's length divided by its pitch, counted in real time while the listener
// is not paused, so isPlaying is exact in headless runs.
//
// playOnAwake: the source plays its clip whenever it becomes active and enabled (showing a
// hidden sound object replays it); disabling it stops it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine/component.h"
#include "platform/engine/world.h"

namespace lr {

class AudioSystem;

class AudioSource : public Component {
  LR_COMPONENT(AudioSource)
  std::string Clip;  // see AudioClip::get
  float Volume = 1;  // 0..1
  float Pitch = 1;   // 0..3
  bool Loop = false;
  int Priority = 128;  // 0 most important .. 256 least
  bool PlayOnAwake = true;
  float SpatialBlend = 0;  // 0: 2D, 1: fully 3D

  static void describe(TypeBuilder<AudioSource>& t) {
    t.field("Clip", &AudioSource::Clip);
    t.field("Volume", &AudioSource::Volume);
    t.field("Pitch", &AudioSource::Pitch);
    t.field("Loop", &AudioSource::Loop);
    t.field("Priority", &AudioSource::Priority);
    t.field("PlayOnAwake", &AudioSource::PlayOnAwake);
    t.field("SpatialBlend", &AudioSource::SpatialBlend);
    t.method("Play", &AudioSource::play);
    t.method("Stop", &AudioSource::stop);
  }

  ~AudioSource() override;

  // The clip `Clip` names (cached), or nullptr.
  std::shared_ptr<const AudioClip> clip() const;
  void setClip(std::string spec) { Clip = std::move(spec); }

  // Restarts the main voice with the clip. No clip: a warning line, nothing plays.
  void play();
  void playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
  void playOneShot(std::string_view clipSpec, float volumeScale = 1);
  void stop();
  // Whether the main voice or a one-shot voice still sounds (a paused listener keeps them).
  bool isPlaying() const;

  // Clamped views of the authored values.
  float volume() const;
  float pitch() const;
  int priority() const;
  void setVolume(float v);
  void setPitch(float p);

  void onEnable() override;
  void onDisable() override;

 private:
  friend class AudioSystem;
  VoiceParams params(float volumeScale) const;
  uint64_t mainVoice_ = 0;
};

// The listener's global pause and volume, process-wide like the device's output.
class AudioListener {
 public:
  static void setPause(bool paused);
  static bool pause();
  static void setVolume(float volume);
  static float volume();
};

// Advances voices (in real time, at the end of each frame), enforces the voice limit by
// priority and talks to the backend. One per world; sources reach the live one.
class AudioSystem final : public System {
 public:
  AudioSystem(World& world, AudioBackend& backend, int maxVoices = 32);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  static AudioSystem* current();
  AudioBackend& backend() { return *backend_; }
  int maxVoices() const { return maxVoices_; }
  size_t voiceCount() const { return voices_.size(); }

  void endOfFrame() override;
  void sceneUnloading(Scene& scene) override;

  // ---- used by sources and the listener ----
  // 0 when the voice was refused (no clip, or the limit is reached by more important voices).
  uint64_t start(AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale,
                 bool oneShot);
  void stopVoice(uint64_t voice);
  void stopSource(const AudioSource& source);
  bool sourcePlaying(const AudioSource& source) const;
  bool voiceAlive(uint64_t voice) const;
  void sourceChanged(const AudioSource& source);
  void applyListener();

 private:
  struct Voice {
    uint64_t id;
    const AudioSource* source;
    std::shared_ptr<const AudioClip> clip;
    float volumeScale;
    bool oneShot;
    double remaining;  // seconds of clip left at pitch 1
    int priority;
  };
  World* world_;
  AudioBackend* backend_;
  int maxVoices_;
  std::vector<Voice> voices_;
  uint64_t nextVoice_ = 1;
  bool paused_ = false;
  float listenerVolume_ = 1;
  AudioSystem* previous_;
};

void registerAudioComponents(class ComponentRegistry& registry);

}  // namespace lr
