// The game's screens as a player meets them, told apart by the text each
// one draws: the keys each takes, for the touch keys and the help, and
// what a screen reader is to hear of it.

const SPACE = { key: ' ', label: 'Space' };
const ENTER = { key: 'Enter', label: 'Enter' };
const ESCAPE = { key: 'Escape', label: 'Esc' };
// A key of a typed line that is the whole answer: the letter and Enter.
const answer = (key, label = key) => ({ key, label, enter: true });
const letters = (from, to, make) =>
  Array.from({ length: to.charCodeAt(0) - from.charCodeAt(0) + 1 },
    (_, n) => make(String.fromCharCode(from.charCodeAt(0) + n)));

// In the order they are tried: a screen's text first, then what it needs
// besides. `help` says what the screen is for, in the help's words; a
// typed line is echoed from `entry` (text row and column from 0) on.
export const SCREENS = [
  { id: 'offer', text: /\(R = RESUME GAME/, help: 'A game left unfinished',
    keys: [{ key: 'R', label: 'R', name: 'Resume' }, { key: 'N', label: 'N', name: 'New game' }] },
  { id: 'unreadable', text: /S A V E D {3}G A M E/, help: 'A kept game that cannot be read', keys: [SPACE] },
  { id: 'title-start', text: /\(S = START NOW/, help: 'The title, once shown',
    keys: [{ key: 'S', label: 'S', name: 'Start' }, { key: 'I', label: 'I', name: 'Information' }] },
  { id: 'title', text: /P R E S E N T S/, help: 'The title', keys: [SPACE] },
  { id: 'end', text: /T H E {3}E N D/, help: 'The end screen', keys: [SPACE] },
  { id: 'page', text: /\(HIT SPACE BAR\)/, help: 'The pages after the title', keys: [SPACE] },
  { id: 'menu', text: /P {2}= PLAY GAME/, help: 'The main menu',
    keys: [{ key: 'P', label: 'P', name: 'Play' }, { key: 'D', label: 'D', name: 'Dice speed' },
      { key: 'S', label: 'S', name: 'Sound' }, { ...ESCAPE, name: 'Quit' }] },
  { id: 'count', text: /HOW MANY PLAYERS/, line: true, entry: [21, 12], help: 'How many players',
    keys: ['2', '3', '4'].map((n) => answer(n)) },
  { id: 'name', text: /PLEASE ENTER THE/, line: true, entry: [19, 9], help: 'Each player\'s name', name: true,
    keys: [{ ...ENTER, name: 'Done' }] },
  { id: 'speed', text: /TO SET THE SPEED/, line: true, entry: [21, 16], help: 'The dice speed, A fastest to G slowest',
    keys: letters('A', 'G', (l) => answer(l)) },
  { id: 'sound', text: /TO TOGGLE YOUR/, help: 'Sound on or off', keys: [SPACE] },
  { id: 'turn', text: /READY TO PLAY/, help: 'A turn: shake the dice',
    keys: [{ ...SPACE, name: 'Shake' }, { ...ESCAPE, name: 'Quit' }], computer: [{ ...ESCAPE, name: 'Quit' }] },
  { id: 'no-move', text: /MAKE A MOVE/, help: 'No piece can move', keys: [SPACE] },
  { id: 'refusal', text: /YOU CAN NOT MOVE/, help: 'A move that is not allowed', keys: [SPACE] },
  { id: 'piece', text: /A - D or P/, line: true, entry: [21, 16], help: 'Choose the piece to move, or P to pass',
    keys: [...letters('A', 'D', (l) => ({ key: l, label: l })), { key: 'P', label: 'P', name: 'Pass' }, ENTER],
    computer: [] },
  { id: 'piece-again', text: /ENTER A-D:/, line: true, entry: [21, 16], help: 'Choose another piece',
    keys: [...letters('A', 'D', (l) => ({ key: l, label: l })), ENTER], computer: [] },
  { id: 'won', text: /CONGRATULATIONS/, help: 'The winner', keys: [SPACE] },
];

// Names that begin with CPU are the computer's: it presses its own keys.
export function isComputer(name) {
  return /^CPU/i.test(name || '');
}

// The screen showing, from `view` = { text, line, record }; null for none
// the page knows.
export function screenOf(view) {
  for (const screen of SCREENS) {
    if (!screen.text.test(view.text)) continue;
    if (screen.line && !view.line) continue;
    return screen;
  }
  return null;
}

// The keys a player presses on `screen` now: none during the computer's
// turn but ESC where it listens for it.
export function keysOf(screen, record) {
  if (!screen) return [];
  const player = record && record.currentPlayer;
  if (screen.computer && player >= 1 && isComputer(record.playerName[player - 1])) return screen.computer;
  return screen.keys;
}
