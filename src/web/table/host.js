// The host of a table: its tab runs the game as always; the table sends the
// screen's changes and tones to the guests, keeps who holds which seat, and
// lets a key into the game only from the device holding the seat whose turn
// it is.
import { bytesOfHex, KIND, NOTICE, SEAT } from './messages.js';
import { ScreenSender, layoutOf } from './screen.js';
import { Outbox } from './outbox.js';
import { epochMs } from './channel.js';

// The screen is looked at this often while it changes.
const FRAME_MS = 60;
// What changes goes out at once when a guest must see it: the answer to its
// key, and its turn waiting for its key. Else it goes once the batch is this
// old: soon in a guest's turn, so what its key set moving runs smoothly on
// its screen; later in the others' turns, which the guests only watch.
const PLAYING_BATCH_MS = 300;
const WATCHED_BATCH_MS = 1000;
// A guest key's answer is sent at once if it comes this soon.
const KEY_ANSWER_MS = 1000;
const ACK_MS = 200;
// Guests hear from the host at least this often.
const HELLO_MS = 5000;
const GONE_AFTER_MS = 20000;
const LEAVING_GRACE_MS = 10000;
const ESCAPE = 27;
const encoder = new TextEncoder();

function isEscape(key) {
  return key[0] === 1 && key[1] === ESCAPE;
}

export class TableHost {
  // `game` is the page's console: module(), pushToGame(key).
  constructor(game, channel, panel) {
    this.game = game;
    this.channel = channel;
    this.panel = panel;
    this.sender = new ScreenSender();
    this.layout = null;
    this.devices = new Map();  // device hex -> { session, guest, keyNumber, lastSeen, leavingAt }
    this.holders = new Map();  // seat -> { device, name }
    this.guests = 0;
    this.pending = [];         // keys let in, each for its seat, until the game waits
    this.lastFrameAt = -Infinity;
    this.frameTimer = 0;
    this.outbox = new Outbox();
    this.sendTimer = 0;
    this.sendAt = Infinity;
    this.lastSentAt = -Infinity;
    this.keyAt = -Infinity;
    this.seatsShown = '';
    this.delivered = 0;
    this.trace = null;  // a benchmark's: { delivered: [], shown: [] }
  }

  start() {
    this.channel.listen('g', (message, session) => this.read(message, session));
    this.channel.send('h', KIND.hello);
    this.lastSentAt = performance.now();
    this.timer = setInterval(() => this.tick(), 1000);
    addEventListener('pagehide', () => this.channel.send('h', KIND.away));
    this.afterYield();
  }

  // ---- the game's side -------------------------------------------------------

  module() {
    const m = this.game.module();
    if (m && !this.layout) this.layout = layoutOf(m);
    return m;
  }

  afterYield() {
    this.deliver();
    if (this.frameTimer) return;
    const wait = Math.max(0, this.lastFrameAt + FRAME_MS - performance.now());
    this.frameTimer = setTimeout(() => {
      this.frameTimer = 0;
      this.sendFrame();
    }, wait);
  }

  turn() {
    const m = this.module();
    return m ? m._pp_web_table_turn_seat() : 0;
  }

  isComputer(seat) {
    const m = this.module();
    return m !== null && m._pp_web_table_seat_is_computer(seat) !== 0;
  }

  // A key typed on this page: the game's as today outside the turns; in a
  // turn only for a seat nobody at a guest's device holds.
  takesKey(key) {
    const seat = this.turn();
    if (seat === 0) return false;
    if (this.guestsTurn()) {
      this.channel.drop('unseated');
      this.panel.flash('Wait for your turn');
      return true;
    }
    this.letIn(seat, key);
    return true;
  }

  letIn(seat, key, fromGuest = false) {
    this.pending.push({ seat, key, fromGuest });
    this.deliver();
  }

  // One key at a time, when the game waits for one and the turn is still
  // the seat's, so a key typed ahead never falls into the next turn.
  deliver() {
    while (this.pending.length && this.game.waitingForKey()) {
      const { seat, key, fromGuest } = this.pending.shift();
      if (seat !== this.turn()) {
        this.channel.drop('stale');
        continue;
      }
      this.game.pushToGame(key);
      if (fromGuest) this.keyAt = performance.now();
      this.delivered += 1;
      if (this.trace) this.trace.delivered.push({ at_ms: epochMs(), frame: this.sender.number });
    }
  }

  nowUs() {
    return performance.now() * 1000;
  }

