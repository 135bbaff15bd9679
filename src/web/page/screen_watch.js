// What the running program shows, told by the module (src/console/telling)
// when the picture changed: the screen, the keys a person presses on it now
// and the words that are new for a screen reader; handed to those that
// follow the game (the touch keys, the announcer).

// A program that stops waiting this long is busy: its keys are put away.
const BUSY_AFTER_MS = 150;

// The module's telling of the screen now, going on from `memory`, what the
// last telling left ('' for a new chain): { screen, line, typedName, keys,
// words, memory }.
export function tellOf(m, memory) {
  const bytes = new TextEncoder().encode(memory + '\0');
  const at = m._malloc(bytes.length);
  try {
    m.HEAPU8.set(bytes, at);
    return JSON.parse(m.UTF8ToString(m._pp_web_tell(at)));
  } finally {
    m._free(at);
  }
}

export class ScreenWatch {
  // Each follower has `show(view)` for a program waiting for a key and
  // `busy()` for one that is not (or no program at all).
  constructor(followers) {
    this.followers = followers;
    this.module = null;
    this.seen = null;
    this.view = null;
    this.memory = '';
    this.busyTimer = 0;
  }

  // A new chain: nothing of the last one is told again.
  reset() {
    this.memory = '';
    this.seen = null;
    this.view = null;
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
    this.view = tellOf(m, this.memory);
    this.memory = this.view.memory;
    this.followers.forEach((f) => f.show(this.view));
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
