// What the table's devices say to one another, inside the seal: a kind, the
// sender's device, the session it is meant for, and a body read with every
// length and count bounded. A message that breaks any rule is refused whole
// (null), never half read.
export const KIND = {
  hello: 1,    // host -> all: the host is here
  away: 2,     // host -> all: the host's page is going
  frame: 3,    // host -> a device: the whole picture
  frames: 8,   // host -> all: the screen's changes and tones, with the seats
               // (who holds which, whose turn) and the keys' acks
  welcome: 5,  // host -> device: the answer to its join
  notice: 6,   // host -> device: a short word for that device
  ack: 7,      // host -> device: its keys up to this number arrived
  join: 10,    // guest -> host: here I am (again)
  take: 11,    // guest -> host: this seat, or none
  key: 12,     // guest -> host: a key
  ping: 13,    // guest -> host: still here
  bye: 14,     // guest -> host: the page goes, or leaves the table
  ask: 15,     // guest -> host: the whole picture, please
};
export const NOTICE = { waitForTurn: 1, seatTaken: 2, hostEndsGame: 3, joinAgain: 4 };
export const SEAT = { open: 0, computer: 1, guest: 2 };

export const DEVICE_BYTES = 16;
export const SESSION_BYTES = 8;
const NONCE_BYTES = 8;
const MAX_SEATS = 4;
const MAX_NAME_BYTES = 40;
// The screen's memory as byte grids: graphics 640 x 200 pixels, text 80 x 25
// cells of 4 bytes.
export const GRIDS = [{ width: 320, height: 25 }, { width: 640, height: 200 }];
const MAX_RECTANGLES = 1000;
const MAX_BATCH_FRAMES = 64;
const MAX_ACKS = 64;
const MAX_TONES = 1024;
const MAX_PROGRAM_BYTES = 12;
export const MAX_RECORD_BYTES = 1024;
export const MAX_FRAME_BYTES = 200 * 1024;
const FLAG_DEFLATED = 1;

class Reader {
  constructor(bytes) {
    this.bytes = bytes;
    this.view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    this.at = 0;
  }
  need(n) {
    if (this.at + n > this.bytes.length) throw new RangeError('cut short');
    const at = this.at;
    this.at += n;
    return at;
  }
  u8() { return this.bytes[this.need(1)]; }
  u16() { return this.view.getUint16(this.need(2)); }
  u32() { return this.view.getUint32(this.need(4)); }
  i32() { return this.view.getInt32(this.need(4)); }
  f32() { return this.view.getFloat32(this.need(4)); }
  f64() { return this.view.getFloat64(this.need(8)); }
  take(n) { const at = this.need(n); return this.bytes.subarray(at, at + n); }
  upTo(max) {
    const n = this.u8();
    if (n > max) throw new RangeError('too long');
    return this.take(n);
  }
  end() { if (this.at !== this.bytes.length) throw new RangeError('bytes left over'); }
}

class Writer {
  constructor() { this.parts = []; this.length = 0; }
  push(bytes) { this.parts.push(bytes); this.length += bytes.length; return this; }
  number(size, set) {
    const bytes = new Uint8Array(size);
    set(new DataView(bytes.buffer));
    return this.push(bytes);
  }
  u8(v) { return this.push(Uint8Array.of(v)); }
  u16(v) { return this.number(2, (d) => d.setUint16(0, v)); }
  u32(v) { return this.number(4, (d) => d.setUint32(0, v)); }
  i32(v) { return this.number(4, (d) => d.setInt32(0, v)); }
  f32(v) { return this.number(4, (d) => d.setFloat32(0, v)); }
  f64(v) { return this.number(8, (d) => d.setFloat64(0, v)); }
  short(bytes) { return this.u8(bytes.length).push(bytes); }
  bytes() {
    const out = new Uint8Array(this.length);
    let at = 0;
    for (const part of this.parts) { out.set(part, at); at += part.length; }
    return out;
  }
}

function inRange(v, low, high) {
  if (!Number.isInteger(v) || v < low || v > high) throw new RangeError('out of range');
  return v;
}

// ---- the bodies ------------------------------------------------------------

const EMPTY = { write() {}, read() { return {}; } };

