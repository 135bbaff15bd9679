// One sequential text file: read whole, or written whole through a fresh
// temporary file renamed over the old one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "runtime/file_io.h"
#include "runtime/runtime.h"

namespace pp {
namespace {

// Keeps a whole text file in memory between opening and closing. Opening for reading loads the
// content at once, and readNumber then moves `position` through it. Opening for writing leaves the
// disk alone: writeNumbers only adds to the content, and closeFile carries out the replacement.
// Failures travel back as a FileFailure, built from errno or from the kind or size of the file,
// and end up in the TextFile's `failure`.
FileFailure failureOf(const std::string& file, int error) {
  return {file, std::strerror(error), error};
}

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "no plain file";
}

FileFailure notPlainFile(const std::string& file, mode_t mode) {
  return {file, std::string("it is ") + kindOf(mode) + ", not a plain file", 0};
}

// "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives ".". The temporary file is made in
// this folder because a rename cannot cross file systems.
std::string folderOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : name.substr(0, slash);
}

std::string baseOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Owns one descriptor and closes it on every way out; copying is barred since two owners would
// close the same number twice. A negative value means nothing to close.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closing reports what a delayed write error left for it.
  int release() {
    const int result = ::close(fd_);
    // Forgotten even when close fails: Linux has freed the number by then, and the destructor must
    // not close it again.
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Never blocks: a named pipe or a device is refused by its kind, and at most
// one byte more than a text file may hold is read.
std::optional<FileFailure> readWhole(TextFile& file) {
  Descriptor fd(::open(file.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return failureOf(file.name, errno);
  struct stat status;
  // Asks about the opened descriptor, not the name, so the kind checked is that of the very file
  // read below.
  if (::fstat(fd.get(), &status) != 0) return failureOf(file.name, errno);
  if (!S_ISREG(status.st_mode)) return notPlainFile(file.name, status.st_mode);
  char buffer[kLargestTextFile + 1];
  std::size_t total = 0;
  // A read may return less than asked, so it goes on until the end of the file or a full buffer.
  // The spare byte tells the sizes apart: 4096 bytes pass, a total of 4097 is refused.
  while (total < sizeof buffer) {
    const ssize_t n = ::read(fd.get(), buffer + total, sizeof buffer - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failureOf(file.name, errno);
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
  }
  if (total > kLargestTextFile) {
    return FileFailure{file.name,
                       "it holds more than " + std::to_string(kLargestTextFile) +
                           " bytes, far more than a text file of a few lines",
                       0};
  }
  file.content.assign(buffer, total);
  return std::nullopt;
}

// umask hands out the old mask only while setting a new one, so the old one is put back directly.
mode_t currentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The permissions the new file gets: the old file's, or the usual ones for a
// new file. A file that is not writable stays as it is.
std::optional<FileFailure> permissionsFor(const std::string& name, mode_t& mode) {
  struct stat old;
  if (::stat(name.c_str(), &old) != 0) {
    if (errno != ENOENT) return failureOf(name, errno);
    // A mask of 022 turns 0666 into 0644.
    mode = 0666 & ~currentUmask();
    return std::nullopt;
  }
  if (!S_ISREG(old.st_mode)) return notPlainFile(name, old.st_mode);
  const bool writable = ::access(name.c_str(), W_OK) == 0;
  // Only EACCES counts as read-only here; another cause, such as a read-only file system, is
  // reported in its own words.
  if (!writable && errno != EACCES) return failureOf(name, errno);
  // The mode bits are tested as well because access succeeds for root even on a file of mode 0444.
  if (!writable || (old.st_mode & 0222) == 0) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(old.st_mode & 07777));
    return FileFailure{name, std::string("it is read-only (mode ") + octal + ")", EACCES};
  }
  mode = old.st_mode & 07777;
  return std::nullopt;
}

std::optional<FileFailure> replaceWhole(const TextFile& file) {
  mode_t mode = 0;
  if (auto failure = permissionsFor(file.name, mode)) return failure;
  std::string temporary;
  Descriptor fd(createTemporaryFile(folderOf(file.name), baseOf(file.name), &temporary));
  if (fd.get() < 0) return failureOf(folderOf(file.name), errno);
  // The order matters: the content is complete, flushed and closed before the rename makes it
  // visible under the real name. The chain stops at the first step that fails, so errno belongs to
  // that step and the old file is still in place.
  const bool written = ::fchmod(fd.get(), mode) == 0 && writeAll(fd.get(), file.content) &&
                       ::fsync(fd.get()) == 0 && fd.release() == 0 &&
                       ::rename(temporary.c_str(), file.name.c_str()) == 0;
  if (!written) {
    // Saved first, since unlink may overwrite errno.
    const int error = errno;
    ::unlink(temporary.c_str());
    return failureOf(file.name, error);
  }
  syncFolder(folderOf(file.name));
  return std::nullopt;
}

}  // namespace

TextFile openFile(std::string_view name, FileMode mode) {
  TextFile file{std::string(name), mode, {}, 0, std::nullopt};
  if (mode == FileMode::Read) file.failure = readWhole(file);
  return file;
}

// On "12,-7\r\n" the first call gives 12 and leaves `position` at 2, the second skips the comma,
// gives -7 and leaves it at 5, and the third finds only separators and gives nullopt.
std::optional<long> readNumber(TextFile& file) {
  const std::string& text = file.content;
  const auto isSeparator = [](char c) {
    return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n';
  };
  std::size_t at = file.position;
  while (at < text.size() && isSeparator(text[at])) ++at;
  file.position = at;
  if (at >= text.size()) return std::nullopt;
  long value = 0;
  // from_chars takes a minus sign but no plus sign, so a leading plus is stepped over.
  const char* begin = text.data() + at + (text[at] == '+' ? 1 : 0);
  const char* end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(begin, end, value);
  // A number must end at a separator or the end of the text: "400.5" stops at the point and is
  // refused whole, not read as 400.
  if (error != std::errc() || (rest != end && !isSeparator(*rest))) return std::nullopt;
  file.position = static_cast<std::size_t>(rest - text.data());
  return value;
}

void writeNumbers(TextFile& file, int a, int b) {
  file.content += std::to_string(a) + "," + std::to_string(b) + "\r\n";
}

// For a file opened for reading this only repeats whether opening succeeded; for writing, this is
// where a missing folder or a read-only file first shows.
bool closeFile(TextFile& file) {
  if (file.mode == FileMode::Read) return !file.failure;
  file.failure = replaceWhole(file);
  return !file.failure;
}

}  // namespace pp
