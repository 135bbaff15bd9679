// The host of a table: its tab runs the game as always; the table sends the
// screen's changes and tones to the guests, keeps who holds which seat, and
// lets a key into the game only from the device holding the seat whose turn
// it is.
import { KIND, NOTICE, VERDICT } from './wire.js';
import { bytesOfHex } from './seal.js';
import { epochMs, NO_PEER } from './channel.js';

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
// A join that names no session is answered with a hello at most this often.
const HELLO_ANSWER_MS = 500;
const hexOfNoPeer = '00'.repeat(NO_PEER.length);

export class TableHost {
  // `game` is the page's console: module(), pushToGame(key).
  // `words` are the table's (words.js).
  constructor(game, channel, panel, words) {
    this.game = game;
    this.channel = channel;
    this.panel = panel;
    this.words = words;
    this.wire = channel.wire;
    /** @type {string | undefined} the table's link, once it has one */
    this.link = undefined;
    this.startedMs = Date.now();
    this.helloAnsweredAt = -Infinity;
    this.pending = [];         // keys let in, each for its seat, until the game waits
    this.lastFrameAt = -Infinity;
    this.frameTimer = 0;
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
    this.hello();
    this.lastSentAt = performance.now();
    this.timer = setInterval(() => this.tick(), 1000);
    addEventListener('pagehide', () => this.channel.send('h', KIND.away));
    this.afterYield();
  }

  // ---- the game's side -------------------------------------------------------

