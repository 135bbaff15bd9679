// What the host holds for every guest and has not sent yet: the screen's
// frames, the seats when they changed and the acks of the guests' keys,
// sent together as one message. An animation then costs the relay a message
// a batch rather than one for every step of it.
const MAX_FRAMES = 64;
// Kept well under the relay's payload limit, however badly the frames deflate.
const MAX_BATCH_BYTES = 48 * 1024;

// About what a frame takes in the message, before it is deflated.
function frameBytes(frame) {
  const state = frame.state ? frame.state.record.length + frame.state.program.length + 4 : 1;
  return 20 + frame.rectangles.reduce((n, r) => n + 8 + r.bytes.length, 0) + 12 * frame.tones.length + state;
}

export class Outbox {
  constructor() {
    this.clear();
  }

  clear() {
    this.frames = [];
    this.bytes = 0;
    this.seats = null;
    this.acks = new Map();  // guest number -> its last key that arrived
  }

  get empty() {
    return !this.frames.length && !this.seats && !this.acks.size;
  }

  // Whether `frame` still goes into the batch held now; a first always does.
  fits(frame) {
    if (!this.frames.length) return true;
    return this.frames.length < MAX_FRAMES && this.bytes + frameBytes(frame) <= MAX_BATCH_BYTES;
  }

  addFrame(frame) {
    this.frames.push(frame);
    this.bytes += frameBytes(frame);
  }

  // The message's body; the outbox is empty after it.
  take(catchUp) {
    const body = {
      frames: this.frames,
      catchUp,
      seats: this.seats,
      acks: Array.from(this.acks, ([guest, key]) => ({ guest, key })),
    };
    this.clear();
    return body;
  }
}
