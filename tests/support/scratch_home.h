// HOME and the XDG folders pointed at a fresh scratch folder while the object
// lives: the programs a test starts keep their settings there, never in the
// real home folder.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

namespace pp {

class ScratchHome {
 public:
  ScratchHome() {
    set("HOME", home_.str());
    set("XDG_CONFIG_HOME", home_.file(".config"));
    set("XDG_STATE_HOME", home_.file(".local/state"));
  }
  ~ScratchHome() {
    // Newest first, so a name set twice gets back its value from before.
    for (auto entry = saved_.rbegin(); entry != saved_.rend(); ++entry) {
      const auto& [name, value] = *entry;
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  ScratchHome(const ScratchHome&) = delete;
  ScratchHome& operator=(const ScratchHome&) = delete;

  std::string str() const { return home_.str(); }
  std::string file(const std::string& name) const { return home_.file(name); }
  // Sets or, with nullopt, removes one variable until the end of the object.
  void set(const std::string& name, std::optional<std::string> value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }

 private:
  TempFolder home_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace pp