  sendFrame() {
    const m = this.module();
    if (!m) {
      this.afterYield();
      return;
    }
    this.lastFrameAt = performance.now();
    const frame = this.sender.next(m, this.layout, this.nowUs(), this.stateOf(m));
    if (frame) this.hold(frame);
    if (frame && this.trace) requestAnimationFrame(() => this.trace.shown.push({ frame: frame.number, at_ms: epochMs() }));
    this.showSeats();
    this.sendWhenDue();
  }

  hold(frame) {
    if (!this.outbox.fits(frame)) this.sendHeld();
    this.outbox.addFrame(frame);
  }

  keyAnswerHeld() {
    return this.outbox.frames.length > 0 && performance.now() - this.keyAt < KEY_ANSWER_MS;
  }

  guestsTurn() {
    const seat = this.turn();
    return seat !== 0 && this.holders.has(seat) && !this.isComputer(seat);
  }

  sendWhenDue() {
    if (this.outbox.empty) return;
    const guestsTurn = this.guestsTurn();
    if (this.keyAnswerHeld() || (guestsTurn && this.game.waitingForKey())) this.sendHeld();
    else this.sendWithin(guestsTurn ? PLAYING_BATCH_MS : WATCHED_BATCH_MS);
  }

  sendWithin(ms) {
    const at = performance.now() + ms;
    if (this.sendTimer && this.sendAt <= at) return;
    clearTimeout(this.sendTimer);
    this.sendAt = at;
    this.sendTimer = setTimeout(() => this.sendHeld(), ms);
  }

  // Everything held, as one message to every guest.
  sendHeld() {
    clearTimeout(this.sendTimer);
    this.sendTimer = 0;
    if (this.outbox.empty) return;
    const catchUp = this.keyAnswerHeld();
    if (catchUp) this.keyAt = -Infinity;
    this.lastSentAt = performance.now();
    this.channel.send('h', KIND.frames, this.outbox.take(catchUp));
  }

  // The record and the running program, for the guests' touch keys.
  stateOf(m) {
    const { base, bytes } = { base: m._pp_web_segment(), bytes: m.HEAPU8 };
    const record = bytes.slice(base + this.layout.record, base + this.layout.record + this.layout.recordBytes);
    const program = encoder.encode(m.UTF8ToString(m._pp_web_table_program()));
    const waiting = m._pp_web_waiting_for_key() !== 0;
    return { record, program, waiting, key: record.join(',') + '|' + program.join(',') + '|' + waiting };
  }

  // ---- seats -----------------------------------------------------------------

  seats() {
    const m = this.module();
    const count = m ? m._pp_web_table_seat_count() : 0;
    const seats = [];
    for (let seat = 1; seat <= count; ++seat) {
      const name = m.UTF8ToString(m._pp_web_table_seat_name(seat));
      const computer = m._pp_web_table_seat_is_computer(seat) !== 0;
      const holder = this.holders.get(seat);
      // A new game with another name (or a computer) there frees the seat.
      if (holder && (computer || (holder.name && holder.name !== name))) this.holders.delete(seat);
      else if (holder) holder.name = name;
      const held = this.holders.get(seat);
      const guest = held ? this.devices.get(held.device).guest : 0;
      seats.push({ kind: computer ? SEAT.computer : held ? SEAT.guest : SEAT.open, guest, name: encoder.encode(name), text: name });
    }
    return { turn: count ? this.turn() : 0, seats };
  }

  showSeats(force = false) {
    const state = this.seats();
    const shown = JSON.stringify(state, (k, v) => (k === 'name' ? undefined : v));
    if (!force && shown === this.seatsShown) return;
    this.seatsShown = shown;
    this.panel.showSeats(state, 0, null);
    this.outbox.seats = state;
    if (force) this.sendHeld();
  }

  seatOf(device) {
    for (const [seat, holder] of this.holders) if (holder.device === device) return seat;
    return 0;
  }

  release(device) {
    const seat = this.seatOf(device);
    if (seat) this.holders.delete(seat);
  }

  take(device, seat) {
    const count = this.module() ? this.module()._pp_web_table_seat_count() : 0;
    const holder = this.holders.get(seat);
    if (holder && holder.device === device) return true;
    if (holder || (count > 0 && (seat > count || this.isComputer(seat)))) return false;
    this.release(device);
    this.holders.set(seat, { device, name: '' });
    return true;
  }

  // ---- the guests' messages ----------------------------------------------------

