// Files named by their paths, as a player of the window finds them.
#include "runtime/file_words.h"

namespace pp {

std::string fileInWords(std::string_view name, const std::string& absolute_path) {
  return std::string(name) + " (" + absolute_path + ")";
}

}  // namespace pp
