// The keyboard as the window maps it: typed characters in code page 437,
// Enter, Escape, Backspace, Ctrl+letter, and keys that are no character as
// 0 and the PC scan code; a few keys are the console's own, and those the
// game never uses are left to the browser (Tab moves the focus, F5
// reloads, Ctrl+R, F, L and P).

const CHARACTER_KEYS = { Enter: 13, Escape: 27, Backspace: 8 };
// F8 to F12 are the console's own, as in the window (F12, its screenshot,
// is the browser's); F1 opens the page's help.
const SCAN_CODES = {
  F2: 0x3c, F3: 0x3d, F4: 0x3e, F6: 0x40, F7: 0x41, Home: 0x47,
  ArrowUp: 0x48, PageUp: 0x49, ArrowLeft: 0x4b, ArrowRight: 0x4d, End: 0x4f, ArrowDown: 0x50,
  PageDown: 0x51, Insert: 0x52, Delete: 0x53,
};
const CONSOLE_KEYS = {
  F11: 'fullscreen', F8: 'mute', AudioVolumeMute: 'mute', F9: 'volume-down',
  AudioVolumeDown: 'volume-down', F10: 'volume-up', AudioVolumeUp: 'volume-up', F1: 'help',
};
const BROWSER_CONTROL_LETTERS = ['r', 'f', 'l', 'p'];

// What a key does to the console itself, or null. "?" opens the help but
// while the game reads a typed line (`typing`), where it is a character.
export function consoleAction(event, typing = false) {
  if (event.altKey && event.key === 'Enter') return 'fullscreen';
  if (event.key === '?' && !typing && !event.ctrlKey && !event.altKey && !event.metaKey) return 'help';
  return CONSOLE_KEYS[event.key] || null;
}

// A key of the browser's own that the game never uses.
export function browsersKey(event) {
  if (event.key === 'F5' || event.key === 'Tab') return true;
  return (event.ctrlKey || event.metaKey) && BROWSER_CONTROL_LETTERS.includes(event.key.toLowerCase());
}

// A key pressed on one of the page's controls (a button, the name field, the
// help) is that control's, never the game's.
export function pageOwnsKey(target) {
  return target instanceof Element && target.closest('button, input, select, textarea, a[href], dialog') !== null;
}

// The key the programs read, [length, first byte, second byte], or null;
// `cp437(codePoint)` gives a character's code, 0 for none.
export function gameKey(event, cp437) {
  if (browsersKey(event)) return null;
  if (event.key in CHARACTER_KEYS) return [1, CHARACTER_KEYS[event.key], 0];
  if (event.key in SCAN_CODES) return [2, 0, SCAN_CODES[event.key]];
  if (event.metaKey || [...event.key].length !== 1) return null;
  if (event.ctrlKey && !event.altKey) {
    const letter = event.key.toLowerCase();
    if (letter >= 'a' && letter <= 'z') return [1, letter.charCodeAt(0) - 96, 0];
    return null;
  }
  const code = cp437(event.key.codePointAt(0));
  return code > 0 ? [1, code, 0] : null;
}
