// A frame's body deflated as a page's CompressionStream("deflate-raw") does
// it, with zlib.
#pragma once

#include <optional>

#include "table_native/bytes.h"

namespace pp::table_native {

Bytes deflateRaw(ByteView bytes);
// The inflated bytes, or nullopt when they are damaged or would pass `limit`.
std::optional<Bytes> inflateRaw(ByteView bytes, std::size_t limit);

}  // namespace pp::table_native
