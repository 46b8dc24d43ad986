#include "engine/audio/SdlAudioBackend.h"

#include <SDL2/SDL.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"

namespace gf {
namespace {

void SDLCALL MixCallback(void* userdata, Uint8* stream, int length) {
  auto* mixer = static_cast<AudioMixer*>(userdata);
  const int frames = length / static_cast<int>(sizeof(float) * SdlAudioBackend::kChannels);
  mixer->Mix(reinterpret_cast<float*>(stream), frames);
}

std::string SdlError() {
  const char* e = SDL_GetError();
  return e && *e ? e : "no reason given";
}

}  // namespace

// Scoped SDL_LockAudioDevice: the callback holds the same lock while it
// mixes, so a change lands between two buffers, never inside one.
class SdlAudioBackend::DeviceLock {
 public:
  explicit DeviceLock(uint32_t device) : device_(device) { SDL_LockAudioDevice(device_); }
  ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  uint32_t device_;
};

SdlAudioBackend::SdlAudioBackend(const ClipLibrary& clips)
    : clips_(clips), mixer_(clips.sampleRate()) {}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(const ClipLibrary& clips,
                                                       std::string& note) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    note = "audio: no sound (SDL audio did not start: " + SdlError() + ")";
    return nullptr;
  }
  std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend(clips));

  SDL_AudioSpec want{};
  want.freq = clips.sampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = kBufferFrames;
  want.callback = &MixCallback;
  want.userdata = &backend->mixer_;
  SDL_AudioSpec have{};
  // Only the buffer size may differ: SDL converts rate, format and channels
  // for us, so the mixer always writes what it was built for.
  backend->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (backend->device_ == 0) {
    note = "audio: no sound (no output device: " + SdlError() + ")";
    return nullptr;  // the destructor shuts the audio subsystem again
  }
  SDL_PauseAudioDevice(backend->device_, 0);

  const char* driver = SDL_GetCurrentAudioDriver();
  note = "audio: " + std::string(driver ? driver : "unknown") + " output, " +
         std::to_string(have.freq) + " Hz, " + std::to_string(have.samples) + "-frame buffer, " +
         std::to_string(clips.size()) + " clips";
  return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
  // Closing joins the audio thread, so the mixer is no longer read after.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::PlayOneShot(const AudioSource& source, std::string_view clip, float volume) {
  const AudioClip* sound = clips_.Resolve(clip);
  if (!sound) {
    if (!clip.empty()) ++counts_.unknownClips;
    return;
  }
  // The mixer keeps the source's share apart from the one-shot's own scale,
  // so a later volume change or mute reaches one-shots still ringing.
  const float sourceVolume = source.EffectiveVolume(1.0f);
  if (paused_ || !(volume > 0.0f) || !(sourceVolume > 0.0f)) {
    ++counts_.oneShotsDropped;
    return;
  }
  ++counts_.oneShots;
  DeviceLock lock(device_);
  mixer_.PlayOneShot(source.audioId(), *sound, volume / sourceVolume, sourceVolume);
}

void SdlAudioBackend::Play(const AudioSource& source) {
  const AudioClip* sound = clips_.Resolve(source.clip);
  DeviceLock lock(device_);
  if (!sound) {
    if (!source.clip.empty()) ++counts_.unknownClips;
    mixer_.Stop(source.audioId());  // whatever it played before ends, as with any new clip
    return;
  }
  ++counts_.plays;
  mixer_.Play(source.audioId(), *sound, source.loop, source.EffectiveVolume(1.0f));
}

void SdlAudioBackend::Stop(const AudioSource& source) {
  DeviceLock lock(device_);
  mixer_.Stop(source.audioId());
}

void SdlAudioBackend::Refresh(const AudioSource& source) {
  DeviceLock lock(device_);
  mixer_.SetSourceVolume(source.audioId(), source.EffectiveVolume(1.0f));
}

void SdlAudioBackend::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

bool SdlAudioBackend::IsPlaying(const AudioSource& source) const {
  DeviceLock lock(device_);
  return mixer_.IsPlaying(source.audioId());
}

AudioStats SdlAudioBackend::stats() const {
  AudioStats s = counts_;
  DeviceLock lock(device_);
  s.framesMixed = mixer_.framesMixed();
  s.voicesStolen = mixer_.voicesStolen();
  s.voicesPlaying = mixer_.voicesPlaying();
  return s;
}

}  // namespace gf