function writeFrame(w, f) {
  w.u32(f.number).u8(f.mode).u8(f.cursorRow).u8(f.cursorColumn).u8(f.foreground).u8(f.cursorShown);
  w.u8(f.whole ? 1 : 0).f64(f.hostNowUs);
  w.u16(f.rectangles.length);
  for (const r of f.rectangles) w.u16(r.x).u16(r.y).u16(r.width).u16(r.height).push(r.bytes);
  w.u16(f.tones.length);
  for (const t of f.tones) w.f32(t.frequencyHz).f32(t.durationTicks).i32(t.startDeltaUs);
  if (!f.state) return w.u8(0);
  w.u8(1).u16(f.state.record.length).push(f.state.record).short(f.state.program).u8(f.state.waiting ? 1 : 0);
}

function readFrame(r) {
  const f = {
    number: r.u32(), mode: inRange(r.u8(), 0, 1), cursorRow: r.u8(), cursorColumn: r.u8(),
    foreground: r.u8(), cursorShown: inRange(r.u8(), 0, 1), whole: inRange(r.u8(), 0, 1) === 1,
    hostNowUs: r.f64(), rectangles: [], tones: [], state: null,
  };
  if (!Number.isFinite(f.hostNowUs)) throw new RangeError('no time');
  const grid = GRIDS[f.mode];
  const rectangles = inRange(r.u16(), 0, MAX_RECTANGLES);
  for (let i = 0; i < rectangles; ++i) {
    const x = r.u16(), y = r.u16(), width = r.u16(), height = r.u16();
    if (width < 1 || height < 1 || x + width > grid.width || y + height > grid.height)
      throw new RangeError('a rectangle off the screen');
    f.rectangles.push({ x, y, width, height, bytes: r.take(width * height) });
  }
  if (f.whole && (rectangles !== 1 || f.rectangles[0].width !== grid.width || f.rectangles[0].height !== grid.height))
    throw new RangeError('a whole picture that is not whole');
  const tones = inRange(r.u16(), 0, MAX_TONES);
  for (let i = 0; i < tones; ++i) {
    const tone = { frequencyHz: r.f32(), durationTicks: r.f32(), startDeltaUs: r.i32() };
    if (!(tone.frequencyHz >= 0 && tone.frequencyHz <= 100000 && tone.durationTicks >= 0 && tone.durationTicks <= 10000))
      throw new RangeError('a tone out of range');
    f.tones.push(tone);
  }
  if (inRange(r.u8(), 0, 1) === 1) {
    const record = r.take(inRange(r.u16(), 1, MAX_RECORD_BYTES));
    f.state = { record, program: r.upTo(MAX_PROGRAM_BYTES), waiting: inRange(r.u8(), 0, 1) === 1 };
  }
  return f;
}

function writeSeats(w, s) {
  w.u8(s.turn).u8(s.seats.length);
  for (const seat of s.seats) w.u8(seat.kind).u8(seat.guest).short(seat.name);
}

function readSeats(r) {
  const s = { turn: inRange(r.u8(), 0, MAX_SEATS), seats: [] };
  const count = inRange(r.u8(), 0, MAX_SEATS);
  for (let i = 0; i < count; ++i) {
    const seat = { kind: inRange(r.u8(), 0, 2), guest: r.u8(), name: r.upTo(MAX_NAME_BYTES) };
    if ((seat.kind === SEAT.guest) !== (seat.guest > 0)) throw new RangeError('a seat held by nobody');
    s.seats.push(seat);
  }
  if (s.turn > count) throw new RangeError('the turn of no seat');
  return s;
}

// Frames numbered one after another, then what changed beside them.
function writeFrames(w, b) {
  w.u8(b.frames.length);
  for (const f of b.frames) writeFrame(w, f);
  w.u8(b.catchUp ? 1 : 0);
  if (b.seats) writeSeats(w.u8(1), b.seats);
  else w.u8(0);
  w.u8(b.acks.length);
  for (const a of b.acks) w.u8(a.guest).u32(a.key);
}

function readFrames(r) {
  const count = inRange(r.u8(), 0, MAX_BATCH_FRAMES);
  const frames = [];
  for (let i = 0; i < count; ++i) {
    const f = readFrame(r);
    if (i > 0 && f.number !== frames[0].number + i) throw new RangeError('frames out of order');
    frames.push(f);
  }
  const catchUp = inRange(r.u8(), 0, 1) === 1;
  const seats = inRange(r.u8(), 0, 1) === 1 ? readSeats(r) : null;
  const acks = [];
  const ackCount = inRange(r.u8(), 0, MAX_ACKS);
  for (let i = 0; i < ackCount; ++i) acks.push({ guest: inRange(r.u8(), 1, 255), key: r.u32() });
  return { frames, catchUp, seats, acks };
}

