// What the page keeps in the browser's storage: SPEED.DAT, so the dice
// speed survives a reload, the speaker's volume and mute, and the snapshot
// of a game in progress, so a closed tab loses no game.
import { claimGame } from './claim.js';

// The game keeps SPEED.DAT in its config folder; in the module HOME is
// /home/web_user.
const SPEED_FOLDER = '/home/web_user/.config/pawns-parade';
const SPEED_FILE = SPEED_FOLDER + '/SPEED.DAT';
const STORE_SPEED = 'pawns-parade/SPEED.DAT';
const STORE_SOUND = 'pawns-parade/sound';
const STORE_FOLDER = 'pawns-parade/';
const STORE_GAME = STORE_FOLDER + 'game.snapshot';

function storage() {
  try {
    return window.localStorage;
  } catch (e) {
    return null;  // storage switched off: the game starts from the defaults
  }
}

// The storage where the caller has found there is one.
function theStorage() {
  return /** @type {Storage} */ (storage());
}

// The page keeps a file's bytes as the characters 0 to 255. A text with
// other characters was written by hand: it stands for the file a text
// editor would save, in UTF-8, which the game reads and judges as the
// window does.
function fileBytes(stored) {
  if (/[^\u0000-\u00ff]/.test(stored)) return new TextEncoder().encode(stored);
  return Uint8Array.from(stored, (c) => c.charCodeAt(0));
}

export class SpeedFile {
  // `say(text)` tells the player once that the storage takes no file.
  /** @param {(text: string) => void} [say] */
  constructor(say = () => {}) {
    this.stamp = null;
    this.say = say;
    this.failure = null;
  }

  // Puts the stored file where the program in `fs` reads it.
  putInto(fs) {
    const stored = storage() && theStorage().getItem(STORE_SPEED);
    if (stored === null || stored === undefined) return;
    fs.mkdirTree(SPEED_FOLDER);
    fs.writeFile(SPEED_FILE, fileBytes(stored));
    this.stamp = fs.stat(SPEED_FILE).mtime.getTime();
  }

  // Keeps the file once the program in `fs` has written it.
  keepFrom(fs) {
    if (!storage()) return;
    try {
      const stamp = fs.stat(SPEED_FILE).mtime.getTime();
      if (stamp === this.stamp) return;
      const bytes = fs.readFile(SPEED_FILE);
      this.stamp = stamp;
      this.failure = failureOf(() => theStorage().setItem(STORE_SPEED, String.fromCharCode(...bytes)),
        this.failure, (error) => this.say('the dice speed is not kept: ' + error.message));
    } catch (e) {
      // Not written yet, or not readable: the game reports what it finds.
    }
  }

  stored() {
    return storage() !== null && theStorage().getItem(STORE_SPEED) !== null;
  }

  forget() {
    if (storage()) theStorage().removeItem(STORE_SPEED);
  }
}

export function loadSoundSettings() {
  const stored = storage() && theStorage().getItem(STORE_SOUND);
  const settings = { volume: 25, muted: false };
  if (stored) {
    const [volume, muted] = stored.split(',');
    const percent = Number(volume);
    if (Number.isInteger(percent) && percent >= 0 && percent <= 100) settings.volume = percent;
    settings.muted = muted === 'muted';
  }
  return settings;
}

// Runs `save`; a failure is told through `say` unless it is the one told
// last. Gives the failure's name now, null after a success.
function failureOf(save, lastFailure, say) {
  try {
    save();
    return null;
  } catch (caught) {
    const error = /** @type {Error} */ (caught);
    if (error.name !== lastFailure) say(error);
    return error.name;
  }
}

// The volume and mute for the next visit; a storage that takes none
// changes nothing now and is said once.
export class SoundSaver {
  constructor(say) {
    this.say = say;
    this.failure = null;
  }

  save(settings) {
    if (!storage()) return;
    this.failure = failureOf(() => theStorage().setItem(STORE_SOUND, settings.volume + ',' + (settings.muted ? 'muted' : 'on')),
      this.failure, (error) => this.say('the sound setting is not kept for the next visit: ' + error.message));
  }
}

// Bytes as base64, in pieces small enough for fromCharCode.
export function bytesToBase64(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000)
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

// What is no base64 is given as it is: the game then says it is no saved game.
function storedBytes(text) {
  let raw = text;
  try {
    raw = atob(text);
  } catch (e) {
    // kept as it is
  }
  return Uint8Array.from(raw, (c) => c.charCodeAt(0) & 0xff);
}

// Where it was a moment ago, so its room is there; a storage that shrank
// in between loses it.
function putBack(text) {
  try {
    theStorage().setItem(STORE_GAME, text);
  } catch (e) {
    // nothing more to do
  }
}

// The snapshot of the game in progress, in the snapshot file's own format.
// Only the tab that claims the game keeps one, so a second tab never
// overwrites the first one's.
export class SavedGame {
  constructor(say) {
    this.say = say;
    this.keeps = false;
    this.failure = null;
  }

  // Resolves to whether this tab keeps the game; another tab found later
  // takes it from this one.
  claim() {
    if (!storage()) return Promise.resolve(this.keepNone('the browser\'s storage is switched off'));
    return claimGame((keeps, why) => {
      // A tab that keeps none takes over when the keeper closes: from its
      // next hand-over on its game is kept, and the notice goes.
      if (keeps && this.saidNone) this.say('');
      this.saidNone = false;
      this.keeps = keeps;
      if (why) this.keepNone(why);
    });
  }

  keepNone(why) {
    this.keeps = false;
    this.saidNone = true;
    this.say('this tab keeps no snapshot of its game: ' + why + '.');
    return false;
  }

  // The kept bytes, or null.
  load() {
    const stored = this.keeps ? theStorage().getItem(STORE_GAME) : null;
    return stored === null ? null : storedBytes(stored);
  }

  keep(bytes) {
    if (!this.keeps) return;
    const text = bytesToBase64(bytes);
    try {
      theStorage().setItem(STORE_GAME, text);
      this.failure = null;
    } catch (e) {
      // The older snapshot makes room, and never stands in for this one.
      theStorage().removeItem(STORE_GAME);
      try {
        theStorage().setItem(STORE_GAME, text);
        this.failure = null;
      } catch (caught) {
        const again = /** @type {Error} */ (caught);
        // A full storage is said once, not at every hand-over.
        if (this.failure !== again.name) this.say('the game in progress is not kept: ' + again.message);
        this.failure = again.name;
      }
    }
  }

  forget() {
    if (this.keeps) theStorage().removeItem(STORE_GAME);
  }

  // Moves the kept snapshot to `name` for a bug report, never over another:
  // 1 moved, 0 the name is taken, -1 it cannot be moved. It goes before its
  // copy is written, as a rename would, so a snapshot larger than half the
  // storage's room moves too.
  setAside(name) {
    const key = STORE_FOLDER + name;
    if (theStorage().getItem(key) !== null) return 0;
    const text = theStorage().getItem(STORE_GAME);
    // Gone meanwhile (another tab threw it away): nothing to move.
    if (text === null) return -1;
    theStorage().removeItem(STORE_GAME);
    try {
      theStorage().setItem(key, text);
      return 1;
    } catch (e) {
      putBack(text);
      return -1;
    }
  }
}
