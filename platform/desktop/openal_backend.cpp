/*
 * Keeps one map from voice to AL source and one from clip to AL buffer, and turns the calls about
 * voices into changes on them. A start finds or uploads the clip's buffer, hangs a new source on
 * it and sets the source's parameters before it plays; update sets them again and stop deletes the
 * source. The paused flag is shared by start and setPaused, so a voice started during a pause
 * waits for its end. Without a context start returns early, both maps stay empty and the lookups
 * find nothing.
 */
#include "platform/desktop/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "platform/audio/audio_clip.h"
#include "platform/engine/log.h"

namespace lr::desktop {

namespace {
ALCdevice* dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* ctx(void* p) { return static_cast<ALCcontext*>(p); }
}  // namespace

OpenALBackend::OpenALBackend(const std::string& deviceName) {
  device_ = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
  if (device_) context_ = alcCreateContext(dev(device_), nullptr);
  // Both failures end here: no context, or one that cannot be made current. What was opened is
  // closed again, context first, and the null context_ is what the other methods and the
  // destructor test.
  if (!context_ || !alcMakeContextCurrent(ctx(context_))) {
    if (context_) alcDestroyContext(ctx(context_));
    if (device_) alcCloseDevice(dev(device_));
    context_ = device_ = nullptr;
    Log::warning("No audio output device: sounds play silently");
    return;
  }
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
}

OpenALBackend::~OpenALBackend() {
  if (!context_) return;
  // Sources go before buffers, because OpenAL refuses to delete a buffer that a source still
  // holds. The context is then released before it is destroyed, and the device is closed last.
  for (auto& [voice, source] : sources_) {
    alSourceStop(source);
    alDeleteSources(1, &source);
  }
  for (auto& [key, buffer] : buffers_) alDeleteBuffers(1, &buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(ctx(context_));
  alcCloseDevice(dev(device_));
}

// The name alone does not pick the buffer: the same name with another rate, channel count or
// length gets its own upload.
unsigned OpenALBackend::bufferFor(const AudioClip& clip) {
  auto key = std::make_tuple(clip.name(), clip.sampleRate(), clip.channels(), clip.frameCount());
  if (auto it = buffers_.find(key); it != buffers_.end()) return it->second;
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  // OpenAL places only mono buffers in space; a stereo clip plays unpositioned whatever position
  // apply gives its source.
  const ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  const auto& samples = clip.samples();
  alBufferData(buffer, format, samples.data(),
               static_cast<ALsizei>(samples.size() * sizeof(int16_t)), clip.sampleRate());
  if (alGetError() != AL_NO_ERROR) {
    Log::warning("Sound \"" + clip.name() + "\" cannot be played by the audio device");
    alDeleteBuffers(1, &buffer);
    buffer = 0;
  }
  // A refused clip is stored as 0, so it is warned about once and later starts find the 0 and
  // return without another upload.
  buffers_[key] = buffer;
  return buffer;
}

void OpenALBackend::apply(unsigned source, const VoiceParams& params) {
  alSourcef(source, AL_GAIN, std::clamp(params.volume, 0.0f, 1.0f));
  // OpenAL refuses pitch 0; a frozen voice is the nearest thing it can do.
  alSourcef(source, AL_PITCH, std::max(params.pitch, 0.01f));
  alSourcei(source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
  // The blend acts as a switch: 0.5 still plays flat, 0.6 is placed in the world.
  const bool spatial = params.spatialBlend > 0.5f;
  // A flat voice sits at offset zero from the listener and moves with it, so neither distance nor
  // direction changes its sound.
  alSourcei(source, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
  const Vec3 p = spatial ? params.position : Vec3{};
  alSource3f(source, AL_POSITION, p.x, p.y, -p.z);  // see setListener
}

void OpenALBackend::start(uint64_t voice, const AudioClip& clip, const VoiceParams& params) {
  if (!context_) return;
  // A voice started again loses its old source first; otherwise the map entry would be overwritten
  // below and that source never deleted.
  stop(voice);
  const ALuint buffer = bufferFor(clip);
  if (!buffer) return;
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return;  // the device has no more sources
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  apply(source, params);
  // Recorded before the pause check, so that setPaused(false) finds the source, still in
  // AL_INITIAL, and plays it.
  sources_[voice] = source;
  if (paused_) return;  // starts when the listener resumes
  alSourcePlay(source);
}

void OpenALBackend::update(uint64_t voice, const VoiceParams& params) {
  if (auto it = sources_.find(voice); it != sources_.end()) apply(it->second, params);
}

// A voice that has played to its end keeps its source until this is called, the voice is started
// again or the backend is destroyed.
void OpenALBackend::stop(uint64_t voice) {
  auto it = sources_.find(voice);
  if (it == sources_.end()) return;
  alSourceStop(it->second);
  alDeleteSources(1, &it->second);
  sources_.erase(it);
}

void OpenALBackend::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  for (auto& [voice, source] : sources_) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) alSourcePause(source);
    // AL_INITIAL covers voices started during the pause. Stopped sources are left alone, as
    // playing one would sound a finished clip again from its beginning.
    if (!paused && (state == AL_PAUSED || state == AL_INITIAL)) alSourcePlay(source);
  }
}

void OpenALBackend::setListener(Vec3 position, Vec3 forward, Vec3 up) {
  if (!context_) return;
  // OpenAL's space is right-handed: z is mirrored for the listener and every source alike, so
  // left and right stay where the camera sees them.
  alListener3f(AL_POSITION, position.x, position.y, -position.z);
  const ALfloat orientation[6] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
  alListenerfv(AL_ORIENTATION, orientation);
}

int OpenALBackend::sourceState(uint64_t voice) const {
  auto it = sources_.find(voice);
  if (it == sources_.end()) return 0;
  ALint state = 0;
  alGetSourcei(it->second, AL_SOURCE_STATE, &state);
  return state;
}

float OpenALBackend::sourceGain(uint64_t voice) const {
  auto it = sources_.find(voice);
  ALfloat v = 0;
  if (it != sources_.end()) alGetSourcef(it->second, AL_GAIN, &v);
  return v;
}

float OpenALBackend::sourcePitch(uint64_t voice) const {
  auto it = sources_.find(voice);
  ALfloat v = 0;
  if (it != sources_.end()) alGetSourcef(it->second, AL_PITCH, &v);
  return v;
}

bool OpenALBackend::sourceLooping(uint64_t voice) const {
  auto it = sources_.find(voice);
  ALint v = 0;
  if (it != sources_.end()) alGetSourcei(it->second, AL_LOOPING, &v);
  return v == AL_TRUE;
}

}  // namespace lr::desktop
