// Key streams into the main program's dialogues: whatever is typed, a
// dialogue accepts only what its rules allow and never paints outside the
// message panel.
#include <cstdlib>
#include <cstring>
#include <string>

#include "pawns/player_setup.h"
#include "pawns/settings.h"
#include "runtime/program.h"
#include "runtime/runtime.h"
#include "testing/test_console.h"

namespace {

bool insidePanel(int x, int y) {
  return x >= 10 && x <= 165 && y >= 98 && y <= 186;
}
// The player list, where the names are shown.
bool insideNames(int x, int y) {
  return x >= 88 && x < 168 && y >= 56 && y < 88;
}

void queueKeys(pp::TestConsole& console, const std::uint8_t* data, std::size_t size) {
  for (std::size_t k = 0; k < size; ++k) {
    // A zero byte makes the byte after it a non-character key: 0, 72 queues one key, not two. A
    // zero at the very end has no partner and is typed as a character.
    if (data[k] == 0 && k + 1 < size) {
      console.pressNonCharacterKey(data[++k]);
    } else {
      console.pressKeys(std::string(1, static_cast<char>(data[k])));
    }
  }
}

void checkNames() {
  for (int n = 0; n < pp::record().playerCount; ++n)
    if (pp::record().playerName[n].length < 1 || pp::record().playerName[n].length > 9)
      std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer keeps an input that returns -1 out of its corpus. A single byte passes and leaves no
  // keys queued.
  if (size < 1 || size > 60) return -1;
  pp::TestConsole console(1);
  console.attachHere();
  pp::setScreenMode(pp::ScreenMode::Graphics);
  // Colour 3 is the marker that the scan at the end looks for, so it must be laid down before the
  // dialogue paints.
  pp::fillBox(0, 0, 639, 199, 3);
  pp::fillBox(10, 98, 165, 186, 0);
  queueKeys(console, data + 1, size - 1);
  const int dialogue = data[0] % 3;
  try {
    if (dialogue == 0) {
      pp::askPlayerCount();
      if (pp::record().playerCount < 2 || pp::record().playerCount > 4) std::abort();
    } else if (dialogue == 1) {
      pp::record().playerCount = 4;
      pp::askPlayerNames();
      checkNames();
    } else {
      pp::setDiceSpeed();
      const int a = pp::diceSpeed().first_wait_passes;
      // Multiplying both sides keeps the ratio exact in whole numbers: 300 passes go with 450, as
      // 450 * 2 = 300 * 3.
      if (a % 100 != 0 || a < 100 || a > 700 || pp::diceSpeed().second_wait_passes * 2 != a * 3)
        std::abort();
    }
  } catch (const pp::ProgramStop& stop) {
    // Running out of keys in mid-dialogue is an expected end; it skips the checks of the result
    // but not the pixel scan below.
    if (stop.kind != pp::ProgramStop::Kind::NoKeyQueued) std::abort();
  }
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x)
      if (!insidePanel(x, y) && !(dialogue == 1 && insideNames(x, y)) && console.pixel(x, y) != 3)
        std::abort();
  return 0;
}
