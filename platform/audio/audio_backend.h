#pragma once
// Where voices are heard. The audio system tells the backend when a voice starts, changes or
// stops and when the listener pauses; the backend only renders. The recording backend keeps
// every call for tests and headless runs.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace lr {

class AudioClip;

struct VoiceParams {
  float volume = 1;  // 0..1, source volume times listener volume
  float pitch = 1;
  bool loop = false;
  int priority = 128;  // 0 most important .. 256 least
  float spatialBlend = 0;
  Vec3 position;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void start(uint64_t voice, const AudioClip& clip, const VoiceParams& params) = 0;
  virtual void update(uint64_t voice, const VoiceParams& params) = 0;
  virtual void stop(uint64_t voice) = 0;
  virtual void setPaused(bool paused) = 0;
};

struct AudioEvent {
  enum class Kind { Start, Update, Stop, Pause, Resume };
  Kind kind;
  uint64_t voice = 0;
  std::string clip;  // Start only
  VoiceParams params;
};

class RecordingAudioBackend final : public AudioBackend {
 public:
  void start(uint64_t voice, const AudioClip& clip, const VoiceParams& params) override;
  void update(uint64_t voice, const VoiceParams& params) override;
  void stop(uint64_t voice) override;
  void setPaused(bool paused) override;

  const std::vector<AudioEvent>& events() const { return events_; }
  void clear() { events_.clear(); }
  // Voices started with this clip name.
  int startsOf(const std::string& clipName) const;
  // Voices started and not yet stopped.
  std::vector<uint64_t> liveVoices() const;
  bool paused() const { return paused_; }

 private:
  std::vector<AudioEvent> events_;
  bool paused_ = false;
};

}  // namespace lr
