// The message panel's lines and the prompt sounds.
#include "shared/panel.h"

#include <array>

#include "runtime/runtime.h"

namespace pp {
namespace {

// Low and high alternate, beginning and ending on the low tone.
constexpr std::array<double, 7> kWarningTones_hz{1260, 1530, 1260, 1530, 1260, 1530, 1260};
constexpr double kWarningToneDuration_ticks = 1;
constexpr double kPromptBeep_hz = 850;
constexpr double kPromptBeepDuration_ticks = 1;

// Reads the record at each call, so a changed setting counts from the next sound; any value but 0
// silences.
bool soundIsOn() {
  return record().soundOff == 0;
}

}  // namespace

void clearPanel() {
  fillBox(10, 98, 165, 186, 0);
}

void errorTone() {
  if (!soundIsOn()) {
    return;
  }
  for (const double frequency_hz : kWarningTones_hz) {
    playTone(frequency_hz, kWarningToneDuration_ticks);
  }
}

// One tone only, which tells it from the seven of errorTone.
void promptBeep() {
  if (!soundIsOn()) {
    return;
  }
  playTone(kPromptBeep_hz, kPromptBeepDuration_ticks);
}

}  // namespace pp
