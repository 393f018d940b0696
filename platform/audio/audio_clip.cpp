/*
 * Turns a clip string into 16-bit samples, either decoded from WAV bytes or generated as a sine
 * tone, and keeps the result for later requests. A lookup tries the cache first and on a miss
 * calls make, which picks tone synthesis or a resource read followed by parseWav. Failures in make
 * are logged and replaced by an empty clip, so a non-empty string gives a usable pointer. The
 * cache is one map for the process, and a clip dropped from it lives on while someone still holds
 * it.
 */
#include "platform/audio/audio_clip.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/engine/file_io.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/resources.h"

namespace lr {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      samples_(std::move(samples)) {}

float AudioClip::length() const {
  return sampleRate_ > 0 ? static_cast<float>(frameCount()) / static_cast<float>(sampleRate_)
                         : 0.0f;
}

namespace {

uint32_t le32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  // The top byte is widened to unsigned first; shifted as an int, a value of 0x80 or more would
  // reach the sign bit.
  return u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<uint32_t>(u[3]) << 24);
}
uint16_t le16(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<uint16_t>(u[0] | (u[1] << 8));
}

std::optional<AudioClip> fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return std::nullopt;
}

}  // namespace

std::optional<AudioClip> AudioClip::parseWav(std::string_view bytes, std::string name,
                                             std::string* error) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
    return fail(error, name + ": not a WAV file");
  int format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  bool haveFormat = false;
  std::string_view data;
  bool haveData = false;
  size_t pos = 12;
  // Chunks may come in any order; unknown ones are skipped. Sizes are checked against what is
  // left so a truncated or lying header cannot read past the end.
  while (pos + 8 <= bytes.size()) {
    const std::string_view id = bytes.substr(pos, 4);
    const uint32_t size = le32(bytes.data() + pos + 4);
    pos += 8;
    const size_t avail = bytes.size() - pos;
    // A data chunk cut short still yields the bytes that are present, because the claimed size is
    // limited to what is left.
    const size_t len = std::min<size_t>(size, avail);
    if (id == "fmt ") {
      if (len < 16) return fail(error, name + ": format chunk too short");
      const char* f = bytes.data() + pos;
      format = le16(f);
      channels = le16(f + 2);
      rate = le32(f + 4);
      bits = le16(f + 14);
      haveFormat = true;
    } else if (id == "data") {
      data = bytes.substr(pos, len);
      haveData = true;
    }
    if (size > avail) break;
    // A chunk of 5 bytes advances by 6. If the pad byte is absent at the end, pos lands one past
    // the end and the loop stops.
    pos += size + (size & 1);  // chunks are padded to even sizes
  }
  if (!haveFormat || !haveData) return fail(error, name + ": missing format or data chunk");
  if (format != 1) return fail(error, name + ": only PCM WAV is supported");
  if (channels < 1 || channels > 2) return fail(error, name + ": 1 or 2 channels expected");
  if (bits != 8 && bits != 16) return fail(error, name + ": 8 or 16 bits per sample expected");
  if (rate < 1000 || rate > 192000) return fail(error, name + ": implausible sample rate");
  std::vector<int16_t> samples;
  // The checks above leave 1, 2 or 4 bytes per frame, so the division is defined. An incomplete
  // last frame is dropped: 10 bytes of 16-bit stereo give 2 frames.
  const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
  const size_t frames = data.size() / frameBytes;
  samples.reserve(frames * channels);
  if (bits == 16) {
    for (size_t i = 0; i < frames * channels; ++i)
      samples.push_back(static_cast<int16_t>(le16(data.data() + 2 * i)));
  } else {
    for (size_t i = 0; i < frames * channels; ++i) {
      const int u = static_cast<unsigned char>(data[i]);
      // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
      // 32512.
      samples.push_back(static_cast<int16_t>((u - 128) * 256));
    }
  }
  return AudioClip(std::move(name), static_cast<int>(rate), channels, std::move(samples));
}

AudioClip AudioClip::tone(std::string name, float frequency, float duration, int sampleRate) {
  const size_t frames =
      duration > 0 && std::isfinite(duration) ? static_cast<size_t>(duration * sampleRate) : 0;
  std::vector<int16_t> samples(frames);
  // The fade is 5 ms but at most a quarter of the tone. At 22050 Hz, 0.05 s gives 1102 frames and
  // a fade of 110. Under 4 frames it is 0, and the loop then skips the division by it.
  const size_t fade = std::min<size_t>(frames / 4, static_cast<size_t>(sampleRate / 200));
  for (size_t i = 0; i < frames; ++i) {
    float env = 1;
    if (fade > 0) {
      if (i < fade) env = static_cast<float>(i) / fade;
      if (frames - 1 - i < fade) env = static_cast<float>(frames - 1 - i) / fade;
    }
    const float s = std::sin(2 * kPi * frequency * static_cast<float>(i) / sampleRate);
    samples[i] = static_cast<int16_t>(s * env * 0.5f * 32767);
  }
  return AudioClip(std::move(name), sampleRate, 1, std::move(samples));
}

namespace {

std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& cache() {
  static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> c;
  return c;
}

bool parseFloat(std::string_view s, float& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole text must be a number, so "5s" fails, and "inf", which from_chars accepts, is
  // refused by the finite check.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

std::shared_ptr<const AudioClip> silent(std::string name) {
  return std::make_shared<const AudioClip>(std::move(name), 22050, 1, std::vector<int16_t>{});
}

std::shared_ptr<const AudioClip> make(std::string_view spec) {
  const std::string name(spec);
  if (spec.starts_with("tone:")) {
    const std::string_view rest = spec.substr(5);
    const size_t colon = rest.find(':');
    float hz = 0, seconds = 0;
    if (colon == std::string_view::npos || !parseFloat(rest.substr(0, colon), hz) ||
        !parseFloat(rest.substr(colon + 1), seconds) || hz <= 0 || seconds <= 0 || seconds > 60) {
      Log::error("Audio clip " + name + ": a tone is written tone:<hertz>:<seconds>");
      return silent(name);
    }
    return std::make_shared<const AudioClip>(AudioClip::tone(name, hz, seconds));
  }
  std::string error;
  const std::optional<std::string> bytes = Resources().readText(spec, &error);
  if (!bytes) {
    Log::error("Audio clip " + name + " could not be read: " + error);
    return silent(name);
  }
  std::optional<AudioClip> clip = AudioClip::parseWav(*bytes, name, &error);
  if (!clip) {
    // The messages from parseWav already begin with the clip name, so it is not added here.
    Log::error("Audio clip " + error);
    return silent(name);
  }
  return std::make_shared<const AudioClip>(std::move(*clip));
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::get(std::string_view spec) {
  if (spec.empty()) return nullptr;
  auto& c = cache();
  if (auto it = c.find(spec); it != c.end()) return it->second;
  auto clip = make(spec);
  c.emplace(std::string(spec), clip);
  return clip;
}

void AudioClip::clearCache() { cache().clear(); }

}  // namespace lr
