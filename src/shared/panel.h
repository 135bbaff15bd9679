// The message panel and the prompt sounds, shared by the main program and the
// move programs.
#pragma once

namespace pp {

// Blackens the message panel (10, 98)-(165, 186).
void clearPanel();

// Warning tones and the prompt beep; silent and instant while soundOff is
// not 0.
void errorTone();
void promptBeep();

}  // namespace pp
