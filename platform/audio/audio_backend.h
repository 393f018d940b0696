#pragma once
// Where voices are heard. The audio system tells the backend when a voice starts, changes or
// stops and when the listener pauses; the backend only renders. The recording backend keeps
// the recent calls for tests and headless runs.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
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

  // A long headless run must not grow without end: the oldest events go past this many.
  static constexpr size_t kMaxEvents = 10'000;

  // The most recent calls, oldest first.
  const std::deque<AudioEvent>& events() const { return events_; }
  // Forgets the events and the start counts; live voices stay live.
  void clear();
  // Voices started with this clip name (since the last clear).
  int startsOf(const std::string& clipName) const;
  // Voices started and not yet stopped, in start order.
  const std::vector<uint64_t>& liveVoices() const { return live_; }
  bool paused() const { return paused_; }

 private:
  void record(AudioEvent event);
  std::deque<AudioEvent> events_;
  std::unordered_map<std::string, int> starts_;
  std::vector<uint64_t> live_;
  bool paused_ = false;
};

}  // namespace lr
