// CPU time used by the console host and its program while the program waits
// for a key: once on a still graphics picture, once on a text screen with a
// blinking cell (the host then shows a new picture at every blink phase).
//
// Under Xvfb (DISPLAY set) the window is a real X11 window; without a
// display SDL's offscreen driver stands in. Audio: SDL's dummy driver, so
// the audio thread runs as with a device.
#include <unistd.h>

#include <cstdio>

#include "host_subject.h"

namespace {

constexpr unsigned kWait_s = 5;
constexpr double kTarget_percent = 1.0;

double idlePercent(const char* self, bench::Picture picture, std::string* driver) {
  const bench::Subject subject = bench::startSubject(self, picture);
  *driver = subject.video_driver;
  const double before = bench::cpuSeconds(subject.host) + bench::cpuSeconds(subject.program);
  sleep(kWait_s);
  const double after = bench::cpuSeconds(subject.host) + bench::cpuSeconds(subject.program);
  bench::stopSubject(subject);
  return (after - before) / kWait_s * 100;
}

}  // namespace

int main(int argc, char** argv) {
  bench::runSubjectIfAsked(argc, argv);
  try {
    std::string driver;
    const double still = idlePercent(argv[0], bench::Picture::Graphics, &driver);
    const double blinking = idlePercent(argv[0], bench::Picture::BlinkingText, &driver);
    std::printf("video driver %s, audio driver %s, %u s waiting for a key\n", driver.c_str(),
                std::getenv("SDL_AUDIODRIVER"), kWait_s);
    std::printf(
        "still graphics picture: host + program %.2f %% of one core (target: under %.0f %%) %s\n",
        still, kTarget_percent, still < kTarget_percent ? "MET" : "MISSED");
    std::printf("blinking text screen:   host + program %.2f %% of one core (%s)\n", blinking,
                blinking < kTarget_percent ? "under the target" : "over the target");
    return still < kTarget_percent ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_idle_cpu: %s\n", error.what());
    return 2;
  }
}