  read(message, session) {
    const device = this.devices.get(message.device);
    if (message.kind === KIND.join) {
      this.join(message, session);
      return;
    }
    // Anything else names this host's session and comes from a device's
    // latest page.
    if (!device || device.session !== session || message.peer !== this.channel.session) {
      this.channel.drop('stale');
      // A device this host has let go of (gone too long) joins again.
      if (!device && message.peer === this.channel.session)
        this.channel.send('d.' + session, KIND.notice, { code: NOTICE.joinAgain }, bytesOfHex(session));
      return;
    }
    device.lastSeen = performance.now();
    device.leavingAt = 0;
    const handlers = {
      [KIND.take]: () => this.takeAsked(message.device, device, message.body.seat),
      [KIND.key]: () => this.keyFrom(message.device, device, message.body),
      [KIND.ping]: () => {},
      [KIND.ask]: () => this.sendWhole(device),
      [KIND.bye]: () => this.bye(message.device, device, message.body.forGood),
    };
    const handle = handlers[message.kind];
    if (handle) handle();
    else this.channel.drop('malformed');
  }

  join(message, session) {
    let device = this.devices.get(message.device);
    if (!device) {
      device = { guest: ++this.guests, keyNumber: 0 };
      this.devices.set(message.device, device);
    }
    if (device.session !== session) device.keyNumber = 0;
    Object.assign(device, { session, lastSeen: performance.now(), leavingAt: 0 });
    if (message.body.seat && !this.seatOf(message.device)) this.take(message.device, message.body.seat);
    const seat = this.seatOf(message.device);
    this.toDevice(device, KIND.welcome, { nonce: message.body.nonce, guest: device.guest, seat });
    this.sendWhole(device);
    this.showSeats(true);
  }

  toDevice(device, kind, body) {
    return this.channel.send('d.' + device.session, kind, body, bytesOfHex(device.session));
  }

  sendWhole(device) {
    const m = this.module();
    if (m && !this.sender.sent) this.sendFrame();
    const whole = this.sender.whole(this.nowUs());
    if (whole) this.toDevice(device, KIND.frame, whole);
  }

  takeAsked(id, device, seat) {
    if (seat === 0) this.release(id);
    else if (!this.take(id, seat)) this.toDevice(device, KIND.notice, { code: NOTICE.seatTaken });
    this.showSeats(true);
  }

  keyFrom(id, device, { number, key }) {
    if (number <= device.keyNumber) {
      this.toDevice(device, KIND.ack, { key: device.keyNumber });
      return;
    }
    // Keys come in their order; one missing is sent again with those after it.
    if (number !== device.keyNumber + 1) return;
    device.keyNumber = number;
    const seat = this.turn();
    if (seat === 0 || this.seatOf(id) !== seat || this.isComputer(seat)) {
      this.channel.drop('unseated');
      this.refuseKey(device, NOTICE.waitForTurn);
      return;
    }
    if (isEscape(key)) {
      this.refuseKey(device, NOTICE.hostEndsGame);
      return;
    }
    // The ack goes with the key's answer, or alone if that is slow.
    this.outbox.acks.set(device.guest, number);
    this.sendWithin(ACK_MS);
    this.letIn(seat, key, true);
  }

  refuseKey(device, code) {
    this.toDevice(device, KIND.ack, { key: device.keyNumber });
    this.toDevice(device, KIND.notice, { code });
  }

  bye(id, device, forGood) {
    if (!forGood) {
      device.leavingAt = performance.now();
      return;
    }
    this.release(id);
    this.devices.delete(id);
    this.showSeats(true);
  }

  tick() {
    const now = performance.now();
    if (now - this.lastSentAt >= HELLO_MS && this.outbox.empty) {
      this.lastSentAt = now;
      this.channel.send('h', KIND.hello);
    }
    let changed = false;
    for (const [id, device] of this.devices) {
      const gone = now - device.lastSeen > GONE_AFTER_MS || (device.leavingAt && now - device.leavingAt > LEAVING_GRACE_MS);
      if (!gone) continue;
      this.release(id);
      this.devices.delete(id);
      changed = true;
    }
    this.showSeats(changed);
    this.sendWhenDue();
  }

  // What tests and the benchmark read.
  report() {
    const m = this.module();
    const record = m ? JSON.parse(m.UTF8ToString(m._pp_web_record_json())) : null;
    return {
      session: this.channel.session,
      turn: this.turn(),
      frame: this.sender.number,
      framePending: this.frameTimer !== 0,
      keysPending: this.pending.length,
      delivered: this.delivered,
      program: m ? m.UTF8ToString(m._pp_web_table_program()) : '',
      lineInput: m ? m._pp_web_line_input() !== 0 : false,
      winnerCode: record ? record.winnerCode : 0,
      dropped: { ...this.channel.dropped },
      sent: { ...this.channel.sent },
      received: { ...this.channel.received },
      guests: this.devices.size,
      seats: this.seats().seats.map((s) => ({ kind: s.kind, guest: s.guest, name: s.text })),
    };
  }
}
