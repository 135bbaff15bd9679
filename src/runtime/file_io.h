// The steps of writing a file whole and safely that the settings file and the
// console's snapshot share.
#pragma once

#include <string>
#include <string_view>

namespace pp {

// Writes all of `bytes` to `fd`, going on after an interrupted or short
// write; false, with errno, when the write fails.
bool writeAll(int fd, std::string_view bytes);

// Flushes the folder's entries to disk, so that a file renamed or removed in
// it stays so after a power cut.
void syncFolder(const std::string& folder);

}  // namespace pp
