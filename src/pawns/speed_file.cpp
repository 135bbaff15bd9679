// Reading and writing SPEED.DAT in the folder the game uses.
#include "pawns/speed_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "pawns/speed_file_place.h"
#include "runtime/file_words.h"
#include "runtime/runtime.h"

namespace pp {
namespace {

// Upper bound of both waits; 0 is allowed too. The messages below spell the number out, so they
// must change with it.
constexpr long kMostWaitPasses = 32767;
// How much of a damaged file the report quotes, and of one item in it.
constexpr std::size_t kQuotedBytes = 40;
constexpr std::size_t kQuotedItem = 20;

// Used for messages only. The error_code overload reports a failure instead of throwing, and the
// path is then shown as it was given. Normalizing works on the text alone and follows no links.
std::string absolute(const std::string& path) {
  std::error_code error;
  const auto full = std::filesystem::absolute(path, error);
  return error ? path : full.lexically_normal().string();
}

std::string fileTitle(const std::string& path) {
  return fileInWords(kSpeedFileName, absolute(path));
}

// The first of the folders above `path` that is there but no folder; empty
// when there is none.
std::string fileInPlaceOfFolder(const std::string& path) {
  // Starting the search at 1 skips the root slash. For /a/b/SPEED.DAT the loop tests /a and /a/b,
  // not the file itself. A bare SPEED.DAT has no slash, so nothing is tested.
  const std::size_t last = path.rfind('/');
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos && slash <= last;
       slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    struct stat status;
    // Once one folder cannot be looked up, those below it cannot either, so the search ends. stat
    // follows links, so a link to a folder passes as a folder.
    if (::stat(part.c_str(), &status) != 0) return {};
    if (!S_ISDIR(status.st_mode)) return part;
  }
  return {};
}

[[noreturn]] void stopFileInPlaceOfFolder(const std::string& path, const std::string& part) {
  const char* config_home = std::getenv("XDG_CONFIG_HOME");
  // The variable gets the blame only when its text is exactly the path of the offending file;
  // otherwise the advice is about the file itself.
  const bool named = config_home != nullptr && part == config_home;
  const std::string what = named ? "the folder named by XDG_CONFIG_HOME, " + part + ", is a file"
                                 : part + " is a file, not a folder";
  const std::string advice = named
                                 ? "set XDG_CONFIG_HOME to a folder (or unset it to use ~/.config)"
                                 : "move that file out of the way";
  stopWithError(fileTitle(path) + " cannot be kept: " + what +
                ".\nThe dice speed is kept in a folder there; " + advice +
                ", or start the game from a folder that holds a SPEED.DAT.");
}

// The folders above the file, each new one private to the user.
void makeFoldersFor(const std::string& path) {
  std::string part;
  // The path must contain a slash: without one, rfind gives npos, substr returns the whole path,
  // and the file's own name would be made a folder. writeSpeedFile checks this before the call.
  if (!makePrivateFolders(path.substr(0, path.rfind('/')), &part)) {
    stopWithError(fileTitle(path) + " cannot be created: the folder " + part +
                  " cannot be made: " + std::strerror(errno) +
                  ".\nThe dice speed is kept in this folder; make its parent writable, or set "
                  "XDG_CONFIG_HOME to a folder of your own.");
  }
}

// The start of the content with line breaks and unprintable bytes spelled out.
std::string shownContent(std::string_view content, std::size_t limit) {
  // The limit counts bytes of the content, not of the result, where one byte can take four
  // characters: an A followed by byte 27 is shown as "A\x1B".
  std::string text = "\"";
  for (const unsigned char c : content.substr(0, limit)) {
    if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '"' || c == '\\') {
      // Escaping the backslash itself keeps a typed \n in the file distinct from a real line break
      // in the report.
      text += '\\';
      text += static_cast<char>(c);
    } else if (c >= 32 && c < 127) {
      text += static_cast<char>(c);
    } else {
      // Room for the backslash, the x, two hex digits and the closing null; an unsigned char never
      // needs a third digit.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      text += hex;
    }
  }
  text += '"';
  // The dots go after the closing quote, so they cannot be taken for part of the file.
  if (content.size() > limit) text += "...";
  return text;
}

