// Bytes as the table's code passes them around.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pp::table_native {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// `count` bytes from the system's random source (OpenSSL's); throws
// std::runtime_error when it has none.
Bytes randomBytes(std::size_t count);

}  // namespace pp::table_native
