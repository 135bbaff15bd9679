// A guest at a table: its page runs no game. It shows the host's screen,
// written into its own segment so the page's renderer draws the host's
// pixels, plays the host's tones on its own speaker, and sends its keys to
// the host, again until the host says they arrived.
import { KIND, NOTICE, SEAT } from './wire.js';
import { bytesOfHex, hex } from './seal.js';
import { Playout } from './playout.js';
import { epochMs, NO_PEER } from './channel.js';
import { RELAY } from './words.js';

const JOIN_AGAIN_MS = 2000;
// A guest that has sent nothing this long says it is still here.
const PING_MS = 6000;
const RESEND_MS = 1000;
const MAX_UNANSWERED_KEYS = 64;
const TONE_MARGIN_US = 40000;
const TONE_AHEAD_LIMIT_US = 3e6;
const TICKS_PER_SECOND = 18.2;

export class TableGuest {
  // `page` is the page's console: module(), requestFrame(), tonesQueued();
  // `memory` keeps the device and its seat for this table across reloads;
  // `words` are the table's (words.js).
  constructor(page, channel, panel, memory, words) {
    this.page = page;
    this.channel = channel;
    this.panel = panel;
    this.memory = memory;
    this.words = words;
    this.wire = channel.wire;
    this.host = null;        // the welcoming host's session
    this.hostStartedMs = -Infinity;
    this.candidate = null;   // a newer host session heard, to join
    this.nonce = null;
    this.lastJoinAt = -Infinity;
    this.heardAt = performance.now();
    this.away = false;       // the host said so, and has said nothing since
    this.frame = -1;         // the last frame shown
    this.accepted = -1;      // the last frame shown or waiting to be
    this.playout = new Playout((frame) => this.show(frame));
    this.askedAt = -Infinity;
    this.keyNumber = 0;
    this.unanswered = [];    // [{ number, key, sentAt }]
    this.sentAt = -Infinity;
    this.seat = memory.seat;
    this.guestNumber = 0;
    this.relay = RELAY.connected;
    this.trace = null;       // a benchmark's: { keys: [], shown: [] }
  }

  start() {
    this.channel.listen('h', (message, session) => this.read(message, session));
    this.channel.listen('d.' + this.channel.session, (message, session) => this.read(message, session));
    this.panel.onTake = (seat) => this.toHost(KIND.take, { seat });
    this.panel.onLeave = () => this.leave();
    this.showWord();
    this.join();
    this.timer = setInterval(() => this.tick(), 500);
    addEventListener('pagehide', () => this.toHost(KIND.bye, { forGood: false }));
  }

  // A join names the host session it answers: the newest heard, else the
  // one followed; with none, it only asks the host to say hello.
  join(peer = this.candidate || this.host) {
    this.nonce = crypto.getRandomValues(new Uint8Array(8));
    this.lastJoinAt = performance.now();
    this.channel.send('g', KIND.join, { nonce: this.nonce, seat: this.seat, deviceKey: this.channel.device.publicRaw },
      peer ? bytesOfHex(peer) : NO_PEER);
  }

  joinSoon(peer) {
    if (performance.now() - this.lastJoinAt > (this.nonce ? JOIN_AGAIN_MS : 200)) this.join(peer);
  }

  toHost(kind, body = {}) {
    if (!this.host) return Promise.resolve();
    this.sentAt = performance.now();
    return this.channel.send('g', kind, body, bytesOfHex(this.host));
  }

  // A key typed (or touched) on this page goes to the host.
  takesKey(key) {
    if (this.unanswered.length >= MAX_UNANSWERED_KEYS) {
      this.panel.flash(this.words.keyDropped);
      return true;
    }
    const entry = { number: ++this.keyNumber, key, sentAt: performance.now() };
    if (this.trace) this.trace.keys.push({ at_ms: epochMs(), number: entry.number });
    this.unanswered.push(entry);
    this.toHost(KIND.key, { number: entry.number, key });
    return true;
  }

  read(message, session) {
    if (message.kind === KIND.welcome) {
      this.welcome(message, session);
      return;
    }
    // A host that came back (reloaded) is another session: join it, unless
    // a join is still on its way; an older session (recorded) is not
    // followed again.
    if (message.kind === KIND.hello && session !== this.host) {
      if (message.body.startedMs <= this.hostStartedMs) {
        this.channel.drop('stale');
        return;
      }
      this.candidate = session;
      this.joinSoon(session);
      return;
    }
    if (message.kind === KIND.frames && session !== this.host) {
      this.joinSoon(this.candidate);
      return;
    }
    if (session !== this.host) {
      this.channel.drop('stale');
      return;
    }
    this.hostHeard();
    const handlers = {
      [KIND.hello]: () => {},
      [KIND.away]: () => this.hostAway(),
      [KIND.frame]: () => this.showWhole(message.body.frame),
      [KIND.frames]: () => this.batch(message.body),
      [KIND.notice]: () => this.notice(message.body.code),
      [KIND.ack]: () => this.acked(message.body.key),
    };
    const handle = handlers[message.kind];
    if (handle) handle();
    else this.channel.drop('malformed');
  }

  welcome(message, session) {
    const { nonce, guest, seat, keys, startedMs } = message.body;
    // Only the answer to this page's own latest join counts, from the host
    // session followed or a later one.
    const older = session !== this.host && startedMs <= this.hostStartedMs;
    if (!this.nonce || nonce !== hex(this.nonce) || older) {
      this.channel.drop('stale');
      return;
    }
    this.nonce = null;
    if (this.host !== session) {
      // Keys that the last host's page did not take are gone with it.
      this.unanswered = [];
      this.keyNumber = 0;
    } else {
      // The host took keys up to `keys`, and numbers the next from there,
      // even one that let this device go and forgot it.
      this.acked(keys);
      this.keyNumber = keys;
      for (const entry of this.unanswered) entry.number = ++this.keyNumber;
    }
    this.host = session;
    this.hostStartedMs = startedMs;
    this.candidate = null;
    this.guestNumber = guest;
    this.remember(seat);
    this.playout.clear();
    this.wire.forgetFrames();
    this.frame = -1;
    this.accepted = -1;
    this.hostHeard();
    this.resend(performance.now());
  }

