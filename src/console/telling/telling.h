// The one telling of the game, for every console: the window's help and
// voice, the page's touch keys, help and screen reader, and the tests.
//
//   screens()            the table of the game's screens: what each asks, its
//                        keys (key name, bytes, label, name), whether a name
//                        is typed, the help's words (screens.h)
//   whichScreen(s)       the screen the waiting program shows, or none;
//   keysNow(s, id)       its keys for a person now (which_screen.h)
//   Teller::tell(s)      what is new to say each time the program waits: the
//                        turns gone by, the screen's events and words; one
//                        Teller per chain (words.h)
//   helpGoal(), helpKeysWords(screen)   the help's paragraphs and a screen's
//                        keys in words (screens.h)
//   boardWordsNow(s)     what the key that says the board (F3, HostAction::
//                        SayBoard) says: boardWords(record), and at a piece
//                        choice choiceWords(record) (board_words.h)
//   chainEndWords(...)   what is said when the chain has ended (words.h)
//   tapAt(s, x, y)       the key of a tap at a native pixel: a piece of the
//                        player to move, or the dice (board_taps.h)
//
// Everything reads the segment the program waits on; nothing changes it. The
// words are code page 437 text, as the game's names are. The page reads the
// same as JSON from src/web/web_telling.cpp.
#pragma once

#include "console/telling/board_taps.h"
#include "console/telling/board_words.h"
#include "console/telling/record_words.h"
#include "console/telling/screens.h"
#include "console/telling/which_screen.h"
#include "console/telling/words.h"
