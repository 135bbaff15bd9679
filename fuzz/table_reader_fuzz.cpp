// Any bytes as a message opened from the seal: the reader never crashes, and
// what it reads is within every bound and writes back to the same bytes, so a
// message has one form only. The body is read as given, as if inflated.
#include <cstdint>
#include <cstdlib>

#include "table/wire.h"

namespace {

void checkFrame(const pp::table::Frame& f) {
  const pp::table::Grid& grid = pp::table::kGrids[f.mode];
  for (const pp::table::Rectangle& r : f.rectangles)
    if (r.x + r.width > grid.width || r.y + r.height > grid.height ||
        r.bytes.size() != std::size_t{r.width} * r.height)
      std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto inner = pp::table::readInner(pp::table::ByteView(data, size));
  if (!inner) return 0;
  const auto body = pp::table::readBody(inner->kind, inner->body);
  if (!body) return 0;
  if (pp::table::kindOf(*body) != inner->kind) std::abort();
  const pp::table::Bytes again = pp::table::writeBody(*body);
  if (!std::equal(again.begin(), again.end(), inner->body.begin(), inner->body.end())) std::abort();
  if (const auto* frame = std::get_if<pp::table::Frame>(&*body)) checkFrame(*frame);
  if (const auto* frames = std::get_if<pp::table::Frames>(&*body))
    for (const pp::table::Frame& f : frames->frames) checkFrame(f);
  return 0;
}