  resend(now) {
    for (const entry of this.unanswered) {
      entry.sentAt = now;
      this.toHost(KIND.key, { number: entry.number, key: entry.key });
    }
  }

  remember(seat) {
    this.seat = seat;
    this.memory.keep(seat);
  }

  hostHeard() {
    this.heardAt = performance.now();
    this.away = false;
    this.showWord();
  }

  hostAway() {
    this.away = true;
    this.showWord();
  }

  // The table's lasting word, as the module decides it.
  showWord() {
    this.panel.say(this.words.guestWord(this.relay, this.host !== null, this.away, performance.now() - this.heardAt));
  }

  acked(key) {
    this.unanswered = this.unanswered.filter((k) => k.number > key);
  }

  // The host's frames with the seats and acks that changed beside them.
  batch({ frames, catchUp, seats, acks }) {
    const mine = acks.find((a) => a.guest === this.guestNumber);
    if (mine) this.acked(mine.key);
    if (seats) this.seats(seats);
    // Before the first whole picture, one is on its way already.
    if (this.accepted < 0) return;
    const fresh = frames.filter((f) => f.number > this.accepted);
    if (!fresh.length) return;
    if (fresh[0].number !== this.accepted + 1) {
      this.askWhole();
      return;
    }
    this.accepted = fresh.at(-1).number;
    this.playout.add(fresh, catchUp, performance.now() * 1000);
  }

  showWhole(frame) {
    if (frame.number < this.accepted) return;
    this.playout.clear();
    this.accepted = frame.number;
    this.show(frame);
  }

  show(frame) {
    const m = this.page.module();
    this.wire.show(frame.number);
    this.frame = frame.number;
    this.queueTones(m, frame);
    this.page.requestFrame();
    // After the page's own frame callback: the picture is drawn.
    if (this.trace) requestAnimationFrame(() => this.trace.shown.push({ frame: frame.number, at_ms: epochMs() }));
  }

  askWhole() {
    const now = performance.now();
    if (now - this.askedAt < 500) return;
    this.askedAt = now;
    this.toHost(KIND.ask);
  }

  // The host's tones keep their spacing on the playout's clock, a margin
  // after their frame so a late timer never cuts one short.
  queueTones(m, frame) {
    const nowUs = performance.now() * 1000;
    for (const tone of frame.tones) {
      let startUs = this.playout.pageUs(frame.hostNowUs + tone.startDeltaUs) + TONE_MARGIN_US;
      startUs = Math.min(Math.max(startUs, nowUs), nowUs + TONE_AHEAD_LIMIT_US);
      m._pp_web_table_queue_tone(tone.frequencyHz, tone.durationTicks, startUs);
      this.playout.sounds(startUs + (tone.durationTicks / TICKS_PER_SECOND) * 1e6);
    }
    if (frame.tones.length) this.page.tonesQueued();
  }

  // Whether this device's keys go into the game now: the turn is the seat
  // it holds. Else its page offers no touch keys.
  mayType() {
    const seat = this.seatState && this.seatState.seats[this.seatState.turn - 1];
    return Boolean(seat && seat.kind === SEAT.guest && seat.guest === this.guestNumber);
  }

  seats(state) {
    this.seatState = state;
    // Before the setup ends no seat is listed: the one remembered stays.
    const mine = state.seats.findIndex((seat) => seat.kind === SEAT.guest && seat.guest === this.guestNumber) + 1;
    if (state.seats.length && mine !== this.seat) this.remember(mine);
    this.panel.showSeats(state, this.guestNumber, (seat) => this.toHost(KIND.take, { seat }));
  }

  notice(code) {
    if (code === NOTICE.joinAgain) {
      this.join();
      return;
    }
    this.panel.flash(this.words.notice(code));
  }

  relayStatus(status) {
    const connected = status === 'connected';
    this.relay = connected ? RELAY.connected : RELAY.reconnecting;
    // The host could not be heard while the relay was gone: its silence
    // counts from now.
    if (connected) this.heardAt = performance.now();
    this.showWord();
    // What was sent meanwhile may be lost: join again for the whole picture.
    if (connected) this.join();
  }

  tick() {
    const now = performance.now();
    this.showWord();
    if (!this.host) {
      if (now - this.lastJoinAt > JOIN_AGAIN_MS) this.join();
      return;
    }
    if (this.nonce && now - this.lastJoinAt > JOIN_AGAIN_MS) this.join();
    if (this.frame < 0 && now - this.lastJoinAt > JOIN_AGAIN_MS) this.askWhole();
    if (now - this.sentAt > PING_MS) this.toHost(KIND.ping);
    const oldest = this.unanswered[0];
    if (oldest && now - oldest.sentAt > RESEND_MS) this.resend(now);
  }

  async leave() {
    await this.toHost(KIND.bye, { forGood: true });
    this.memory.forget();
    location.replace(location.pathname);
  }

  report() {
    return {
      session: this.channel.session,
      host: this.host,
      frame: this.frame,
      seat: this.seat,
      guest: this.guestNumber,
      dropped: { ...this.channel.dropped },
      sent: { ...this.channel.sent },
      received: { ...this.channel.received },
      unanswered: this.unanswered.length,
      status: this.panel.status(),
    };
  }
}
