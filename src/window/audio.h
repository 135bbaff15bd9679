// The window's speaker: an SDL audio device whose callback plays the tones
// the programs queue. The device is open only while tones sound, so an idle
// console does not wake; the host's loop opens and closes it, since SDL's
// audio and event calls may not run on two threads at once. Without an audio
// device the console stays silent and the tones are only timed by the
// programs.
#pragma once

#include <SDL_audio.h>
#include <SDL_events.h>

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

  // An event that a tone was queued or the wave drained: call service().
  bool isOurs(const SDL_Event& event) const {
    return event_type_ != kNoEventType && event.type == event_type_;
  }
  // On the loop's thread: opens the device for a queued tone, closes it once
  // the wave has drained for a while.
  void service();
  // When service() has something to do without an event, in ms; -1: never.
  int serviceIn_ms() const;

 private:
  static constexpr Uint32 kNoEventType = static_cast<Uint32>(-1);

  static void callback(void* self, Uint8* stream, int length_bytes);
  static bool pullTone(void* self, ToneEvent& tone);
  bool openDevice();
  void closeDevice();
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
  std::int64_t drained_since_us_ = -1;
  Uint32 event_type_ = kNoEventType;
  std::atomic<bool> pending_{false};
  std::atomic<bool> stop_{false};
  std::thread watch_;  // each bump of the tone signal: one event for the loop
};

}  // namespace pp
