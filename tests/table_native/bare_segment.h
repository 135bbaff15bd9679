// A segment that is no console's, as a guest window has, or as a test acts
// out a program on.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

#include "runtime/segment.h"

namespace pp {

struct BareSegment {
  BareSegment() {
    std::string error;
    if (!initSegment(memory.get(), false, 0, &error)) throw std::runtime_error(error);
  }
  Segment& segment() { return *reinterpret_cast<Segment*>(memory.get()); }
  std::unique_ptr<std::byte[]> memory = std::make_unique<std::byte[]>(sizeof(Segment));
};

}  // namespace pp
