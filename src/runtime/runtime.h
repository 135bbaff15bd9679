// The run-time services every program uses to reach the screen, keyboard,
// speaker, the settings file and the hand-over. Game code includes only this
// header and the record's own two (game_record.h, record_codes.h); the
// console behind it is a window, the page or the test console.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/file_io.h"
#include "runtime/game_record.h"
#include "runtime/program_names.h"

namespace pp {

enum class ScreenMode : std::uint8_t { Text = 0, Graphics = 1 };

// The one game state record of the running system.
GameRecord& record();

// Screen. Graphics mode is 640 x 200 pixels with the 80 x 25 text grid on
// 8 x 8 cells; text mode is 80 x 25 cells. Selecting the mode in use keeps
// the picture; selecting the other mode clears it.
void setScreenMode(ScreenMode mode);
void clearScreen();
void locate(int row, int column);
// Colours 0 to 15; in text mode a foreground of 16 to 31 is colour n - 16,
// blinking.
void setColor(int foreground, int background);
void printText(std::string_view text);    // then ends the line
void printInline(std::string_view text);  // cursor stays after the text
void printNumber(int n);                  // " 7 " or "-7 "

// Drawing in graphics mode; corners inclusive. A colour of -1 means the
// current foreground.
void drawLine(int x1, int y1, int x2, int y2, int colour = -1);
void drawBox(int x1, int y1, int x2, int y2, int colour = -1);
void fillBox(int x1, int y1, int x2, int y2, int colour = -1);
void setPixel(int x, int y, int colour);
// Horizontal radius; the vertical radius is radius x 5/12.
void drawCircle(int x, int y, int radius, int colour);
void floodFill(int x, int y, int paint, int border);

// Speaker: frequency in Hz, duration in clock ticks of 1/18.2 s. Waits until
// the tones before it have sounded, then queues its own and returns.
void playTone(double frequency_hz, double duration_ticks);

// Keyboard. A key is one character ("\x1b" for Escape, "\r" for Enter,
// "\b" for Backspace) or, for a key that is no character, "\0" and a scan
// code. pollKey does not wait; waitKey sleeps until a key comes.
std::string pollKey();
std::string waitKey();
// Line input echoed at the cursor in the current colour. At most max_chars
// characters are taken, so the echo never runs past the caller's last column;
// Backspace deletes, Enter ends. A key that is no character types nothing;
// `refused`, when given, sounds for it.
std::string inputLine(int max_chars, void (*refused)() = nullptr);
// Waits up to `milliseconds` for one of `keys`, dropping any other key;
// empty when the time runs out.
std::string waitKeyAmong(std::string_view keys, int milliseconds);
// A computer player's key presses: the next waits for a key take these in
// order, each after a pause of `pause_ms`, and drop the keys people press
// meanwhile.
void standInKeys(std::string_view keys, int pause_ms);
// Drops the keys pressed that no wait has taken yet.
void dropQueuedKeys();
// A whole number typed as a line; a text that is no whole number (or none a
// 16-bit field can hold) gives 0.
int inputNumber(int max_chars);

// Random numbers.
double randomFraction();  // uniform in [0, 1)
void reseedFromClock();

enum class Counter { Real, Integer32 };
// Passes of an empty counting loop: sleeps, never spins.
void busyWait(long passes, Counter counter = Counter::Real);

// One sequential text file, named as a path (relative to the current
// directory or absolute).
enum class FileMode { Read, Write };
// Why a file could not be opened, read or replaced.
struct FileFailure {
  std::string file;   // what the failure concerns: the file, or the folder it is written in
  std::string cause;  // in words, such as "No space left on device"
  int error = 0;      // errno, or 0 when the file is there but is no plain text file
};
struct TextFile {
  std::string name;
  FileMode mode = FileMode::Read;
  std::string content;  // what was read, or what is to be written
  std::size_t position = 0;
  std::optional<FileFailure> failure;  // set when opening or closing failed
};
// A text file holds a few short lines; a larger one is refused unread.
inline constexpr std::size_t kLargestTextFile = 4096;
// Reading takes a regular file of at most kLargestTextFile bytes and never
// waits on a pipe or device. Writing always gives a handle; the file is
// replaced only when closeFile succeeds. Check `failure` after opening.
TextFile openFile(std::string_view name, FileMode mode);
// The next decimal number, skipping blanks, commas and line breaks. nullopt at
// the end of the file or when the next item is no whole number that a long
// holds ("400.5", "0x10"); then `position` is left at that item.
std::optional<long> readNumber(TextFile& file);
void writeNumbers(TextFile& file, int a, int b);  // "a,b\r\n"
// Writing goes to a fresh temporary file beside the old one, flushed to disk
// and renamed over it, so a crash never leaves a half-written file; the old
// file's permissions are kept, and a file that is not writable is not
// replaced. Returns false with `failure` set.
bool closeFile(TextFile& file);

// Hand-over: ends this program and starts "PAWNS" or "HOPPER1" to "HOPPER4";
// the record and the picture stay as they are.
[[noreturn]] void chainTo(std::string_view program);
// Ends the chain: back to the operating system.
[[noreturn]] void endProgram();
// The run-time's error report: printed to standard error and on the screen,
// then the chain ends with a failure status.
[[noreturn]] void stopWithError(std::string_view report);

}  // namespace pp
