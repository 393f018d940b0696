#pragma once
// Sound clips: 16-bit PCM samples, read from WAV files under assets/ or generated as short
// tones for content that has no recording. Clips are shared and immutable once made.
//
// A clip is named in scene data by one string:
//   "audio/click.wav"   a WAV file under assets/ (PCM, 8 or 16 bit, 1 or 2 channels)
//   "tone:880:0.05"     a sine tone of 880 Hz lasting 0.05 s

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  // Interleaved frames.
  const std::vector<int16_t>& samples() const { return samples_; }
  size_t frameCount() const { return channels_ > 0 ? samples_.size() / channels_ : 0; }
  // Seconds at pitch 1.
  float length() const;

  // Decodes a RIFF/WAVE image; nullopt and `*error` for anything else.
  static std::optional<AudioClip> parseWav(std::string_view bytes, std::string name,
                                           std::string* error = nullptr);
  // A sine tone with short fades at both ends (no clicks).
  static AudioClip tone(std::string name, float frequency, float duration, int sampleRate = 22050);

  // The clip a scene string names (see above), loaded once and cached. An empty string is no
  // clip (nullptr). A file that is missing or unreadable is an error line and gives a silent
  // clip of that name, so a source keeps working.
  static std::shared_ptr<const AudioClip> get(std::string_view spec);
  // Forgets cached clips (tests, and after assets change).
  static void clearCache();

 private:
  std::string name_;
  int sampleRate_;
  int channels_;
  std::vector<int16_t> samples_;
};

}  // namespace lr
