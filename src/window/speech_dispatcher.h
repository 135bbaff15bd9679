// The voice through Debian's speech-dispatcher, the desktop's speech server:
// its own client library, which starts the server when it is installed and
// none runs. SPEECHD_ADDRESS chooses another server, as for every client.
#pragma once

#include <memory>
#include <string>

#include "window/voice.h"

namespace pp {

// A connection to the server; nullptr, with `why`, when none can be had.
std::unique_ptr<Speech> openSpeechDispatcher(std::string& why);

}  // namespace pp
