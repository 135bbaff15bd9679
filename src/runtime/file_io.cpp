// The user's folders of the game, making them private, and whole, safe file writes.
#include "runtime/file_io.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace pp {
namespace {

// $HOME, or the password file's entry; only an absolute path will do.
std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  // The entry belongs to the C library and a later call may overwrite it; returning a string
  // copies the folder out.
  const passwd* entry = ::getpwuid(::getuid());
  if (entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') return entry->pw_dir;
  return {};
}

// randomSuffix writes two hex digits for each of these bytes, and isTemporaryName expects the same
// length.
constexpr std::size_t kSuffixBytes = 8;
constexpr std::string_view kTemporaryEnd = ".tmp";

std::string randomSuffix() {
  unsigned char bytes[kSuffixBytes];
  if (::getentropy(bytes, sizeof bytes) != 0) {
    // Only the exclusive create guards then; the name is still fresh.
    const auto mix = static_cast<unsigned long long>(std::time(nullptr)) ^
                     (static_cast<unsigned long long>(::getpid()) << 32);
    std::memcpy(bytes, &mix, sizeof bytes);
  }
  char text[2 * sizeof bytes + 1];
  // Each call writes two digits and a closing zero, which the next call overwrites; the last zero
  // ends the text.
  for (std::size_t k = 0; k < sizeof bytes; ++k) std::snprintf(text + 2 * k, 3, "%02x", bytes[k]);
  return text;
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
  // Parents come first: "/a/b" makes "/a", then "/a/b". The search starts at 1 to skip the leading
  // slash, and at the last part npos makes substr take the whole path.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0) {
      // A file of that name is there: no folder can be made under it.
      struct stat status;
      // A folder that is already there is accepted with the permissions it has. stat follows
      // links, so a link to a folder passes too.
      const int error = errno != EEXIST                      ? errno
                        : ::stat(part.c_str(), &status) != 0 ? errno
                        : S_ISDIR(status.st_mode)            ? 0
                                                             : ENOTDIR;
      if (error != 0) {
        *failed = part;
        // Set again because the string assignment above may have changed errno.
        errno = error;
        return false;
      }
    }
    if (slash == std::string::npos) return true;
  }
}

bool writeAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted call has written nothing, so the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

int createTemporaryFile(const std::string& folder, const std::string& base, std::string* name) {
  constexpr int kAttempts = 16;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    *name = folder + "/." + base + "." + randomSuffix() + std::string(kTemporaryEnd);
    // O_EXCL makes the create fail when the name exists, even as a link, and O_CLOEXEC closes the
    // descriptor when the process execs another program.
    const int fd =
        ::open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Only a name already taken is worth a new suffix; any other error would just come again.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool isTemporaryName(std::string_view name, std::string_view base) {
  // The 2 stands for the two dots around the base. For SPEED.DAT the suffix starts at 11 and the
  // whole name has 11 + 16 + 4 = 31 characters.
  const std::size_t suffix_at = 2 + base.size();
  // Checked first, so that the positions used below lie inside the name.
  if (name.size() != suffix_at + 2 * kSuffixBytes + kTemporaryEnd.size()) return false;
  if (name[0] != '.' || name.substr(1, base.size()) != base || name[1 + base.size()] != '.')
    return false;
  if (name.substr(suffix_at + 2 * kSuffixBytes) != kTemporaryEnd) return false;
  const std::string_view suffix = name.substr(suffix_at, 2 * kSuffixBytes);
  // Capital digits are refused, since randomSuffix writes small ones.
  return suffix.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Best effort: neither a failed open nor a failed flush is reported to the caller.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace pp
