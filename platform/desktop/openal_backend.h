#pragma once
// The audio model's voices played through OpenAL Soft: one AL source per voice, one AL buffer
// per clip (uploaded once). Without an output device every call is accepted and nothing is
// heard; that is said once in the log.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/audio/audio_backend.h"

namespace lr::desktop {

class OpenALBackend final : public AudioBackend {
 public:
  // `deviceName` empty: the default output device.
  explicit OpenALBackend(const std::string& deviceName = {});
  ~OpenALBackend() override;
  OpenALBackend(const OpenALBackend&) = delete;
  OpenALBackend& operator=(const OpenALBackend&) = delete;

  bool hasDevice() const { return context_ != nullptr; }

  void start(uint64_t voice, const AudioClip& clip, const VoiceParams& params) override;
  void update(uint64_t voice, const VoiceParams& params) override;
  void stop(uint64_t voice) override;
  void setPaused(bool paused) override;
  // Where 3D voices are heard from (the main camera).
  void setListener(Vec3 position, Vec3 forward, Vec3 up);

  // ---- for tests ----
  // AL_PLAYING, AL_PAUSED, AL_STOPPED, AL_INITIAL; 0 for an unknown voice or no device.
  int sourceState(uint64_t voice) const;
  float sourceGain(uint64_t voice) const;
  float sourcePitch(uint64_t voice) const;
  bool sourceLooping(uint64_t voice) const;
  size_t liveSources() const { return sources_.size(); }
  size_t cachedBuffers() const { return buffers_.size(); }

 private:
  void apply(unsigned source, const VoiceParams& params);
  unsigned bufferFor(const AudioClip& clip);

  void* device_ = nullptr;
  void* context_ = nullptr;
  bool paused_ = false;
  std::map<uint64_t, unsigned> sources_;
  // By clip name and shape: names are the clip specs, unique per sound.
  std::map<std::tuple<std::string, int, int, size_t>, unsigned> buffers_;
};

}  // namespace lr::desktop
