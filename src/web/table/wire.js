// The table's messages as the module writes and reads them (src/table, in
// the page's own instance: src/web/web_table_wire.cpp). Bodies and what a
// message is read to come back as bytes and JSON; the bytes of the pixels
// stay in the module.
export const KIND = {
  hello: 1, away: 2, frame: 3, frames: 8, welcome: 5, notice: 6, ack: 7,
  join: 10, take: 11, key: 12, ping: 13, bye: 14, ask: 15,
};
export const NOTICE = { waitForTurn: 1, seatTaken: 2, hostEndsGame: 3, joinAgain: 4 };
export const SEAT = { open: 0, computer: 1, guest: 2 };
export const FLAG_DEFLATED = 1;
// What the host's seats say of a guest's key (src/table/seating.h).
export const VERDICT = { repeated: 0, early: 1, notYourTurn: 2, hostEndsGame: 3, letIn: 4 };
// Bodies this long or longer are worth deflating.
const DEFLATE_FROM_BYTES = 64;
const encoder = new TextEncoder();

function bytesOfHex(text) {
  return Uint8Array.from(text.match(/../g) || [], (pair) => parseInt(pair, 16));
}

function joined(...parts) {
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

export class Wire {
  // `m`: the page's own instance of the module.
  constructor(m) {
    this.m = m;
  }

  put(bytes) {
    const at = this.m._pp_table_buffer(bytes.length);
    this.m.HEAPU8.set(bytes, at);
  }

  part(i) {
    const at = this.m._pp_table_part(i);
    return this.m.HEAPU8.slice(at, at + this.m._pp_table_part_size(i));
  }

  json() {
    return JSON.parse(this.m.UTF8ToString(this.m._pp_table_json()));
  }

  start(tableId, device, session) {
    this.put(joined(tableId, device, session));
    this.m._pp_table_start();
  }

  // ---- writing ----------------------------------------------------------------

  // The body of a message of `kind`; null when it has none to write.
  body(kind, b = {}) {
    const m = this.m;
    const written = {
      [KIND.hello]: () => { this.put(b.hostKey); return m._pp_table_write_hello(b.startedMs); },
      [KIND.welcome]: () => { this.put(joined(b.nonce, b.hostKey)); return m._pp_table_write_welcome(b.guest, b.seat, b.keys, b.startedMs); },
      [KIND.join]: () => { this.put(joined(b.nonce, b.deviceKey)); return m._pp_table_write_join(b.seat); },
      [KIND.notice]: () => m._pp_table_write_notice(b.code),
      [KIND.ack]: () => m._pp_table_write_ack(b.key),
      [KIND.take]: () => m._pp_table_write_take(b.seat),
      [KIND.key]: () => m._pp_table_write_key(b.number, b.key[0], b.key[1], b.key[2]),
      [KIND.bye]: () => m._pp_table_write_bye(b.forGood ? 1 : 0),
      [KIND.frames]: () => m._pp_table_write_frames(b.catchUp ? 1 : 0),
      [KIND.frame]: () => m._pp_table_write_whole(b.nowUs),
    }[kind];
    const size = written ? written() : m._pp_table_write_empty(kind);
    if (size < 0) throw new Error('a message of kind ' + kind + ' has no body to write');
    return kind === KIND.frame && size === 0 ? null : this.part(0);
  }

  worthDeflating(kind, body) {
    return (kind === KIND.frame || kind === KIND.frames) && body.length >= DEFLATE_FROM_BYTES;
  }

  // { header, inner, signed } of the next message, its inner message
  // without the signature; null when it cannot go.
  prepare(kind, flags, peer, subject, body) {
    const subjectBytes = encoder.encode(subject);
    this.put(joined(peer, Uint8Array.of(subjectBytes.length), subjectBytes, body));
    if (!this.m._pp_table_prepare(kind, flags)) return null;
    return { header: this.part(0), inner: this.part(1), signed: this.part(2) };
  }

  // ---- the host's frames ------------------------------------------------------

  // The game's segment as it is now, copied from its instance `game`.
  copyGame(game) {
    const base = game._pp_web_segment();
    this.m.HEAPU8.set(game.HEAPU8.subarray(base, base + game._pp_web_segment_size()), this.m._pp_table_game_segment());
  }

  frameNext(nowUs) { return this.m._pp_table_frame_next(nowUs); }
  frameNumber() { return this.m._pp_table_frame_number(); }
  nextFits() { return this.m._pp_table_next_fits() !== 0; }
  hold() { this.m._pp_table_hold(); }
  heldFrames() { return this.m._pp_table_held_frames(); }
  heldNothing() { return this.m._pp_table_held_nothing() !== 0; }
  holdAck(guest, key) { this.m._pp_table_hold_ack(guest, key); }

  // The seats last given by seats(), to go with the next batch.
  holdSeats() { this.m._pp_table_hold_seats(); }

  // ---- the host's seats -------------------------------------------------------

  // The game's seats as they are now: `turn`, and each seat's `name` and
  // whether it is the `computer`'s.
  gameSeats(turn, seats) {
    const parts = [Uint8Array.of(turn, seats.length)];
    for (const seat of seats) {
      const name = encoder.encode(seat.name);
      parts.push(Uint8Array.of(seat.computer ? 1 : 0, name.length), name);
    }
    this.put(joined(...parts));
    this.m._pp_table_game_seats();
  }

  about(device, session) {
    this.put(joined(bytesOfHex(device), bytesOfHex(session)));
  }

  // { guest, seat, keys } of a device joining from `session`, or null when
  // the table is full.
  join(device, session, seat, nowMs) {
    this.about(device, session);
    return this.m._pp_table_join(seat, nowMs) ? this.json() : null;
  }

  // 1 the device sits at the table in this session (and is heard now), 0
  // it is from another session, -1 it is not at the table.
  heard(device, session, nowMs) {
    this.about(device, session);
    return this.m._pp_table_heard(nowMs);
  }

  take(device, seat) {
    this.about(device, '00'.repeat(8));
    return this.m._pp_table_take(seat) !== 0;
  }

  // { verdict (VERDICT), guest, acked }.
  key(device, { number, key }) {
    this.about(device, '00'.repeat(8));
    const verdict = this.m._pp_table_key(number, key[0], key[1], key[2]);
    return { verdict, ...this.json() };
  }

  bye(device, forGood, nowMs) {
    this.about(device, '00'.repeat(8));
    this.m._pp_table_bye(forGood ? 1 : 0, nowMs);
  }

  tick(nowMs) { return this.m._pp_table_tick(nowMs) !== 0; }
  seats() { return JSON.parse(this.m.UTF8ToString(this.m._pp_table_seats())); }
  guestsTurn() { return this.m._pp_table_guests_turn() !== 0; }
  devices() { return this.m._pp_table_devices(); }

  // ---- reading ----------------------------------------------------------------

  // { session, number } of a sealed message's clear header, or null.
  readHeader(sealed) {
    this.put(sealed);
    return this.m._pp_table_read_header() ? this.json() : null;
  }

  // { kind, device, peer, deflated, signature, signed, carriedKey, body
  // (when deflated) }, or
  // 'malformed', or 'unauthentic' when the sender may not send the kind.
  readInner(inner, subject) {
    this.put(joined(inner, encoder.encode(subject)));
    const status = this.m._pp_table_read_inner(inner.length);
    if (status < 0) return 'unauthentic';
    if (status === 0) return 'malformed';
    const carried = this.part(2);
    const read = { ...this.json(), signature: this.part(0), signed: this.part(1), carriedKey: carried.length ? carried : null };
    if (read.deflated) read.body = this.part(3);
    return read;
  }

  fresh() { return this.m._pp_table_fresh() !== 0; }
  see() { this.m._pp_table_see(); }

  // The body's fields, or null; `inflated` the deflated body's bytes.
  readBody(inflated = null) {
    if (inflated) this.put(inflated);
    return this.m._pp_table_read_body(inflated ? 1 : 0) ? this.json() : null;
  }

  // A guest's segment takes frame `number` of those read.
  show(number) { return this.m._pp_table_show(number) !== 0; }
  forgetFrames() { this.m._pp_table_forget_frames(); }
}
