// The page's reading of the game without a browser: which screen a text
// is, the keys it takes, and what a screen reader is told of a turn.
//   node --test tests/web/page_logic_test.mjs
import assert from 'node:assert/strict';
import test from 'node:test';

import { readable, screenWords, turnEvents } from '../../src/web/page/announcer.js';
import { keysOf, screenOf } from '../../src/web/page/screens.js';

const ROWS = 25;
const COLUMNS = 80;

// A screen of blank rows with `lines` ({ row, column, text }) written in.
function screenText(lines) {
  const rows = Array.from({ length: ROWS }, () => ' '.repeat(COLUMNS));
  for (const { row, column, text } of lines)
    rows[row] = (rows[row].slice(0, column) + text + rows[row].slice(column + text.length)).slice(0, COLUMNS);
  return rows.join('\n') + '\n';
}

function record(changes = {}) {
  return {
    piecesHome: [0, 0, 0, 0], piecePosition: Array(16).fill(0), winnerCode: 0, playerCount: 2,
    currentPlayer: 1, diceValue: 7, captureFlag: 0, soundOff: 0, playerName: ['Ann', 'Cpu', '', ''],
    program: 'PAWNS', ...changes,
  };
}

const positions = (entries) => {
  const all = Array(16).fill(0);
  for (const [i, position] of Object.entries(entries)) all[i] = position;
  return all;
};

test('each screen is told by its text and, for a typed line, by the line being read', () => {
  for (const [lines, line, id] of [
    [[{ row: 14, column: 2, text: '  P  = PLAY GAME  ' }], false, 'menu'],
    [[{ row: 21, column: 3, text: ' A - D or P      ' }], true, 'piece'],
    [[{ row: 21, column: 3, text: ' A - D or P      ' }], false, null],
    [[{ row: 15, column: 2, text: '  READY TO PLAY  ' }], false, 'turn'],
    [[{ row: 20, column: 20, text: '(R = RESUME GAME          N = NEW GAME)' }], false, 'offer'],
    [[{ row: 9, column: 8, text: 'S A V E D   G A M E' }, { row: 22, column: 32, text: '(HIT SPACE BAR)' }], false, 'unreadable'],
    [[{ row: 20, column: 33, text: '(HIT SPACE BAR)' }], false, 'page'],
    [[], false, null],
  ]) {
    const screen = screenOf({ text: screenText(lines), line });
    assert.equal(screen ? screen.id : null, id, JSON.stringify(lines));
  }
});

test('the computer\'s turn shows only ESC at its turn box and nothing at its piece choice', () => {
  const turn = screenOf({ text: screenText([{ row: 15, column: 2, text: 'READY TO PLAY' }]), line: false });
  const piece = screenOf({ text: screenText([{ row: 21, column: 3, text: 'A - D or P' }]), line: true });
  const computer = record({ currentPlayer: 2, playerName: ['Ann', 'cpueasy', '', ''] });
  assert.deepEqual(keysOf(turn, record()).map((k) => k.key), [' ', 'Escape']);
  assert.deepEqual(keysOf(turn, computer).map((k) => k.key), ['Escape']);
  assert.deepEqual(keysOf(piece, computer), []);
  assert.deepEqual(keysOf(null, record()), []);
});

test('a text screen reads letter-spaced words as words; the board\'s panel without the typed line', () => {
  assert.equal(readable('  D A R   I V A V  \n  P R E S E N T S ', true), 'DAR IVAV PRESENTS');
  assert.equal(readable('\u2554\u2550\u2550 A   C O P Y   O F \u2551', true), 'A COPY OF');
  assert.equal(readable('PIECE A B'), 'PIECE A B');
  const name = screenOf({ text: screenText([{ row: 13, column: 2, text: ' PLEASE ENTER THE ' }]), line: true });
  const view = {
    graphics: true,
    text: screenText([{ row: 13, column: 2, text: ' PLEASE ENTER THE ' }, { row: 19, column: 2, text: ' NOW: (ANN      ) ' }]),
  };
  assert.equal(screenWords(view, name), 'PLEASE ENTER THE NOW: (');
});

test('a turn\'s events come from the record: moves, a capture, a piece home, the winner', () => {
  const before = record({ piecePosition: positions({ 0: 10, 1: 0, 4: 20, 5: 44 }) });
  for (const [after, moves, captures, winner] of [
    [{ piecePosition: positions({ 0: 17, 1: 0, 4: 20, 5: 44 }) }, ['ANN moves piece A 7 squares.'], [], ''],
    [{ piecePosition: positions({ 0: 10, 1: 7, 4: 20, 5: 44 }) }, ['ANN moves piece B out of the start.'], [], ''],
    [{ piecePosition: positions({ 0: 20, 1: 0, 4: 0, 5: 44 }) }, ['ANN moves piece A 10 squares.'],
      ['CPU\'s piece A is captured and goes back to the start.'], ''],
    [{ piecePosition: positions({ 0: 10, 1: 0, 4: 20, 5: 53 }), piecesHome: [0, 4, 0, 0], winnerCode: 22 },
      ['CPU\'s piece B is home, 4 of 4.'], [], 'CPU wins the game.'],
    [{ piecePosition: positions({}) }, [], [], ''],
  ]) {
    const events = turnEvents(before, record(after));
    assert.deepEqual(events.moves.map((m) => m.text), moves);
    assert.deepEqual(events.captures, captures);
    assert.equal(events.winner, winner);
  }
});
