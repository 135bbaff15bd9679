// The main menu in the message panel: play, dice speed, sound, quit.
#pragma once

namespace pp {

// Returns only after "P" and a valid number of players: the record then holds
// a fresh game with its playerCount. "D" and "S" stay in the menu; ESC ends
// the program through the end screen.
void mainMenu();

// The record of a fresh game; the sound setting is kept.
void resetForNewGame();

}  // namespace pp
