// Which tab of the page keeps the game in progress: only one, so no tab
// overwrites another's snapshot. A Web Lock says so where the browser has
// Web Locks; where it has none (a page over plain HTTP from another
// machine) the tabs ask one another over a BroadcastChannel.

const GAME_LOCK = 'pawns-parade/game';
const GAME_CHANNEL = 'pawns-parade/game';
// A reload may come before the page it replaces has let the game go.
const LOCK_WAIT_MS = 1000;
// How long a tab that may take the game over waits for the keeper's reload.
const TAKE_OVER_GRACE_MS = 500;
// Long enough for any tab of this browser to answer, short beside the
// module's compilation that runs meanwhile.
const ANSWER_WAIT_MS = 200;
const ANOTHER_TAB = 'another tab plays the game and keeps its snapshot';
const NO_WAY_TO_TELL = 'this browser cannot tell whether another tab plays';

// Claims the game for this tab. `changed(keeps, why)` hears each outcome,
// the first and any later one, with why a tab keeps none when it is to be
// said; the promise gives the first.
export function claimGame(changed) {
  if (navigator.locks) return lockClaim(changed);
  if (typeof BroadcastChannel === 'function') return new ChannelClaim(changed).ask();
  changed(false, NO_WAY_TO_TELL);
  return Promise.resolve(false);
}

// Whether this tab kept the game before it was reloaded: sessionStorage
// lives as long as the tab, across reloads, and is the tab's alone.
const KEEPER_MARK = 'pawns-parade/keeps';

function markKeeper(keeps) {
  try {
    if (keeps) sessionStorage.setItem(KEEPER_MARK, '1');
    else sessionStorage.removeItem(KEEPER_MARK);
  } catch (e) {
    // no session storage: a reload then waits for the lock as any tab does
  }
}

function wasKeeper() {
  try {
    return sessionStorage.getItem(KEEPER_MARK) === '1';
  } catch (e) {
    return false;
  }
}

// The lock is held for as long as the page lives. A tab that keeps none
// waits in the lock's queue and takes the keeping over when the tab that
// has it closes; the keeper, reloaded, takes its game back at once, so a
// tab waiting in the queue keeps only once the keeper has had its time.
function lockClaim(changed) {
  let resolveFirst = null;
  const first = new Promise((resolve) => { resolveFirst = resolve; });
  let grants = 0;  // a timer of a grant since lost does nothing
  const tell = (keeps, why) => {
    markKeeper(keeps);
    changed(keeps, why);
    resolveFirst(keeps);
  };
  const held = (atOnce) => () => {
    const grant = ++grants;
    if (atOnce) tell(true);
    else setTimeout(() => { if (grant === grants) tell(true); }, LOCK_WAIT_MS + TAKE_OVER_GRACE_MS);
    return new Promise(() => {});
  };
  const queue = () => navigator.locks.request(GAME_LOCK, held(false)).catch(lost);
  function lost() {
    ++grants;
    tell(false, ANOTHER_TAB);
    queue();
  }
  if (wasKeeper()) {
    navigator.locks.request(GAME_LOCK, { steal: true }, held(true)).catch(lost);
    return first;
  }
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), LOCK_WAIT_MS);
  navigator.locks.request(GAME_LOCK, { signal: controller.signal }, () => {
    clearTimeout(timer);
    return held(true)();
  }).catch(lost);
  return first;
}

// Ids compare as text, all of one length.
function randomId() {
  return Array.from(crypto.getRandomValues(new Uint32Array(2)), (n) => n.toString(16).padStart(8, '0')).join('');
}

// A starting tab asks whether another tab plays and keeps the game when no
// tab answers; the tab that keeps it answers when asked, and nothing wakes
// an idle tab. Of two tabs that ask or keep at the same time the one with
// the lower id goes on and the other keeps none; ids that tie leave both
// keeping none.
class ChannelClaim {
  constructor(changed) {
    this.changed = changed;
    this.channel = new BroadcastChannel(GAME_CHANNEL);
    this.channel.onmessage = (event) => this.heard(event.data);
    this.state = 'none';  // asking, keeping, none, or left
    this.id = randomId();
    this.holders = new Set();
    /** @type {ReturnType<typeof setTimeout> | undefined} */
    this.timer = undefined;
    this.laterTimer = null;
    this.waitOver = false;
    // The first outcome; a later one goes to `changed` alone.
    this.first = new Promise((resolve) => { this.settled = resolve; });
    addEventListener('pagehide', () => this.leave());
    // A page back from the browser's cache asks again: another tab may
    // have taken the game meanwhile.
    addEventListener('pageshow', (event) => {
      if (event.persisted && this.state === 'left') this.ask();
    });
  }

  ask() {
    this.state = 'asking';
    this.holders.clear();
    this.waitOver = false;
    this.post('ask');
    this.timer = setTimeout(() => this.answersIn(), ANSWER_WAIT_MS);
    return this.first;
  }

  // A tab that answered may be the page this one replaces, still closing:
  // it says when it has gone.
  answersIn() {
    this.waitOver = true;
    if (this.holders.size === 0) {
      this.settle(true);
      return;
    }
    this.timer = setTimeout(() => this.settle(false), LOCK_WAIT_MS - ANSWER_WAIT_MS);
  }

  settle(keeps) {
    clearTimeout(this.timer);
    this.timer = undefined;
    this.state = keeps ? 'keeping' : 'none';
    if (keeps) this.post('plays');
    this.changed(keeps, keeps ? undefined : ANOTHER_TAB);
    this.settled(keeps);
  }

  heard(message) {
    if (!message || typeof message.id !== 'string') return;
    const { kind, id } = message;
    if (this.state === 'asking') {
      if (kind === 'plays') this.holders.add(id);
      if (kind === 'gone' && this.holders.delete(id) && this.waitOver && this.holders.size === 0) this.settle(true);
      if (kind === 'ask' && id <= this.id) this.settle(false);
    } else if (this.state === 'none') {
      // The keeper went: this tab takes over unless the keeper, reloaded,
      // comes back first.
      if (kind === 'gone') this.askLater();
      if (kind === 'plays') this.stopAskingLater();
    } else if (this.state === 'keeping') {
      if (kind === 'ask') this.post('plays');
      // Two tabs that both took the game, neither hearing the other in time.
      if (kind === 'plays') {
        if (id <= this.id) this.settle(false);
        else this.post('plays');
      }
    }
  }

  askLater() {
    this.stopAskingLater();
    this.laterTimer = setTimeout(() => {
      this.laterTimer = null;
      if (this.state === 'none') this.ask();
    }, LOCK_WAIT_MS + TAKE_OVER_GRACE_MS);
  }

  stopAskingLater() {
    clearTimeout(this.laterTimer);
    this.laterTimer = null;
  }

  // A closed, reloaded or cached page keeps nothing more.
  leave() {
    if (this.state !== 'keeping' && this.state !== 'asking') return;
    if (this.state === 'keeping') this.post('gone');
    clearTimeout(this.timer);
    this.timer = undefined;
    this.state = 'left';
    this.changed(false);
  }

  post(kind) {
    this.channel.postMessage({ kind, id: this.id });
  }
}
