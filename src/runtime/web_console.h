// What the page's console does for the run-time in the web build, where the
// programs run one after another in fresh instances of one module.
#pragma once

#include <cstdint>
#include <string_view>

namespace pp::web {

// Yields to the browser until the console's clock reaches `when_us`.
void sleepUntilMicros(std::int64_t when_us);
// Ends this instance; the page starts `program` afresh on the same segment.
[[noreturn]] void handOver(std::string_view program);
// Ends this instance and the chain.
[[noreturn]] void endChain(int status);

}  // namespace pp::web
