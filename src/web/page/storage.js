// What the page keeps in the browser's storage: SPEED.DAT, so the dice
// speed survives a reload, and the speaker's volume and mute.

// The game keeps SPEED.DAT in its config folder; in the module HOME is
// /home/web_user.
const SPEED_FOLDER = '/home/web_user/.config/pawns-parade';
const SPEED_FILE = SPEED_FOLDER + '/SPEED.DAT';
const STORE_SPEED = 'pawns-parade/SPEED.DAT';
const STORE_SOUND = 'pawns-parade/sound';

function storage() {
  try {
    return window.localStorage;
  } catch (e) {
    return null;  // storage switched off: the game starts from the defaults
  }
}

export class SpeedFile {
  constructor() {
    this.stamp = null;
  }

  // Puts the stored file where the program in `fs` reads it.
  putInto(fs) {
    const stored = storage() && storage().getItem(STORE_SPEED);
    if (stored === null || stored === undefined) return;
    fs.mkdirTree(SPEED_FOLDER);
    fs.writeFile(SPEED_FILE, Uint8Array.from(stored, (c) => c.charCodeAt(0)));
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
      storage().setItem(STORE_SPEED, String.fromCharCode.apply(null, bytes));
    } catch (e) {
      // Not written yet, or not readable: the game reports what it finds.
    }
  }

  stored() {
    return storage() !== null && storage().getItem(STORE_SPEED) !== null;
  }

  forget() {
    if (storage()) storage().removeItem(STORE_SPEED);
  }
}

export function loadSoundSettings() {
  const stored = storage() && storage().getItem(STORE_SOUND);
  const settings = { volume: 25, muted: false };
  if (stored) {
    const [volume, muted] = stored.split(',');
    const percent = Number(volume);
    if (Number.isInteger(percent) && percent >= 0 && percent <= 100) settings.volume = percent;
    settings.muted = muted === 'muted';
  }
  return settings;
}

export function saveSoundSettings(settings) {
  if (storage()) storage().setItem(STORE_SOUND, settings.volume + ',' + (settings.muted ? 'muted' : 'on'));
}
