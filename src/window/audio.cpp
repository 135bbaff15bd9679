// The SDL audio device of the window's speaker, open only while tones sound.
#include "window/audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>

#include "window/signal_events.h"

namespace pp {
namespace {

constexpr int kRequestedRate_hz = 48000;
constexpr int kBufferSamples = 512;
// The peak at volume 100: a square wave is loud, and full scale hurts in
// headphones.
constexpr float kFullVolumeAmplitude = 0.4f;
// A drained device stays open this long, so tones a moment apart keep one
// unbroken stream.
constexpr std::int64_t kLinger_us = 500000;

void sayNothing(const char*, int, const char*, int, const char*, ...) {}

// ALSA's library prints lines of its own where there is no sound card,
// before the one line that says so: its error handler is made silent, in
// the library SDL uses. The handle stays open, so the handler stays.
void quietenAlsaLibrary() {
  using SetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (alsa == nullptr) return;
  if (const auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(sayNothing);
}

void wake(std::atomic<std::uint32_t>& signal) {
  signal.fetch_add(1);
  futexWakeAll(signal);
}

}  // namespace

HostAudio::HostAudio(Segment& segment, int volume_percent, bool muted)
    : segment_(segment), volume_percent_(std::clamp(volume_percent, 0, 100)), muted_(muted) {
  quietenAlsaLibrary();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "pawns: no sound: SDL_InitSubSystem(SDL_INIT_AUDIO): %s\n",
                 SDL_GetError());
    return;
  }
  // Without a free event type nothing would close the device: it stays
  // open, as a plain speaker.
  event_type_ = SDL_RegisterEvents(1);
  // Opened once at the start, so a missing device is said at once; the loop
  // closes it when nothing sounds.
  if (!openDevice()) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  if (event_type_ != kNoEventType)
    watch_ = std::thread(
        [this] { postEventOnEachChange(segment_.tones.signal, event_type_, stop_, pending_); });
}

HostAudio::~HostAudio() {
  if (watch_.joinable()) {
    stop_.store(true);
    wake(segment_.tones.signal);
    watch_.join();
  }
  if (sample_rate_hz_ == 0) return;  // no sound at all
  closeDevice();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool HostAudio::openDevice() {
  SDL_AudioSpec wanted{};
  wanted.freq = sample_rate_hz_ > 0 ? sample_rate_hz_ : kRequestedRate_hz;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  wanted.callback = &HostAudio::callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    std::fprintf(stderr, "pawns: no sound: SDL_OpenAudioDevice: %s\n", SDL_GetError());
    return false;
  }
  if (!wave_ || obtained.freq != sample_rate_hz_) {
    sample_rate_hz_ = obtained.freq;
    wave_ = std::make_unique<SpeakerWave>(sample_rate_hz_, &HostAudio::pullTone, this);
  } else {
    wave_->restart();
  }
  drained_.store(false);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void HostAudio::closeDevice() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

bool HostAudio::toneQueued() const {
  return !segment_.tones.empty();
}

void HostAudio::service() {
  pending_.store(false);
  if (!watch_.joinable()) return;
  if (device_ == 0) {
    // A device that will not open again stays closed: the tones are
    // dropped and the console is silent.
    if (toneQueued() && !openDevice()) {
      stop_.store(true);
      wake(segment_.tones.signal);
      watch_.join();
    }
    return;
  }
  if (!drained_.load() || toneQueued()) {
    drained_since_us_ = -1;
    return;
  }
  const std::int64_t now_us = monotonicMicros();
  if (drained_since_us_ < 0) drained_since_us_ = now_us;
  if (now_us - drained_since_us_ < kLinger_us) return;
  closeDevice();
  drained_since_us_ = -1;
}

int HostAudio::serviceIn_ms() const {
  if (device_ == 0 || drained_since_us_ < 0) return -1;
  const std::int64_t left_us = drained_since_us_ + kLinger_us - monotonicMicros();
  return static_cast<int>(std::max<std::int64_t>(0, left_us / 1000 + 1));
}

void HostAudio::setVolumePercent(int percent) {
  volume_percent_.store(std::clamp(percent, 0, 100));
}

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
  const bool drained = wave_->drained();
  if (drained && !drained_.exchange(true)) wake(segment_.tones.signal);
  if (!drained) drained_.store(false);
}

}  // namespace pp
