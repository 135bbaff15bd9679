// The host's frames on a guest's clock. Frames that came in one message
// play at the spacing they had on the host: the first at once when nothing
// is playing, the next ones as far after it as on the host. A batch sent
// for a key shows everything held before it at once, so a key's answer is
// never queued behind an animation.
const PAGE_CLOCK = {
  nowUs: () => performance.now() * 1000,
  setTimer: (run, ms) => setTimeout(run, ms),
  clearTimer: (timer) => clearTimeout(timer),
};

export class Playout {
  // `show(frame)` draws one frame, in order; `clock` is the page's, or a
  // test's.
  constructor(show, clock = PAGE_CLOCK) {
    this.show = show;
    this.clock = clock;
    this.queue = [];
    this.shiftUs = 0;           // this page's time minus the host's
    this.soundsUntilUs = -Infinity;
    this.timer = 0;
  }

  pageUs(hostUs) {
    return hostUs + this.shiftUs;
  }

  add(frames, catchUp, nowUs) {
    if (!frames.length) return;
    if (catchUp) this.showAll();
    const lagUs = nowUs - frames[0].hostNowUs;
    const idle = !this.queue.length && nowUs >= this.soundsUntilUs;
    // While tones still sound the clock only moves later, keeping their order.
    this.shiftUs = idle || catchUp ? lagUs : Math.max(this.shiftUs, lagUs);
    this.queue.push(...frames);
    this.run(nowUs);
  }

  // A tone scheduled to end at this page's `endUs`.
  sounds(endUs) {
    this.soundsUntilUs = Math.max(this.soundsUntilUs, endUs);
  }

  clear() {
    this.queue = [];
    this.clock.clearTimer(this.timer);
    this.timer = 0;
  }

  showAll() {
    while (this.queue.length) this.show(this.queue.shift());
  }

  run(nowUs = this.clock.nowUs()) {
    this.clock.clearTimer(this.timer);
    this.timer = 0;
    while (this.queue.length && this.pageUs(this.queue[0].hostNowUs) <= nowUs) this.show(this.queue.shift());
    if (!this.queue.length) return;
    const waitMs = (this.pageUs(this.queue[0].hostNowUs) - nowUs) / 1000;
    this.timer = this.clock.setTimer(() => this.run(), Math.max(0, waitMs));
  }
}
