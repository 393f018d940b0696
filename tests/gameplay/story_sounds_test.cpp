// The game's sounds in assets/audio, read the way the audio sources read them: each loads
// headless without an error, stays below full scale, and the loops run on without a click
// where their end meets their start.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace gameplay_test {
namespace {

struct SoundCase {
  std::string clip;
  float minSeconds, maxSeconds;
  bool loops;
};

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.clip; }

class StorySounds : public GameplayTest, public ::testing::WithParamInterface<SoundCase> {
 protected:
  StorySounds() { lr::AudioClip::clearCache(); }
  ~StorySounds() override { lr::AudioClip::clearCache(); }
};

TEST_P(StorySounds, LoadsBelowFullScaleAndLoopsWithoutAClick) {
  const SoundCase& c = GetParam();
  const std::shared_ptr<const lr::AudioClip> clip = lr::AudioClip::get(c.clip);
  ASSERT_NE(clip, nullptr);
  EXPECT_FALSE(log_.contains(lr::LogLevel::Error, "")) << c.clip;
  ASSERT_EQ(clip->channels(), 1);
  EXPECT_GE(clip->length(), c.minSeconds);
  EXPECT_LE(clip->length(), c.maxSeconds);

  const auto& s = clip->samples();
  ASSERT_GT(s.size(), 2u);
  int peak = 0, largestStep = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    if (i > 0) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
  }
  EXPECT_GT(peak, 32767 / 20) << "all but silent";
  EXPECT_LT(peak, 32767 * 8 / 10) << "no headroom: the mix would clip";
  if (c.loops) {
    // Where a loop wraps, the jump from the last sample to the first is no bigger than the
    // jumps inside the clip, so no click marks the seam.
    EXPECT_LE(std::abs(s.back() - s.front()), largestStep);
  }

  // It plays headless through a looping source as the scene would use it.
  lr::AudioSource& source = make("Source").addComponent<lr::AudioSource>();
  source.Clip = c.clip;
  source.Loop = c.loops;
  source.PlayOnAwake = false;
  source.play();
  EXPECT_EQ(sounds_.startsOf(c.clip), 1);
}

INSTANTIATE_TEST_SUITE_P(Assets, StorySounds,
                         ::testing::Values(SoundCase{"audio/music_1.wav", 8, 20, true},
                                           SoundCase{"audio/music_2.wav", 8, 20, true},
                                           SoundCase{"audio/engine_loop.wav", 0.5f, 3, true},
                                           SoundCase{"audio/level_complete.wav", 0.5f, 3, false},
                                           SoundCase{"audio/level_failed.wav", 0.5f, 3, false},
                                           SoundCase{"audio/letter.wav", 0.01f, 0.1f, false},
                                           SoundCase{"audio/shot.wav", 0.05f, 0.6f, false},
                                           SoundCase{"audio/explosion.wav", 0.5f, 3, false},
                                           SoundCase{"audio/impact.wav", 0.05f, 1, false},
                                           SoundCase{"audio/ui_click.wav", 0.01f, 0.2f, false}),
                         [](const ::testing::TestParamInfo<SoundCase>& info) {
                           std::string name = info.param.clip.substr(info.param.clip.find('/') + 1);
                           name = name.substr(0, name.find('.'));
                           return name;
                         });

}  // namespace
}  // namespace gameplay_test
