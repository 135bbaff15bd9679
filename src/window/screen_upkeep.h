// What every window keeps up, whatever plays behind it: the picture drawn
// whole again after the window system disturbed it, and the next moment the
// blink, a notice or the sound wants looking at.
#pragma once

#include <SDL_events.h>

#include <cstdint>

namespace pp {

struct Segment;
class HostWindow;
class HostAudio;
class Announcer;
class ShownPicture;

// True when `event` exposed or resized the window or cost its renderer the
// textures: the next picture is then drawn whole.
bool redrawsWhole(const SDL_Event& event, HostWindow& window, ShownPicture& shown);

// `timeout_ms` cut to the next blink turn of blinking text, the end of the
// notice shown or the sound's next service.
int untilScreenUpkeep_ms(int timeout_ms, const Segment& segment, const Announcer& announcer,
                         const HostAudio& audio, std::uint64_t now_ms);

}  // namespace pp
