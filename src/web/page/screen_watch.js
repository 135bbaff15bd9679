// What the running program shows, read from its instance when the picture
// changed: the text on the screen, whether it reads a typed line, the
// record; handed to those that follow the game (the touch keys, the
// announcer) with the screen it is.
import { screenOf } from './screens.js';

// A program that stops waiting this long is busy: its keys are put away.
const BUSY_AFTER_MS = 150;

export function readView(m) {
  return {
    text: m.UTF8ToString(m._pp_web_screen_text()),
    line: m._pp_web_line_input() !== 0,
    graphics: m._pp_web_graphics_mode() !== 0,
    record: JSON.parse(m.UTF8ToString(m._pp_web_record_json())),
  };
}

export class ScreenWatch {
  // Each follower has `show(view, screen)` for a program waiting for a key
  // and `busy()` for one that is not (or no program at all).
  constructor(followers) {
    this.followers = followers;
    this.module = null;
    this.seen = null;
    this.view = null;
    this.screen = null;
    this.busyTimer = 0;
  }

  // After each picture: `m` the running instance, or null when none runs.
  update(m) {
    const waiting = m !== null && m._pp_web_waiting_for_key() !== 0;
    if (!waiting) {
      this.seen = null;
      if (!this.busyTimer) this.busyTimer = setTimeout(() => this.followers.forEach((f) => f.busy()), BUSY_AFTER_MS);
      return;
    }
    clearTimeout(this.busyTimer);
    this.busyTimer = 0;
    const seen = `${m._pp_web_video_generation()}:${m._pp_web_line_input()}`;
    if (m === this.module && seen === this.seen) return;
    this.module = m;
    this.seen = seen;
    this.view = readView(m);
    this.screen = screenOf(this.view);
    this.followers.forEach((f) => f.show(this.view, this.screen));
  }

  // A key was given: the program waiting again is shown again, though its
  // screen may look the same.
  again() {
    this.seen = null;
  }

  // The chain stopped: nothing to press until it starts again.
  stop() {
    clearTimeout(this.busyTimer);
    this.busyTimer = 0;
    this.seen = null;
    this.followers.forEach((f) => f.busy());
  }
}
