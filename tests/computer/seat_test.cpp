// Which seats the computer plays, read from the names.
#include "computer/seat.h"

#include <gtest/gtest.h>

namespace pp::computer {
namespace {

TEST(Seat, TheNameSaysWhoPlays) {
  const struct {
    const char* name;
    Strength strength;
  } kNames[] = {
      {"CPU", Strength::strong},    {"cpu2", Strength::strong},  {"CpuMax", Strength::strong},
      {"CPUEASY", Strength::easy},  {"cpueasy", Strength::easy}, {"CPUEASY12", Strength::easy},
      {"CPUEAS", Strength::strong}, {"CP", Strength::person},    {"XCPU", Strength::person},
      {" CPU", Strength::person},   {"", Strength::person},      {"Anna", Strength::person},
  };
  for (const auto& n : kNames) EXPECT_EQ(strengthOf(n.name), n.strength) << n.name;
}

}  // namespace
}  // namespace pp::computer
