// One sequential text file: read whole, or written whole through a temporary
// file renamed over the old one.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "runtime/runtime.h"

namespace pp {

std::optional<TextFile> openFile(std::string_view name, FileMode mode) {
  TextFile file{std::string(name), mode, {}, 0};
  if (mode == FileMode::Write) return file;
  std::ifstream in(file.name, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return std::nullopt;
  file.content = content.str();
  return file;
}

std::optional<long> readNumber(TextFile& file) {
  const std::string& text = file.content;
  std::size_t at = file.position;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == ',' ||
                              text[at] == '\r' || text[at] == '\n'))
    ++at;
  if (at >= text.size()) {
    file.position = at;
    return std::nullopt;
  }
  long value = 0;
  const char* begin = text.data() + at + (text[at] == '+' ? 1 : 0);
  const auto [rest, error] = std::from_chars(begin, text.data() + text.size(), value);
  if (error != std::errc()) return std::nullopt;
  file.position = static_cast<std::size_t>(rest - text.data());
  return value;
}

void writeNumbers(TextFile& file, int a, int b) {
  file.content += std::to_string(a) + "," + std::to_string(b) + "\r\n";
}

bool closeFile(TextFile& file) {
  if (file.mode == FileMode::Read) return true;
  const std::string temporary = file.name + ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const char* data = file.content.data();
  std::size_t left = file.content.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  const bool written = left == 0 && ::fsync(fd) == 0;
  const int saved = errno;
  ::close(fd);
  if (!written || std::rename(temporary.c_str(), file.name.c_str()) != 0) {
    const int reason = written ? errno : saved;
    ::unlink(temporary.c_str());
    errno = reason;
    return false;
  }
  return true;
}

}  // namespace pp
