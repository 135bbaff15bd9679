// An error report laid out in the rows of the text screen: its own line
// breaks kept, longer lines broken between words (a path, which has no
// blanks, after one of its slashes) so that no word is cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pp {

std::vector<std::string> reportRows(std::string_view report, std::size_t width);

}  // namespace pp
