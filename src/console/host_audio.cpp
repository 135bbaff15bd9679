/*
 * Plays the tones queued in the shared segment through one mono float SDL device. SDL calls
 * callback on its own audio thread; that leads to fill, and SpeakerWave produces the samples,
 * fetching tones through pullTone. Volume and mute are atomics because the window's thread sets
 * them while the audio thread reads them. When the device cannot be opened, device_ stays 0 and
 * the console runs on without sound.
 */
#include "console/host_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pp {
namespace {

constexpr int kRequestedRate_hz = 48000;
constexpr int kBufferSamples = 1024;
// The peak at volume 100: a square wave is loud, and full scale hurts in
// headphones.
constexpr float kFullVolumeAmplitude = 0.4f;

}  // namespace

HostAudio::HostAudio(Segment& segment, int volume_percent, bool muted)
    : segment_(segment), volume_percent_(std::clamp(volume_percent, 0, 100)), muted_(muted) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "pawns: no sound: SDL_InitSubSystem(SDL_INIT_AUDIO): %s\n",
                 SDL_GetError());
    return;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kRequestedRate_hz;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  wanted.callback = &HostAudio::callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // Rate and buffer size may come back changed, but format and channel count may not, so fill can
  // count on mono floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    std::fprintf(stderr, "pawns: no sound: SDL_OpenAudioDevice: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  sample_rate_hz_ = obtained.freq;
  wave_ = std::make_unique<SpeakerWave>(sample_rate_hz_, &HostAudio::pullTone, this);
  // A device opens paused. The wave must exist before this call, since the callback uses wave_
  // unchecked.
  SDL_PauseAudioDevice(device_, 0);
}

HostAudio::~HostAudio() {
  if (device_ == 0) return;
  // Closing ends the callbacks before the members they use are destroyed.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void HostAudio::setVolumePercent(int percent) {
  volume_percent_.store(std::clamp(percent, 0, 100));
}

// Read anew for each buffer, so a change is heard from the next one on. Volume 25 gives 0.4 * 25 /
// 100 = 0.1.
float HostAudio::amplitude() const {
  if (muted_.load()) return 0;
  return kFullVolumeAmplitude * static_cast<float>(volume_percent_.load()) / 100.0f;
}

bool HostAudio::pullTone(void* self, ToneEvent& tone) {
  return popTone(static_cast<HostAudio*>(self)->segment_, tone);
}

void HostAudio::callback(void* self, Uint8* stream, int length_bytes) {
  static_cast<HostAudio*>(self)->fill(reinterpret_cast<float*>(stream),
                                      length_bytes / static_cast<int>(sizeof(float)));
}

void HostAudio::fill(float* out, int count) {
  wave_->fill(out, count, static_cast<double>(monotonicMicros()), amplitude());
}

}  // namespace pp