[[noreturn]] void stopDamaged(const TextFile& file, std::string_view what_is_wrong) {
  const std::string found = file.content.empty() ? std::string("an empty file")
                                                 : shownContent(file.content, kQuotedBytes);
  stopWithError(fileTitle(file.name) + " is damaged: " + std::string(what_is_wrong) +
                ".\nFound: " + found +
                ".\nExpected: two whole numbers from 0 to 32767, separated by a comma, blanks "
                "or a line break, such as the line 400,600.\nTo restore it, delete the file (the "
                "game then creates it with the default dice speed) or write the line 400,600 "
                "into it.");
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A comma ends an item but is no blank, so a file of nothing but commas does not count as empty.
bool isSeparator(char c) {
  return isBlank(c) || c == ',';
}

// True as well when position is at the end of the content, which lets one test serve for an empty
// file and for the rest after the second number.
bool onlyBlanksFrom(const std::string& content, std::size_t position) {
  for (std::size_t i = position; i < content.size(); ++i) {
    if (!isBlank(content[i])) return false;
  }
  return true;
}

// Tab, CR and LF pass; other control bytes and everything from 127 up do not. An accented letter
// in UTF-8 is therefore reported as binary too.
bool holdsBinary(std::string_view content) {
  for (const unsigned char c : content) {
    if (c < 32 && !isBlank(static_cast<char>(c))) return true;
    if (c >= 127) return true;
  }
  return false;
}

// The item the reader stopped at: up to the next blank, comma or line break.
std::string itemAt(const TextFile& file) {
  // Looks ahead without moving file.position. The result is empty when the position is at a
  // separator or at the end.
  std::size_t end = file.position;
  while (end < file.content.size() && !isSeparator(file.content[end])) ++end;
  return file.content.substr(file.position, end - file.position);
}

bool isDecimal(std::string_view item) {
  // One sign is dropped at most: "-12" is decimal, while "-" and "+-5" are not.
  if (!item.empty() && (item[0] == '+' || item[0] == '-')) item.remove_prefix(1);
  if (item.empty()) return false;
  for (const char c : item) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string outsideRange(std::string_view which, std::string_view number) {
  return "the " + std::string(which) + " number " + std::string(number) + " is outside 0 to 32767";
}

// Takes the next number from file.position, so the calls must follow the order of the numbers in
// the file. It returns only a value from 0 to 32767; any other outcome ends the program with a
// message naming the first or second number.
long readWaitPasses(TextFile& file, std::string_view which) {
  const std::optional<long> number = readNumber(file);
  if (!number) {
    const std::string item = itemAt(file);
    // An empty item has to be caught first, or it would be reported below as a number "" that is
    // no whole number.
    if (item.empty()) stopDamaged(file, "the " + std::string(which) + " number is missing");
    // Too many digits for any counter is as far outside the range as 40000.
    if (isDecimal(item)) stopDamaged(file, outsideRange(which, item.substr(0, kQuotedItem)));
    stopDamaged(file, "the " + std::string(which) + " number " + shownContent(item, kQuotedItem) +
                          " is no whole number");
  }
  // Catches what was read as a number but does not fit: -1 and 32768 stop here, 0 and 32767 pass.
  if (*number < 0 || *number > kMostWaitPasses) {
    stopDamaged(file, outsideRange(which, std::to_string(*number)));
  }
  return *number;
}

// The checks run from general to specific, so a blank file is called empty rather than short of
// its first number. None of the stops returns, so reaching the end means both numbers are good.
DiceSpeed parseSpeedFile(TextFile& file) {
  // An editor saving UTF-8 may put its byte-order mark first: the text follows.
  constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
  // This must come before the binary check, which would refuse the mark's three bytes because they
  // are above 127.
  if (file.content.starts_with(kUtf8Mark)) file.position = kUtf8Mark.size();
  if (onlyBlanksFrom(file.content, file.position)) stopDamaged(file, "it is empty");
  if (holdsBinary(std::string_view(file.content).substr(file.position)))
    stopDamaged(file, "it holds binary data, not text");
  const long first_wait_passes = readWaitPasses(file, "first");
  const long second_wait_passes = readWaitPasses(file, "second");
  if (!onlyBlanksFrom(file.content, file.position)) {
    stopDamaged(file, "there is more in it than two numbers");
  }
  // The casts lose nothing, as both values are at most 32767.
  return {static_cast<int>(first_wait_passes), static_cast<int>(second_wait_passes)};
}

[[noreturn]] void stopUnreadable(const std::string& path, const FileFailure& failure) {
  // An error of 0 means the failure carries no system error code; the advice is then to remove
  // what is in the way instead of checking permissions.
  const std::string advice =
      failure.error == 0
          ? "The dice speed is kept in a plain text file of that name, one line such as "
            "400,600; remove what is there (the game then creates the file with the default "
            "dice speed)."
          : "The dice speed is kept in this file; check its permissions, or delete it to get "
            "the default speed.";
  stopWithError(fileTitle(path) + " cannot be read: " + failure.cause + ".\n" + advice);
}

// What the player can do about a failed save, by its cause.
std::string writeAdvice(const std::string& path, const FileFailure& failure) {
  switch (failure.error) {
    case 0:
      return "Remove what is there; the game then creates the file.";
    case ENOSPC:
    case EDQUOT:
      return "The disk is full; free some space and start again.";
    case EROFS:
      return "The folder is on a read-only disk; start the game from a folder without a "
             "SPEED.DAT to keep it in your config folder.";
    case EACCES:
    case EPERM:
      // failure.file tells which of the two refused: the file itself, or the folder a new file was
      // to be made in.
      return failure.file == path ? "Make the file writable (chmod u+w), or delete it."
                                  : "Make the folder writable and start again.";
    default:
      return "Start again once this is put right.";
  }
}

[[noreturn]] void stopUnwritable(const std::string& path, const FileFailure& failure) {
  const std::string what = failure.file == path ? failure.cause
                                                : "no new file can be made in its folder " +
                                                      absolute(failure.file) + ": " + failure.cause;
  stopWithError(fileTitle(path) + " cannot be written: " + what +
                ".\nThe dice speed was not saved. " + writeAdvice(path, failure));
}

// The file in use, as found now; stops with an error report when there is
// neither a file in the start folder nor a home folder.
std::string speedFilePath() {
  const SpeedFilePlace place = speedFilePlace();
  if (place.path.empty()) {
    stopWithError(std::string(kSpeedFileName) +
                  " is not in the folder the game was started from, and there is no home "
                  "folder to keep it in.\nSet HOME (or XDG_CONFIG_HOME), or start the game from "
                  "a folder that holds a SPEED.DAT.");
  }
  return place.path;
}

}  // namespace

// Both the folder check and the parser stop the program on trouble, so a caller gets either the
// file's speed or the default that was just saved.
DiceSpeed readSpeedFile(DiceSpeed when_missing) {
  const std::string path = speedFilePath();
  // Tested before opening, because a file in place of a folder makes the open fail with ENOTDIR,
  // not ENOENT, and the player would be told to check permissions.
  if (const std::string part = fileInPlaceOfFolder(path); !part.empty())
    stopFileInPlaceOfFolder(path, part);
  TextFile file = openFile(path, FileMode::Read);
  if (file.failure) {
    // Only ENOENT counts as a missing file. Treating another error that way would write the
    // default over a speed that is there but cannot be read.
    if (file.failure->error != ENOENT) stopUnreadable(path, *file.failure);
    // Does not return if the save fails, so the default is handed back only once it is in the
    // file.
    writeSpeedFile(when_missing);
    return when_missing;
  }
  const DiceSpeed speed = parseSpeedFile(file);
  closeFile(file);
  return speed;
}

void writeSpeedFile(DiceSpeed speed) {
  const std::string path = speedFilePath();
  // A bare name means the start folder's own file, which has no folders to make.
  if (path.find('/') != std::string::npos) makeFoldersFor(path);
  TextFile file = openFile(path, FileMode::Write);
  // The order must match parseSpeedFile, which takes the first number as the first wait.
  writeNumbers(file, speed.first_wait_passes, speed.second_wait_passes);
  // The one place where failure is tested: the results of opening and writing are not looked at
  // above, so closeFile has to answer for all three steps.
  if (!closeFile(file)) stopUnwritable(path, *file.failure);
}

}  // namespace pp
