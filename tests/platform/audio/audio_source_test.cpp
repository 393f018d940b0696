/*
 * Plays AudioSource components in a ticking World and reads the outcome from a
 * RecordingAudioBackend, which notes starts, stops and parameter updates. Sources reach the
 * backend through the AudioSystem, and voices run out as the world is ticked. The listener's pause
 * and volume are static and shared by all tests, so they have to be put back. The last tests build
 * their own world to cover the voice limit, a world without an audio system and the recording
 * backend itself.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace lr {
namespace {

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioListener::setPause(false);
    AudioListener::setVolume(1);
  }
  void TearDown() override { AudioListener::setPause(false); }

  // The object is inactive while the component is set up, so activating it is the first moment
  // PlayOnAwake can act, with the clip already in place.
  AudioSource& source(const char* clip, bool playOnAwake = false) {
    GameObject& o = world.createObject("Speaker");
    o.setActive(false);
    AudioSource& s = o.addComponent<AudioSource>();
    s.Clip = clip;
    s.PlayOnAwake = playOnAwake;
    o.setActive(true);
    return s;
  }
  void run(double seconds) {
    // Adding 0.5 rounds to the nearest tick count. Without it a quotient such as 94.999 would lose
    // a tick.
    for (int i = 0; i < static_cast<int>(seconds / 0.01 + 0.5); ++i) world.tick(0.01);
  }
  int count(AudioEvent::Kind kind) const {
    int n = 0;
    for (const AudioEvent& e : backend.events()) n += e.kind == kind;
    return n;
  }

  // Declared in dependency order: members are destroyed in reverse, so the audio system goes
  // before the backend and the world it refers to.
  World world;
  RecordingAudioBackend backend;
  AudioSystem audio{world, backend};
};

// A one-second clip still sounds at 0.95 s and is over at 1.05 s. At pitch 2 it lasts 0.5 s, so it
// still sounds at 0.45 s and is over at 0.55 s.
TEST_F(AudioTest, VoiceLastsTheClipLengthOverPitchInRealTime) {
  AudioSource& s = source("tone:440:1");
  s.play();
  EXPECT_TRUE(s.isPlaying());
  world.setTimeScale(0);  // a frozen game still sounds
  run(0.95);
  EXPECT_TRUE(s.isPlaying());
  run(0.1);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(backend.liveVoices().empty());

  s.setPitch(2);
  s.play();
  run(0.45);
  EXPECT_TRUE(s.isPlaying());
  run(0.1);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(backend.startsOf("tone:440:1"), 2);
}

// The first voice has 0.5 s left when the pause begins, and the 6 paused seconds use up none of
// it. After the resume, 0.3 s ends the 0.2 s clip and another 0.3 s ends the first.
TEST_F(AudioTest, ListenerPauseFreezesVoicesAndResumeContinues) {
  AudioSource& s = source("tone:440:1");
  s.play();
  run(0.5);
  AudioListener::setPause(true);
  EXPECT_TRUE(backend.paused());
  run(5);
  EXPECT_TRUE(s.isPlaying()) << "paused voices keep their place";
  AudioSource& late = source("tone:300:0.2");
  late.play();  // started while paused: waits for the resume as well
  run(1);
  EXPECT_TRUE(late.isPlaying());
  AudioListener::setPause(false);
  EXPECT_FALSE(backend.paused());
  run(0.3);
  EXPECT_FALSE(late.isPlaying());
  EXPECT_TRUE(s.isPlaying());
  run(0.3);
  EXPECT_FALSE(s.isPlaying());
  // The backend is paused as a whole, so one event covers both voices.
  EXPECT_EQ(count(AudioEvent::Kind::Pause), 1);
  EXPECT_EQ(count(AudioEvent::Kind::Resume), 1);
}

TEST_F(AudioTest, StopSilencesMainAndOneShotVoices) {
  AudioSource& s = source("tone:440:5");
  s.play();
  s.playOneShot("tone:880:5");
  s.playOneShot("tone:880:5", 0.5f);
  EXPECT_EQ(backend.liveVoices().size(), 3u);
  s.play();  // restarting replaces the main voice only
  EXPECT_EQ(backend.liveVoices().size(), 3u);
  EXPECT_EQ(backend.startsOf("tone:440:5"), 2);
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(backend.liveVoices().empty());
  // Index 2 is the third start: the main voice came first, then the two one-shots.
  EXPECT_FLOAT_EQ(backend.events()[2].params.volume, 0.5f) << "one-shot volume scale";
}

TEST_F(AudioTest, PlayOnAwakeFollowsTheActiveState) {
  AudioSource& s = source("tone:440:0.5", true);
  EXPECT_TRUE(s.isPlaying());
  s.gameObject().setActive(false);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(backend.liveVoices().empty());
  run(1);
  s.gameObject().setActive(true);  // showing the object again replays it
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(backend.startsOf("tone:440:0.5"), 2);
}

// Two seconds is twenty times the clip length. The one voice left is the loop, as the one-shot
// ignores the source's Loop flag.
TEST_F(AudioTest, LoopingVoiceNeverEndsAndOneShotsDoNotLoop) {
  AudioSource& s = source("tone:440:0.1");
  s.Loop = true;
  s.play();
  s.playOneShot("tone:220:0.1");
  run(2);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(backend.liveVoices().size(), 1u);
}

TEST_F(AudioTest, DestroyedSourcesFallSilent) {
  AudioSource& s = source("tone:440:5");
  s.play();
  world.destroy(s.gameObject());
  // The tick completes the destruction. After it s dangles, so only the backend and the audio
  // system are asked.
  world.tick(0.01);
  EXPECT_TRUE(backend.liveVoices().empty());
  EXPECT_EQ(audio.voiceCount(), 0u);
}

TEST_F(AudioTest, PitchAndVolumeChangesReachTheBackendClamped) {
  AudioSource& s = source("tone:440:5");
  s.play();
  AudioListener::setVolume(0.5f);
  s.setPitch(7);
  s.setVolume(-1);
  const AudioEvent& last = backend.events().back();
  EXPECT_EQ(last.kind, AudioEvent::Kind::Update);
  // Pitch 7 is cut to 3 and volume -1 is raised to 0. The update carries both values, not just the
  // one that changed last.
  EXPECT_FLOAT_EQ(last.params.pitch, 3);
  EXPECT_FLOAT_EQ(last.params.volume, 0);
  s.setVolume(0.8f);
  // The backend receives source volume times listener volume: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(backend.events().back().params.volume, 0.4f);
  // TearDown restores only the pause, and tests outside this fixture do not reset the volume.
  AudioListener::setVolume(1);
}

TEST(AudioPriority, TheLeastImportantVoiceGivesWay) {
  World world;
  RecordingAudioBackend backend;
  // The last argument limits the system to two voices. A lower Priority number means more
  // important, so 0 outranks 128, 200 and 250.
  AudioSystem audio(world, backend, 2);
  auto make = [&](int priority) -> AudioSource& {
    AudioSource& s = world.createObject("S").addComponent<AudioSource>();
    s.Clip = "tone:440:5";
    s.Priority = priority;
    return s;
  };
  AudioSource& music = make(0);
  AudioSource& engine = make(200);
  AudioSource& click = make(128);
  AudioSource& ambience = make(250);
  music.play();
  engine.play();
  click.play();  // more important than the engine: takes its voice
  EXPECT_TRUE(music.isPlaying());
  EXPECT_FALSE(engine.isPlaying());
  EXPECT_TRUE(click.isPlaying());
  ambience.play();  // less important than everything playing: not heard
  EXPECT_FALSE(ambience.isPlaying());
  EXPECT_EQ(audio.voiceCount(), 2u);
}

// With no AudioSystem in the world, playing is accepted but no voice starts.
TEST(AudioWithoutSystem, SourcesStaySilentWithoutFailing) {
  World world;
  AudioSource& s = world.createObject("S").addComponent<AudioSource>();
  s.Clip = "tone:440:1";
  s.play();
  s.playOneShot("tone:440:1");
  EXPECT_FALSE(s.isPlaying());
}

TEST(RecordingAudioBackendTest, KeepsRecentEventsButCountsEveryStart) {
  RecordingAudioBackend backend;
  auto clip = AudioClip::get("tone:440:0.1");
  const int plays = static_cast<int>(RecordingAudioBackend::kMaxEvents);
  // Every start is recorded and every even id is stopped too, so there are more events than
  // kMaxEvents and old ones drop out. With 4 plays that would be 6 events, with ids 1 and 3 still
  // live.
  for (int i = 0; i < plays; ++i) {
    backend.start(static_cast<uint64_t>(i), *clip, {});
    if (i % 2 == 0) backend.stop(static_cast<uint64_t>(i));
  }
  EXPECT_EQ(backend.events().size(), RecordingAudioBackend::kMaxEvents);
  EXPECT_EQ(backend.events().back().kind, AudioEvent::Kind::Start);
  EXPECT_EQ(backend.startsOf(clip->name()), plays);
  EXPECT_EQ(backend.liveVoices().size(), static_cast<size_t>(plays / 2));
  backend.clear();
  EXPECT_EQ(backend.startsOf(clip->name()), 0);
  // Clearing forgets the events and start counts, but voices that are still sounding stay live.
  EXPECT_EQ(backend.liveVoices().size(), static_cast<size_t>(plays / 2));
}

}  // namespace
}  // namespace lr
