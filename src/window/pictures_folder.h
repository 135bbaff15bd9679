// Where F12 puts its screenshots: the user's pictures folder, as the desktop
// names it, else ~/Pictures, else the folder the game was started from.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace pp {

// The folder for screenshots from what was found: `desktop_answer`, what
// `xdg-user-dir PICTURES` printed (nullopt when it could not be run); `home`,
// the home folder ("" for none); `is_folder` says whether a path is a folder.
// An answer that is only the home folder means that no pictures folder is set.
std::string choosePicturesFolder(const std::optional<std::string>& desktop_answer,
                                 const std::string& home,
                                 const std::function<bool(const std::string&)>& is_folder);

// The program `name` on PATH: the first executable file of that name in an
// absolute folder of PATH; "" when there is none.
std::string findOnPath(const std::string& name);

// What `xdg-user-dir PICTURES` prints, its first line; nullopt when the
// program is not on PATH, fails or takes longer than a moment. It is run
// straight, no shell, with that one fixed argument.
std::optional<std::string> askDesktopForPictures();

// The folder for this screenshot, looked up afresh each time; the current
// folder by its full path, so the notice names where the file is.
std::string picturesFolder();

}  // namespace pp
