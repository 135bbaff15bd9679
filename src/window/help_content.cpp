// The help's words for the screen showing.
#include "window/help_content.h"

#include <optional>
#include <string>

#include "console/telling/screens.h"
#include "console/telling/which_screen.h"
#include "runtime/segment.h"
#include "window/window_keys.h"

namespace pp {
namespace {

std::string lowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The keys as the page's help lists them: "A, B, C, D, P (pass), Enter".
std::string keyList(const telling::Screen& screen, std::span<const telling::ScreenKey> keys) {
  if (!screen.help_keys.empty()) return std::string(screen.help_keys);
  std::string list;
  for (const telling::ScreenKey& key : keys) {
    if (!list.empty()) list += ", ";
    list += key.label;
    if (!key.name.empty()) list += " (" + lowerCase(key.name) + ")";
  }
  return list;
}

}  // namespace

HelpContent helpContentFor(const Segment& segment) {
  HelpContent content;
  if (const std::optional<telling::ScreenId> id = telling::whichScreen(segment)) {
    const telling::Screen& screen = telling::screenOf(*id);
    content.screen_keys.push_back(
        {std::string(screen.help), keyList(screen, telling::keysNow(segment, *id))});
  }
  for (const WindowKey& key : windowKeys())
    content.window_keys.push_back({std::string(key.keys), std::string(key.does)});
  return content;
}

}  // namespace pp
