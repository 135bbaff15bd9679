// Files named as a player of the page knows them: the module's folders mean
// nothing there, and the page keeps its files in the browser's storage
// (src/web/page/storage.js).
#include "runtime/file_words.h"

namespace pp {

std::string fileInWords(std::string_view name, const std::string&) {
  return std::string(name) + " (in the browser's storage for this page)";
}

}  // namespace pp
