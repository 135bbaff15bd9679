// The user's folders of the game, making them private, and whole, safe file writes.
#include "runtime/file_io.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace pp {
namespace {

// $HOME, or the password file's entry; only an absolute path will do.
std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  const passwd* entry = ::getpwuid(::getuid());
  if (entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') return entry->pw_dir;
  return {};
}

}  // namespace

std::string userFolder(const char* xdg_variable, const char* under_home) {
  const char* base = std::getenv(xdg_variable);
  if (base != nullptr && base[0] == '/') return std::string(base) + "/pawns-parade";
  const std::string home = homeFolder();
  if (home.empty()) return {};
  return home + "/" + under_home + "/pawns-parade";
}

bool makePrivateFolders(const std::string& path, std::string* failed) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      const int error = errno;
      *failed = part;
      errno = error;
      return false;
    }
    if (slash == std::string::npos) return true;
  }
}

bool writeAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace pp
