// Which backend a program gets from the console it was handed: the window's
// or the test console's.
#include "runtime/backend.h"

namespace pp {

const Backend& programBackend(const Segment& segment) {
  return segment.virtual_time ? kTestConsole : kRealConsole;
}

}  // namespace pp
