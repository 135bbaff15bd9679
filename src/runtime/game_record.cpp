#include "runtime/game_record.h"

#include <algorithm>
#include <cstring>

namespace pp {

void RecordText::assign(std::string_view text) {
  length = static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), kCapacity));
  if (length > 0) std::memcpy(chars, text.data(), length);
  std::memset(chars + length, 0, kCapacity - length);
}

}  // namespace pp
