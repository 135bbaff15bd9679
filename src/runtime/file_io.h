// The file steps that the settings file and the console's snapshot share:
// where the user's folders of the game are, making them, and writing a file
// whole and safely.
#pragma once

#include <string>
#include <string_view>

namespace pp {

// The game's folder of one kind for this user: $`xdg_variable`/pawns-parade
// when that variable holds an absolute path, else
// ~/`under_home`/pawns-parade; empty when there is no home folder either.
std::string userFolder(const char* xdg_variable, const char* under_home);

// Makes each missing folder of the absolute `path`, private to the user.
// False, with errno, when one cannot be made: `failed` names it (ENOTDIR:
// it is there, but no folder).
bool makePrivateFolders(const std::string& path, std::string* failed);

// Writes all of `bytes` to `fd`, going on after an interrupted or short
// write; false, with errno, when the write fails.
bool writeAll(int fd, std::string_view bytes);

// Creates `folder`/.`base`.<16 hex digits>.tmp, a fresh name nobody can
// guess, exclusively and never through a link, private to the user; the
// open descriptor, or -1 with errno. `name` gets the file's path.
int createTemporaryFile(const std::string& folder, const std::string& base, std::string* name);

// Whether the file name `name` (no folder) is one that createTemporaryFile
// gives for `base`.
bool isTemporaryName(std::string_view name, std::string_view base);

// Flushes the folder's entries to disk, so that a file renamed or removed in
// it stays so after a power cut.
void syncFolder(const std::string& folder);

}  // namespace pp
