// Finding the SPEED.DAT in use: the current folder's, else the config folder's.
#include "pawns/speed_file_place.h"

#include <sys/stat.h>

#include <filesystem>

#include "runtime/runtime.h"

namespace pp {
namespace {

// lstat looks at the name itself, so a link whose target is gone still counts as there, and so
// does a folder of that name.
bool exists(const std::string& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0;
}

std::string absolute(const std::string& path) {
  std::error_code error;
  const auto full = std::filesystem::absolute(path, error);
  return error ? path : full.lexically_normal().string();
}

}  // namespace

SpeedFilePlace speedFilePlace() {
  const std::string here(kSpeedFileName);
  // The start folder wins, and its path stays a bare name without a slash; writeSpeedFile relies
  // on that to skip making folders.
  if (exists(here)) return {here, true};
  const std::string folder = userFolder("XDG_CONFIG_HOME", ".config");
  // An empty path is the sign for no place at all, which callers must test before using it.
  if (folder.empty()) return {};
  return {folder + "/" + here, false};
}

std::string speedFileInUseText() {
  const SpeedFilePlace place = speedFilePlace();
  if (place.path.empty()) {
    return "Started from this folder, the game finds no SPEED.DAT: there is none here\n"
           "and no home folder to keep one in (set HOME or XDG_CONFIG_HOME).\n";
  }
  const std::string where = place.in_start_folder ? " (this folder's)" : "";
  // Only the config folder's path can get this note, since a start folder's file was chosen
  // because it exists.
  const std::string made =
      exists(place.path) ? "" : "  (not there yet: the first start makes it)\n";
  return "Started from this folder, the game uses" + where + "\n  " + absolute(place.path) + "\n" +
         made;
}

}  // namespace pp
