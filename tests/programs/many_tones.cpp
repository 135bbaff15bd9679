// Queues more tones than the speaker's ring holds, each of its own pitch,
// with no wait between them, then waits for a key: the test console must
// read every one as it is queued.
#include "runtime/program.h"
#include "runtime/runtime.h"

namespace {

constexpr int kTones = 3000;

void run() {
  for (int k = 0; k < kTones; ++k) pp::playTone(100 + k, 0.5);
  pp::waitKey();
}

}  // namespace

int main() {
  return pp::runProgram(pp::inheritedConsole(), "PAWNS", run);
}
