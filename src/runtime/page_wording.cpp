// The module's own file names in a report, as a player of the page knows
// them: the page keeps SPEED.DAT in the browser's storage (src/web/page/storage.js).
#include "runtime/page_wording.h"

#include <string_view>

namespace pp::web {
namespace {

struct Rewording {
  std::string_view module_words;
  std::string_view page_words;
};

constexpr Rewording kRewordings[] = {
    {"SPEED.DAT (/home/web_user/.config/pawns-parade/SPEED.DAT)",
     "SPEED.DAT (in the browser's storage for this page)"},
};

}  // namespace

std::string inBrowserWords(std::string report) {
  for (const Rewording& rewording : kRewordings) {
    for (std::size_t at = report.find(rewording.module_words); at != std::string::npos;
         at = report.find(rewording.module_words, at + rewording.page_words.size()))
      report.replace(at, rewording.module_words.size(), rewording.page_words);
  }
  return report;
}

}  // namespace pp::web
