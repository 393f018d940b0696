/*
 * Keeps a bounded log of the calls it receives, plus two tallies beside it: starts per clip name
 * and the voices still live. Each call updates its tally or flag and then goes through record.
 */
#include "platform/audio/audio_backend.h"

#include <algorithm>

#include "platform/audio/audio_clip.h"

namespace lr {

void RecordingAudioBackend::record(AudioEvent event) {
  events_.push_back(std::move(event));
  // One push adds one event, so one pop restores the limit. Start counts and live voices are
  // unaffected by dropped events.
  if (events_.size() > kMaxEvents) events_.pop_front();
}

void RecordingAudioBackend::start(uint64_t voice, const AudioClip& clip,
                                  const VoiceParams& params) {
  ++starts_[clip.name()];
  live_.push_back(voice);
  record({AudioEvent::Kind::Start, voice, clip.name(), params});
}
void RecordingAudioBackend::update(uint64_t voice, const VoiceParams& params) {
  record({AudioEvent::Kind::Update, voice, {}, params});
}
void RecordingAudioBackend::stop(uint64_t voice) {
  std::erase(live_, voice);
  record({AudioEvent::Kind::Stop, voice, {}, {}});
}
void RecordingAudioBackend::setPaused(bool paused) {
  paused_ = paused;
  record({paused ? AudioEvent::Kind::Pause : AudioEvent::Kind::Resume, 0, {}, {}});
}

void RecordingAudioBackend::clear() {
  events_.clear();
  starts_.clear();
}

int RecordingAudioBackend::startsOf(const std::string& clipName) const {
  auto it = starts_.find(clipName);
  return it == starts_.end() ? 0 : it->second;
}

}  // namespace lr
