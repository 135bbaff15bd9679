// The record's texts: read back only within their room, written cut to fit.
#include "runtime/game_record.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "runtime/runtime.h"

namespace pp {

std::string_view RecordText::view() const {
  if (length > kCapacity) {
    stopWithError("the game record is damaged: a text in it claims " + std::to_string(length) +
                  " characters, but has room for " + std::to_string(kCapacity) +
                  ".\nThe game cannot go on; start it again.");
  }
  return {chars, length};
}

void RecordText::assign(std::string_view text) {
  length = static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), kCapacity));
  if (length > 0) std::memcpy(chars, text.data(), length);
  std::memset(chars + length, 0, kCapacity - length);
}

}  // namespace pp
