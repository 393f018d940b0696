#include "platform/audio/audio_backend.h"

#include <algorithm>

#include "platform/audio/audio_clip.h"

namespace lr {

void RecordingAudioBackend::start(uint64_t voice, const AudioClip& clip,
                                  const VoiceParams& params) {
  events_.push_back({AudioEvent::Kind::Start, voice, clip.name(), params});
}
void RecordingAudioBackend::update(uint64_t voice, const VoiceParams& params) {
  events_.push_back({AudioEvent::Kind::Update, voice, {}, params});
}
void RecordingAudioBackend::stop(uint64_t voice) {
  events_.push_back({AudioEvent::Kind::Stop, voice, {}, {}});
}
void RecordingAudioBackend::setPaused(bool paused) {
  paused_ = paused;
  events_.push_back({paused ? AudioEvent::Kind::Pause : AudioEvent::Kind::Resume, 0, {}, {}});
}

int RecordingAudioBackend::startsOf(const std::string& clipName) const {
  return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const AudioEvent& e) {
    return e.kind == AudioEvent::Kind::Start && e.clip == clipName;
  }));
}

std::vector<uint64_t> RecordingAudioBackend::liveVoices() const {
  std::vector<uint64_t> live;
  for (const AudioEvent& e : events_) {
    if (e.kind == AudioEvent::Kind::Start) live.push_back(e.voice);
    if (e.kind == AudioEvent::Kind::Stop) std::erase(live, e.voice);
  }
  return live;
}

}  // namespace lr
