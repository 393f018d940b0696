#include "platform/desktop/openal_backend.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/audio_clip.h"
#include "platform/engine/log.h"

namespace lr::desktop {
namespace {

// OpenAL Soft's null output: a real device and mixer that write nowhere, so source states are
// genuine without a sound card. Each test runs in its own process, before OpenAL starts.
void useNullOutput() { setenv("ALSOFT_DRIVERS", "null", 1); }

TEST(OpenALBackend, PlaysPausesAndStopsVoicesWithTheirParameters) {
  useNullOutput();
  OpenALBackend backend;
  ASSERT_TRUE(backend.hasDevice());
  const AudioClip click = AudioClip::tone("tone:880:0.5", 880, 0.5f);
  VoiceParams params;
  params.volume = 0.25f;
  params.pitch = 1.5f;
  params.loop = true;
  backend.start(1, click, params);
  backend.start(2, click, {});  // the same clip shares its buffer
  EXPECT_EQ(backend.cachedBuffers(), 1u);
  EXPECT_EQ(backend.sourceState(1), AL_PLAYING);
  EXPECT_FLOAT_EQ(backend.sourceGain(1), 0.25f);
  EXPECT_FLOAT_EQ(backend.sourcePitch(1), 1.5f);
  EXPECT_TRUE(backend.sourceLooping(1));
  EXPECT_FALSE(backend.sourceLooping(2));

  params.volume = 2;  // out of range: clamped
  params.pitch = 0;   // OpenAL refuses 0
  backend.update(1, params);
  EXPECT_FLOAT_EQ(backend.sourceGain(1), 1);
  EXPECT_GT(backend.sourcePitch(1), 0);

  backend.setPaused(true);
  EXPECT_EQ(backend.sourceState(1), AL_PAUSED);
  backend.start(3, click, {});  // started while paused: waits for the resume
  EXPECT_NE(backend.sourceState(3), AL_PLAYING);
  backend.setPaused(false);
  EXPECT_EQ(backend.sourceState(1), AL_PLAYING);
  EXPECT_EQ(backend.sourceState(3), AL_PLAYING);

  backend.stop(1);
  backend.stop(1);  // twice: no effect
  EXPECT_EQ(backend.sourceState(1), 0);
  EXPECT_EQ(backend.liveSources(), 2u);
}

TEST(OpenALBackend, WithoutADeviceEverythingIsSilentAndSaidOnce) {
  LogCapture log;
  OpenALBackend backend("no such output device");
  EXPECT_FALSE(backend.hasDevice());
  EXPECT_EQ(log.count("No audio output device: sounds play silently"), 1u);
  const AudioClip click = AudioClip::tone("tone:440:0.1", 440, 0.1f);
  backend.start(1, click, {});
  backend.update(1, {});
  backend.setPaused(true);
  backend.stop(1);
  EXPECT_EQ(backend.liveSources(), 0u);
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace lr::desktop