const BODIES = {
  [KIND.hello]: EMPTY,
  [KIND.away]: EMPTY,
  [KIND.ping]: EMPTY,
  [KIND.ask]: EMPTY,
  [KIND.frame]: { write: writeFrame, read: readFrame },
  [KIND.frames]: { write: writeFrames, read: readFrames },
  [KIND.welcome]: {
    write: (w, b) => w.push(b.nonce).u8(b.guest).u8(b.seat),
    read: (r) => ({ nonce: r.take(NONCE_BYTES), guest: inRange(r.u8(), 1, 255), seat: inRange(r.u8(), 0, MAX_SEATS) }),
  },
  [KIND.notice]: {
    write: (w, b) => w.u8(b.code),
    read: (r) => ({ code: inRange(r.u8(), 1, 4) }),
  },
  [KIND.ack]: { write: (w, b) => w.u32(b.key), read: (r) => ({ key: r.u32() }) },
  [KIND.join]: {
    write: (w, b) => w.push(b.nonce).u8(b.seat),
    read: (r) => ({ nonce: r.take(NONCE_BYTES), seat: inRange(r.u8(), 0, MAX_SEATS) }),
  },
  [KIND.take]: { write: (w, b) => w.u8(b.seat), read: (r) => ({ seat: inRange(r.u8(), 0, MAX_SEATS) }) },
  [KIND.key]: {
    write: (w, b) => w.u32(b.number).u8(b.key[0]).u8(b.key[1]).u8(b.key[2]),
    read: (r) => {
      const number = r.u32();
      const key = [inRange(r.u8(), 1, 2), r.u8(), r.u8()];
      if (number === 0) throw new RangeError('key number 0');
      return { number, key };
    },
  },
  [KIND.bye]: { write: (w, b) => w.u8(b.forGood ? 1 : 0), read: (r) => ({ forGood: inRange(r.u8(), 0, 1) === 1 }) },
};

// ---- the whole message -----------------------------------------------------

const HEAD_BYTES = 1 + DEVICE_BYTES + SESSION_BYTES + 1;

// The plaintext of a message; a frame's body deflated.
export async function encodeMessage({ kind, device, peer, body = {} }) {
  const w = new Writer();
  BODIES[kind].write(w, body);
  let bytes = w.bytes();
  const deflate = (kind === KIND.frame || kind === KIND.frames) && bytes.length > 64;
  if (deflate) bytes = await squeeze(bytes, 'CompressionStream');
  return new Writer().u8(kind).push(device).push(peer).u8(deflate ? FLAG_DEFLATED : 0).push(bytes).bytes();
}

// { kind, device (hex), peer (hex), body }, or null.
export async function decodeMessage(plaintext) {
  try {
    const r = new Reader(plaintext);
    const kind = r.u8();
    const codec = BODIES[kind];
    if (!codec) return null;
    const device = r.take(DEVICE_BYTES);
    const peer = r.take(SESSION_BYTES);
    const flags = inRange(r.u8(), 0, FLAG_DEFLATED);
    let bytes = plaintext.subarray(HEAD_BYTES);
    if (flags & FLAG_DEFLATED) {
      if (kind !== KIND.frame && kind !== KIND.frames) return null;
      bytes = await inflate(bytes, MAX_FRAME_BYTES);
      if (bytes === null) return null;
    }
    const body = new Reader(bytes);
    const read = codec.read(body);
    body.end();
    return { kind, device: hexOf(device), peer: hexOf(peer), body: read };
  } catch (error) {
    if (error instanceof RangeError) return null;
    throw error;
  }
}

function hexOf(bytes) {
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

export function bytesOfHex(text) {
  return Uint8Array.from(text.match(/../g) || [], (pair) => parseInt(pair, 16));
}

async function squeeze(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// The inflated bytes, or null when they are damaged or would pass `limit`.
async function inflate(bytes, limit) {
  const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
  const parts = [];
  let length = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      length += value.length;
      if (length > limit) {
        reader.cancel().catch(() => {});
        return null;
      }
      parts.push(value);
    }
  } catch (error) {
    return null;
  }
  const out = new Uint8Array(length);
  let at = 0;
  for (const part of parts) { out.set(part, at); at += part.length; }
  return out;
}
