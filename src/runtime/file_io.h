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
// False, with errno, when one cannot be made: `failed` names it.
bool makePrivateFolders(const std::string& path, std::string* failed);

// Writes all of `bytes` to `fd`, going on after an interrupted or short
// write; false, with errno, when the write fails.
bool writeAll(int fd, std::string_view bytes);

// Flushes the folder's entries to disk, so that a file renamed or removed in
// it stays so after a power cut.
void syncFolder(const std::string& folder);

}  // namespace pp
