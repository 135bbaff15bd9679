// Which seats the computer plays, read from the names.
#include "computer/seat.h"

#include <gtest/gtest.h>

namespace pp::computer {
namespace {

// Checks how seatOf reads a name: a leading CPU in upper, lower or mixed case gives a computer
// seat, and a leading CPUEASY the easy one, whatever follows; a cut-off CPUEAS still counts as
// plain CPU.
TEST(Seat, TheNameSaysWhoPlays) {
  const struct {
    const char* name;
    Seat seat;
  } kNames[] = {
      {"CPU", Seat::Computer},
      {"cpu2", Seat::Computer},
      {"CpuMax", Seat::Computer},
      {"CPUEASY", Seat::EasyComputer},
      {"cpueasy", Seat::EasyComputer},
      {"CPUEASY12", Seat::EasyComputer},
      {"CPUEAS", Seat::Computer},
      {"CP", Seat::Person},
      {"XCPU", Seat::Person},
      {" CPU", Seat::Person},
      {"", Seat::Person},
      {"Anna", Seat::Person},
  };
  for (const auto& n : kNames) EXPECT_EQ(seatOf(n.name), n.seat) << n.name;
}

}  // namespace
}  // namespace pp::computer
