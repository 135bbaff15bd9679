#include "pawns/speed_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "runtime/runtime.h"

namespace pp {
namespace {

constexpr long kMostWaitPasses = 32767;
// How much of a damaged file the report quotes.
constexpr std::size_t kQuotedBytes = 40;

std::string fullPath() {
  std::error_code error;
  const auto folder = std::filesystem::current_path(error);
  if (error) return std::string(kSpeedFileName);
  return (folder / kSpeedFileName).string();
}

std::string fileTitle() {
  return std::string(kSpeedFileName) + " (" + fullPath() + ")";
}

// The start of the content with line breaks and unprintable bytes spelled out.
std::string shownContent(std::string_view content) {
  std::string text = "\"";
  for (const unsigned char c : content.substr(0, kQuotedBytes)) {
    if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '"' || c == '\\') {
      text += '\\';
      text += static_cast<char>(c);
    } else if (c >= 32 && c < 127) {
      text += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      text += hex;
    }
  }
  text += '"';
  if (content.size() > kQuotedBytes) text += "...";
  return text;
}

[[noreturn]] void stopDamaged(const TextFile& file, std::string_view what_is_wrong) {
  const std::string found =
      file.content.empty() ? std::string("an empty file") : shownContent(file.content);
  stopWithError(fileTitle() + " is damaged: " + std::string(what_is_wrong) + ".\nFound: " + found +
                ".\nExpected: one line with two whole numbers from 0 to 32767, separated by a "
                "comma, such as 400,600.\nTo restore it, delete the file (the game then "
                "creates it with the default dice speed) or write the line 400,600 into it.");
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool onlyBlanksFrom(const std::string& content, std::size_t position) {
  for (std::size_t i = position; i < content.size(); ++i) {
    if (!isBlank(content[i])) return false;
  }
  return true;
}

bool holdsBinary(const std::string& content) {
  for (const unsigned char c : content) {
    if (c < 32 && !isBlank(static_cast<char>(c))) return true;
    if (c >= 127) return true;
  }
  return false;
}

long readWaitPasses(TextFile& file, std::string_view which) {
  const std::optional<long> number = readNumber(file);
  if (!number) {
    stopDamaged(file, "the " + std::string(which) + " number is missing or is no whole number");
  }
  if (*number < 0 || *number > kMostWaitPasses) {
    stopDamaged(file, "the " + std::string(which) + " number " + std::to_string(*number) +
                          " is outside 0 to 32767");
  }
  return *number;
}

DiceSpeed parseSpeedFile(TextFile& file) {
  if (file.content.empty() || onlyBlanksFrom(file.content, 0)) stopDamaged(file, "it is empty");
  if (holdsBinary(file.content)) stopDamaged(file, "it holds binary data, not text");
  const long speed_a_passes = readWaitPasses(file, "first");
  const long speed_b_passes = readWaitPasses(file, "second");
  if (!onlyBlanksFrom(file.content, file.position)) {
    stopDamaged(file, "there is more in it than two numbers");
  }
  return {static_cast<int>(speed_a_passes), static_cast<int>(speed_b_passes)};
}

}  // namespace

void readSpeedFile() {
  std::optional<TextFile> file = openFile(kSpeedFileName, FileMode::Read);
  if (!file) {
    const int error = errno;
    if (error != ENOENT) {
      stopWithError(fileTitle() + " cannot be read: " + std::strerror(error) +
                    ".\nThe dice speed is kept in this file; check its permissions, or delete "
                    "it to get the default speed.");
    }
    diceSpeed() = *speedForChoice('D');
    writeSpeedFile(diceSpeed());
    return;
  }
  // A folder of that name opens but reads as nothing; it is no damaged file.
  std::error_code error;
  if (!std::filesystem::is_regular_file(kSpeedFileName, error)) {
    stopWithError(fileTitle() +
                  " cannot be read: it is not a file.\nThe dice speed is kept in a file of "
                  "that name; remove what is there to get the default speed.");
  }
  diceSpeed() = parseSpeedFile(*file);
  closeFile(*file);
}

void writeSpeedFile(DiceSpeed speed) {
  std::optional<TextFile> file = openFile(kSpeedFileName, FileMode::Write);
  if (file) {
    writeNumbers(*file, speed.speed_a_passes, speed.speed_b_passes);
    if (closeFile(*file)) return;
  }
  const int error = errno;
  stopWithError(fileTitle() + " cannot be written: " + std::strerror(error) +
                ".\nThe dice speed was not saved; make the folder writable and start again.");
}

}  // namespace pp
