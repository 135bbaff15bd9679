// What a screen reader hears: a polite live region with the text of each
// text screen, the message panel of the board, and the events of each turn
// (whose turn, the throw, the piece moved, a capture, a piece home, the
// winner) from the game state record.

const LETTERS = ['A', 'B', 'C', 'D'];
const HOME_FROM = 50;  // track positions 50 to 53 are the home slots
const WINNER_FROM = 11;  // winnerCode is 11 times the winner's number
const KEPT_LINES = 30;
// The board's message panel, in text rows and columns from 0.
const PANEL_ROWS = [13, 23];
const PANEL_COLUMNS = [2, 20];

// Words only: the screens' frames, blocks and pictures are drawings.
function words(text) {
  return text.replace(/[^\x20-\x7e\n]/g, ' ');
}

// "P A W N S - P A R A D E" as a screen reader reads words.
export function readable(text, spaced = false) {
  let out = words(text);
  if (spaced) out = out.replace(/\b(?:\S ){1,}\S\b/g, (letters) => letters.replace(/ /g, ''));
  return out.replace(/\s+/g, ' ').trim();
}

function lines(text, [fromRow, toRow], [fromColumn, toColumn], entry = null) {
  return text.split('\n').slice(fromRow, toRow)
    .map((line, n) => (entry && n + fromRow === entry[0] ? line.slice(0, entry[1]) : line))
    .map((line) => line.slice(fromColumn, toColumn).trim()).filter(Boolean);
}

// What the screen says: a text screen whole, the board its panel without
// the line being typed.
export function screenWords(view, screen) {
  if (!view.graphics) return readable(lines(view.text, [0, 25], [0, 80]).join('\n'), true);
  return readable(lines(view.text, PANEL_ROWS, PANEL_COLUMNS, screen && screen.entry).join(' '));
}

function nameOf(record, player) {
  return (record.playerName[player - 1] || `player ${player}`).toUpperCase();
}

// The moves, captures and homes between two records of one game, each with
// the player whose turn made it, and the win.
export function turnEvents(before, after) {
  const moves = [];
  const captures = [];
  // A new game puts every piece back: no capture.
  if (after.piecePosition.every((position) => position === 0)) return { moves, captures, winner: '' };
  for (let player = 1; player <= 4; ++player) {
    for (const [n, letter] of LETTERS.entries()) {
      const i = (player - 1) * 4 + n;
      const [from, to] = [before.piecePosition[i], after.piecePosition[i]];
      if (from === to) continue;
      const name = nameOf(after, player);
      if (to === 0) captures.push(`${name}'s piece ${letter} is captured and goes back to the start.`);
      else if (to >= HOME_FROM) moves.push({ player, text: `${name}'s piece ${letter} is home, ${after.piecesHome[player - 1]} of 4.` });
      else if (from === 0) moves.push({ player, text: `${name} moves piece ${letter} out of the start.` });
      else moves.push({ player, text: `${name} moves piece ${letter} ${to - from} squares.` });
    }
  }
  const won = after.winnerCode >= WINNER_FROM && after.winnerCode !== before.winnerCode;
  return { moves, captures, winner: won ? `${nameOf(after, after.winnerCode / WINNER_FROM)} wins the game.` : '' };
}

export class Announcer {
  constructor(region) {
    this.region = region;
    this.reset();
  }

  // A new chain: the first board seen is where the game stands, no move.
  reset() {
    this.board = null;
    this.said = '';
    this.turnSaid = 0;
  }

  show(view, screen) {
    const record = view.record;
    const events = [];
    if (view.graphics) {
      if (this.board) events.push(...this.movesSince(this.board, record));
      this.board = record;
    }
    const said = screenWords(view, screen);
    const key = `${screen ? screen.id : ''}:${record.currentPlayer}:${said}`;
    if (key !== this.said && said) {
      this.said = key;
      events.push(...this.screenEvents(screen, record), said);
    }
    if (events.length) this.say(events.join(' '));
  }

  // A turn that went by unseen (the computer's, which waits for no key)
  // is said with its throw.
  movesSince(before, after) {
    const { moves, captures, winner } = turnEvents(before, after);
    const events = [];
    for (const { player, text } of moves) {
      if (player !== this.turnSaid) {
        this.turnSaid = player;
        events.push(`${nameOf(after, player)}'s turn.`, `${nameOf(after, player)} throws ${after.diceValue}.`);
      }
      events.push(text);
    }
    events.push(...captures);
    if (winner) events.push(winner);
    return events;
  }

  // What the record adds to a screen: whose turn, and the throw.
  screenEvents(screen, record) {
    const player = record.currentPlayer;
    if (!screen || player < 1 || player > 4) return [];
    const name = nameOf(record, player);
    if (screen.id === 'turn') {
      this.turnSaid = player;
      return [`${name}'s turn.`];
    }
    if (screen.id === 'piece' || screen.id === 'no-move') return [`${name} throws ${record.diceValue}.`];
    return [];
  }

  busy() {}

  say(text) {
    const line = document.createElement('p');
    line.textContent = text;
    this.region.append(line);
    while (this.region.childElementCount > KEPT_LINES) this.region.firstElementChild.remove();
  }
}
