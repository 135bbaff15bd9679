// Any bytes in SPEED.DAT: the reader either puts two numbers from 0 to 32767
// in force or stops with its error report, and never changes the file.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "pawns/settings.h"
#include "pawns/speed_file.h"
#include "runtime/program.h"
#include "testing/test_console.h"

namespace {

std::string fileBytes() {
  std::ifstream in("SPEED.DAT", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

pp::TestConsole& console() {
  static pp::TestConsole* console = [] {
    // The process id in the name keeps fuzzing processes that run side by side from overwriting
    // each other's SPEED.DAT.
    const auto folder =
        std::filesystem::temp_directory_path() / ("pawns-fuzz-speed-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // SPEED.DAT is opened by its bare name, so this must come before the first write, or a file in
    // the starting folder would be truncated.
    std::filesystem::current_path(folder);
    return new pp::TestConsole(1);
  }();
  return *console;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  console().attachHere();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // The temporary stream closes at the end of this statement, so the bytes are on file before the
  // reader runs; truncating leaves no tail of a longer earlier input.
  std::ofstream("SPEED.DAT", std::ios::binary | std::ios::trunc) << bytes;
  try {
    const pp::DiceSpeed speed = pp::readSpeedFile(*pp::speedForChoice('D'));
    if (speed.first_wait_passes < 0 || speed.first_wait_passes > 32767 ||
        speed.second_wait_passes < 0 || speed.second_wait_passes > 32767)
      std::abort();
  } catch (const pp::ProgramStop& stop) {
    // Only ProgramStop is caught: an exception of another type escapes and ends the run as a
    // failure.
    if (stop.kind != pp::ProgramStop::Kind::Error ||
        stop.report.find("SPEED.DAT") == std::string::npos)
      std::abort();
  }
  // Reached after a normal read and after a caught stop alike.
  if (fileBytes() != bytes) std::abort();
  return 0;
}
