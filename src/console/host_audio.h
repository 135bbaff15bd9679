// The window's speaker: an SDL audio device whose callback plays the tones
// the programs queue. The device is open only while tones sound, so an idle
// console does not wake. Without an audio device the console stays silent
// and the tones are only timed by the programs.
#pragma once

#include <SDL_audio.h>

#include <atomic>
#include <memory>
#include <thread>

#include "console/speaker_wave.h"
#include "runtime/segment.h"

namespace pp {

class HostAudio {
 public:
  HostAudio(Segment& segment, int volume_percent, bool muted);
  ~HostAudio();
  HostAudio(const HostAudio&) = delete;
  HostAudio& operator=(const HostAudio&) = delete;

  int volumePercent() const { return volume_percent_.load(); }
  bool muted() const { return muted_.load(); }
  void setVolumePercent(int percent);
  void setMuted(bool muted) { muted_.store(muted); }

 private:
  static void callback(void* self, Uint8* stream, int length_bytes);
  static bool pullTone(void* self, ToneEvent& tone);
  bool openDevice();
  void closeDevice();
  // The device's keeper: opens it when a tone is queued, closes it once the
  // wave has drained for a while.
  void keep();
  bool toneQueued() const;
  void fill(float* out, int count);
  float amplitude() const;

  Segment& segment_;
  std::atomic<int> volume_percent_;
  std::atomic<bool> muted_;
  SDL_AudioDeviceID device_ = 0;
  int sample_rate_hz_ = 0;
  std::unique_ptr<SpeakerWave> wave_;
  std::atomic<bool> drained_{false};
  std::atomic<bool> stop_{false};
  std::thread keeper_;
};

}  // namespace pp
