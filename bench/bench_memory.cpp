// Peak memory (resident set) of the console host, with its window open, and
// of the program it runs.
#include <cstdio>

#include "host_subject.h"

namespace {

constexpr long kHostTarget_kib = 64 * 1024;

}  // namespace

int main(int argc, char** argv) {
  bench::runSubjectIfAsked(argc, argv);
  try {
    const bench::Subject subject = bench::startSubject(argv[0], bench::Picture::Graphics);
    const long host_kib = bench::statusKib(subject.host, "VmHWM");
    const long program_kib = bench::statusKib(subject.program, "VmHWM");
    bench::stopSubject(subject);
    std::printf("video driver %s, audio driver %s\n", subject.video_driver.c_str(),
                std::getenv("SDL_AUDIODRIVER"));
    std::printf("host peak RSS:    %.1f MiB (target: under %ld MiB) %s\n", host_kib / 1024.0,
                kHostTarget_kib / 1024, host_kib < kHostTarget_kib ? "MET" : "MISSED");
    std::printf("program peak RSS: %.1f MiB\n", program_kib / 1024.0);
    return host_kib < kHostTarget_kib ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_memory: %s\n", error.what());
    return 2;
  }
}
