/*
 * Builds WAV files in memory and checks what AudioClip::parseWav makes of them, then checks how
 * AudioClip::get turns names into clips. The helpers nest: put16 and put32 write numbers, chunk
 * frames a body, fmt fills a format chunk and wav wraps the chunks into a file. Clips fetched by
 * name share a cache that outlives a test, so those tests clear it first.
 */
#include "platform/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/engine/log.h"

namespace lr {
namespace {

// WAV numbers are little-endian, low byte first: 44100 is 0xAC44 and is written as 44 AC.
void put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xff));
  s.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& s, uint32_t v) {
  put16(s, static_cast<uint16_t>(v & 0xffff));
  put16(s, static_cast<uint16_t>(v >> 16));
}

// The size field leaves out the padding byte that keeps chunks on even offsets: "abc" records 3
// but takes 4 bytes after the 8-byte header.
std::string chunk(std::string_view id, std::string_view body) {
  std::string s(id);
  put32(s, static_cast<uint32_t>(body.size()));
  s += body;
  if (body.size() % 2) s.push_back('\0');
  return s;
}

std::string fmt(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
  std::string b;
  put16(b, format);
  put16(b, channels);
  put32(b, rate);
  // Bytes per second, then bytes per frame: 44100 Hz stereo at 16 bits gives 176400 and 4.
  put32(b, rate * channels * bits / 8);
  put16(b, static_cast<uint16_t>(channels * bits / 8));
  put16(b, bits);
  return chunk("fmt ", b);
}

std::string wav(const std::string& chunks) {
  std::string s = "RIFF";
  // The outer size counts the "WAVE" tag, hence the 4, but not "RIFF" or the size field itself.
  put32(s, static_cast<uint32_t>(chunks.size() + 4));
  return s + "WAVE" + chunks;
}

TEST(WavParser, Reads16BitStereoWithChunksInAnyOrder) {
  std::string samples;
  // The cast keeps the bit pattern, so -100 is stored as 0xFF9C.
  for (int16_t v : {100, -100, 32767, -32768}) put16(samples, static_cast<uint16_t>(v));
  // An odd-sized unknown chunk before the format checks the padding rule.
  const std::string bytes =
      wav(chunk("LIST", "abc") + fmt(1, 2, 44100, 16) + chunk("data", samples));
  std::string error;
  auto clip = AudioClip::parseWav(bytes, "a.wav", &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->sampleRate(), 44100);
  // A frame holds one sample per channel, so four stereo samples make two frames.
  EXPECT_EQ(clip->frameCount(), 2u);
  EXPECT_EQ(clip->samples(), (std::vector<int16_t>{100, -100, 32767, -32768}));
  EXPECT_FLOAT_EQ(clip->length(), 2.0f / 44100);
}

TEST(WavParser, Reads8BitMonoAsSigned16) {
  // 8-bit WAV samples are unsigned around 128, so each becomes (byte - 128) * 256. The explicit
  // length 3 keeps the zero byte, which would otherwise end the string.
  const std::string bytes = wav(fmt(1, 1, 8000, 8) + chunk("data", std::string("\x80\xff\x00", 3)));
  auto clip = AudioClip::parseWav(bytes, "b.wav");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples(), (std::vector<int16_t>{0, 127 * 256, -128 * 256}));
}

TEST(WavParser, RefusesWhatItCannotPlay) {
  const std::string data = chunk("data", "\1\2\3\4");
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"not RIFF", "RIFX" + wav(fmt(1, 1, 8000, 16) + data).substr(4)},
      {"empty", ""},
      {"no data chunk", wav(fmt(1, 1, 8000, 16))},
      {"no format chunk", wav(data)},
      {"compressed", wav(fmt(3, 1, 8000, 16) + data)},
      {"24-bit", wav(fmt(1, 1, 8000, 24) + data)},
      {"six channels", wav(fmt(1, 6, 8000, 16) + data)},
      {"zero rate", wav(fmt(1, 1, 0, 16) + data)},
      {"short format", wav(chunk("fmt ", "\1\0\1\0") + data)},
  };
  // A refusal must return no clip and also fill in the error text.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(AudioClip::parseWav(c.bytes, "x.wav", &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(WavParser, DataChunkLongerThanTheFileIsCutToWhatIsThere) {
  std::string bytes = wav(fmt(1, 1, 8000, 16));
  // Written by hand because chunk would record the true size. The header claims 1000000 bytes, but
  // only 4 follow, which gives two samples.
  bytes += "data";
  put32(bytes, 1000000);
  put16(bytes, 7);
  put16(bytes, 9);
  auto clip = AudioClip::parseWav(bytes, "t.wav");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples(), (std::vector<int16_t>{7, 9}));
}

TEST(ClipNames, TonesAreGeneratedAndCached) {
  AudioClip::clearCache();
  auto a = AudioClip::get("tone:440:0.5");
  ASSERT_TRUE(a);
  EXPECT_NEAR(a->length(), 0.5f, 1e-3f);
  EXPECT_EQ(a->name(), "tone:440:0.5");
  // The second request returns the very same clip, not an equal copy.
  EXPECT_EQ(AudioClip::get("tone:440:0.5"), a);
  EXPECT_EQ(AudioClip::get(""), nullptr);
  // The tone is a real 440 Hz signal: count rising zero crossings over the half second.
  int crossings = 0;
  // A sine rises through zero once per period, and 440 Hz over 0.5 s has 220 periods. The
  // tolerance of 2 covers the ends.
  const auto& s = a->samples();
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) ++crossings;
  EXPECT_NEAR(crossings, 220, 2);
}

TEST(ClipNames, MissingFilesAndBadTonesLogAndGiveSilence) {
  AudioClip::clearCache();
  for (const char* spec :
       {"audio/does-not-exist.wav", "tone:abc:1", "tone:440", "tone:-5:1", "../outside.wav"}) {
    // A new capture for each name, so an error logged for an earlier one cannot satisfy the check.
    // The caller still gets a clip, of length 0, and not null.
    LogCapture log;
    auto clip = AudioClip::get(spec);
    ASSERT_TRUE(clip) << spec;
    EXPECT_EQ(clip->length(), 0) << spec;
    EXPECT_TRUE(log.contains(LogLevel::Error, spec)) << spec;
  }
}

}  // namespace
}  // namespace lr