  module() {
    return this.game.module();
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

  // A key typed on this page: the game's as today outside the turns; in a
  // turn only for a seat nobody at a guest's device holds.
  takesKey(key) {
    const seat = this.turn();
    if (seat === 0) return false;
    if (this.guestsTurn()) {
      this.channel.drop('unseated');
      this.panel.flash(this.words.notice(NOTICE.waitForTurn));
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
      if (this.trace) this.trace.delivered.push({ at_ms: epochMs(), frame: this.wire.frameNumber() });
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
    this.wire.copyGame(m);
    const number = this.wire.frameNext(this.nowUs());
    if (number) {
      if (!this.wire.nextFits()) this.sendHeld();
      this.wire.hold();
    }
    if (number && this.trace) requestAnimationFrame(() => this.trace.shown.push({ frame: number, at_ms: epochMs() }));
    this.showSeats();
    this.sendWhenDue();
  }

  keyAnswerHeld() {
    return this.wire.heldFrames() > 0 && performance.now() - this.keyAt < KEY_ANSWER_MS;
  }

  sendWhenDue() {
    if (this.wire.heldNothing()) return;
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
    if (this.wire.heldNothing()) return;
    const catchUp = this.keyAnswerHeld();
    if (catchUp) this.keyAt = -Infinity;
    this.lastSentAt = performance.now();
    this.channel.send('h', KIND.frames, { catchUp });
  }

  hello() {
    this.lastSentAt = performance.now();
    this.channel.send('h', KIND.hello, { startedMs: this.startedMs, hostKey: this.channel.device.publicRaw });
  }

  // ---- seats (the module's rules, src/table/seating.h) ---------------------------

  // The module's seats learn the game's as they are now.
  syncSeats() {
    const m = this.module();
    const count = m ? m._pp_web_table_seat_count() : 0;
    const seats = [];
    for (let seat = 1; seat <= count; ++seat)
      seats.push({ name: m.UTF8ToString(m._pp_web_table_seat_name(seat)), computer: m._pp_web_table_seat_is_computer(seat) !== 0 });
    this.wire.gameSeats(count ? this.turn() : 0, seats);
  }

  guestsTurn() {
    this.syncSeats();
    return this.wire.guestsTurn();
  }

  seats() {
    this.syncSeats();
    return this.wire.seats();
  }

  showSeats(force = false) {
    const state = this.seats();
    const shown = JSON.stringify(state);
    if (!force && shown === this.seatsShown) return;
    this.seatsShown = shown;
    this.panel.showSeats(state, 0, null);
    this.wire.holdSeats();
    if (force) this.sendHeld();
  }

  // ---- the guests' messages ----------------------------------------------------

  read(message, session) {
    if (message.kind === KIND.join) {
      this.join(message, session);
      return;
    }
    // Anything else names this host's session and comes from a device's
    // latest page.
    const sitting = message.peer === this.channel.session ? this.wire.heard(message.device, session, performance.now()) : 0;
    if (sitting !== 1) {
      this.channel.drop('stale');
      // A device this host has let go of (gone too long) joins again.
      if (sitting < 0) this.toSession(session, KIND.notice, { code: NOTICE.joinAgain });
      return;
    }
    const handlers = {
      [KIND.take]: () => this.takeAsked(message.device, session, message.body.seat),
      [KIND.key]: () => this.keyFrom(message.device, session, message.body),
      [KIND.ping]: () => {},
      [KIND.ask]: () => this.sendWhole(session),
      [KIND.bye]: () => this.bye(message.device, message.body.forGood),
    };
    const handle = handlers[message.kind];
    if (handle) handle();
    else this.channel.drop('malformed');
  }

  // A join answers this host session; one that names none asks for a hello
  // to name it by, and one that names another (an old one, recorded) is
  // stale.
  join(message, session) {
    if (message.peer !== this.channel.session) {
      this.channel.drop('stale');
      if (message.peer === hexOfNoPeer && performance.now() - this.helloAnsweredAt >= HELLO_ANSWER_MS) {
        this.helloAnsweredAt = performance.now();
        this.hello();
      }
      return;
    }
    this.syncSeats();
    const welcomed = this.wire.join(message.device, session, message.body.seat, performance.now());
    if (!welcomed) {
      this.channel.drop('stale');
      return;
    }
    this.toSession(session, KIND.welcome, {
      nonce: bytesOfHex(message.body.nonce), ...welcomed, startedMs: this.startedMs, hostKey: this.channel.device.publicRaw,
    });
    this.sendWhole(session);
    this.showSeats(true);
  }

  toSession(session, kind, body) {
    return this.channel.send('d.' + session, kind, body, bytesOfHex(session));
  }

  sendWhole(session) {
    const m = this.module();
    if (m && !this.wire.frameNumber()) this.sendFrame();
    this.toSession(session, KIND.frame, { nowUs: this.nowUs() });
  }

  takeAsked(device, session, seat) {
    this.syncSeats();
    if (!this.wire.take(device, seat)) this.toSession(session, KIND.notice, { code: NOTICE.seatTaken });
    this.showSeats(true);
  }

  keyFrom(device, session, body) {
    this.syncSeats();
    const { verdict, guest, acked } = this.wire.key(device, body);
    if (verdict === VERDICT.repeated) this.toSession(session, KIND.ack, { key: acked });
    if (verdict === VERDICT.notYourTurn) this.channel.drop('unseated');
    if (verdict === VERDICT.notYourTurn || verdict === VERDICT.hostEndsGame) {
      this.toSession(session, KIND.ack, { key: acked });
      this.toSession(session, KIND.notice, { code: verdict === VERDICT.notYourTurn ? NOTICE.waitForTurn : NOTICE.hostEndsGame });
    }
    if (verdict !== VERDICT.letIn) return;
    // The ack goes with the key's answer, or alone if that is slow.
    this.wire.holdAck(guest, body.number);
    this.sendWithin(ACK_MS);
    this.letIn(this.turn(), body.key, true);
  }

  bye(device, forGood) {
    this.wire.bye(device, forGood, performance.now());
    if (forGood) this.showSeats(true);
  }

  tick() {
    const now = performance.now();
    if (now - this.lastSentAt >= HELLO_MS && this.wire.heldNothing()) this.hello();
    this.showSeats(this.wire.tick(now));
    this.sendWhenDue();
  }

  // What tests and the benchmark read.
  report() {
    const m = this.module();
    const record = m ? JSON.parse(m.UTF8ToString(m._pp_web_record_json())) : null;
    return {
      session: this.channel.session,
      turn: this.turn(),
      frame: this.wire.frameNumber(),
      framePending: this.frameTimer !== 0,
      keysPending: this.pending.length,
      delivered: this.delivered,
      program: m ? m.UTF8ToString(m._pp_web_table_program()) : '',
      lineInput: m ? m._pp_web_line_input() !== 0 : false,
      winnerCode: record ? record.winnerCode : 0,
      dropped: { ...this.channel.dropped },
      sent: { ...this.channel.sent },
      received: { ...this.channel.received },
      guests: this.wire.devices(),
      seats: this.seats().seats,
    };
  }
}
