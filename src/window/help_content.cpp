// The help's words for the screen showing.
#include "window/help_content.h"

#include <optional>
#include <string>

#include "console/telling/screens.h"
#include "console/telling/which_screen.h"
#include "runtime/segment.h"
#include "window/window_keys.h"

namespace pp {

// Gathers the help in copies of its own: the goal first, then the keys of the screen showing, then
// the window's keys. When whichScreen finds no screen, screen_keys stays empty and helpLines
// leaves out that heading with its lines.
HelpContent helpContentFor(const Segment& segment) {
  HelpContent content;
  for (const std::string_view paragraph : telling::helpGoal())
    content.about.emplace_back(paragraph);
  if (const std::optional<telling::ScreenId> id = telling::whichScreen(segment)) {
    const telling::Screen& screen = telling::screenOf(*id);
    content.screen_keys.push_back({std::string(screen.help), telling::helpKeysWords(screen)});
  }
  for (const WindowKey& key : windowKeys())
    content.window_keys.push_back({std::string(key.keys), std::string(key.does)});
  return content;
}

}  // namespace pp
