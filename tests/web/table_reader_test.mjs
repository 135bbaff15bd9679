// The table's message reader and seal in node, without a browser: every
// kind read back as written, the seal's refusals, and a fuzz loop of random
// and mutated messages that the reader must refuse whole or read within
// its bounds, never throw on.
//   node table_reader_test.mjs [ITERATIONS]
import assert from 'node:assert/strict';
import test from 'node:test';

import { changedRectangles } from '../../src/web/table/screen.js';
import { decodeMessage, encodeMessage, GRIDS, KIND } from '../../src/web/table/messages.js';
import { newTable, parseTable, subjectOf } from '../../src/web/table/link.js';
import { importTableKey, Opener, Sealer } from '../../src/web/table/seal.js';

const ITERATIONS = Number(process.argv[2] || 20000);
const device = Uint8Array.from({ length: 16 }, (_, i) => i + 1);
const peer = Uint8Array.from({ length: 8 }, (_, i) => 200 + i);
const bytes = (...values) => Uint8Array.from(values);

function board() {
  const grid = new Uint8Array(640 * 200);
  for (let i = 0; i < grid.length; ++i) grid[i] = (i * 7 + (i >> 9)) & 15;
  return grid;
}

const MESSAGES = [
  ['hello', KIND.hello, {}],
  ['a frame with rectangles, tones and the record', KIND.frame, {
    number: 7, mode: 1, cursorRow: 22, cursorColumn: 17, foreground: 14, cursorShown: 1, whole: false, hostNowUs: 123456.5,
    rectangles: [{ x: 32, y: 8, width: 64, height: 8, bytes: new Uint8Array(512).fill(3) }],
    tones: [{ frequencyHz: 850, durationTicks: 2, startDeltaUs: -1500 }],
    state: { record: new Uint8Array(450).fill(1), program: bytes(80, 65, 87, 78, 83), waiting: true },
  }],
  ['a whole text screen', KIND.frame, {
    number: 1, mode: 0, cursorRow: 1, cursorColumn: 1, foreground: 7, cursorShown: 0, whole: true, hostNowUs: 0,
    rectangles: [{ x: 0, y: 0, width: 320, height: 25, bytes: new Uint8Array(8000).fill(32) }], tones: [], state: null,
  }],
];
const SEATS = { turn: 2, seats: [{ kind: 0, guest: 0, name: bytes(65, 78, 78) }, { kind: 2, guest: 3, name: bytes(66) }] };
const changes = (frames, more = {}) => ({ frames, catchUp: false, seats: null, acks: [], ...more });
MESSAGES.push(
  ['a batch of frames with the seats and two acks', KIND.frames, changes([MESSAGES[1][2], { ...MESSAGES[1][2], number: 8, state: null }],
    { catchUp: true, seats: SEATS, acks: [{ guest: 1, key: 4 }, { guest: 3, key: 1 }] })],
  ['seats alone', KIND.frames, changes([], { seats: SEATS })],
  ['a batch with a change of mode', KIND.frames, changes([{ ...MESSAGES[2][2], number: 8 }])],
  ['a welcome', KIND.welcome, { nonce: bytes(1, 2, 3, 4, 5, 6, 7, 8), guest: 2, seat: 3 }],
  ['a key', KIND.key, { number: 9, key: [2, 0, 0x48] }],
  ['a join', KIND.join, { nonce: bytes(8, 7, 6, 5, 4, 3, 2, 1), seat: 0 }],
  ['a bye', KIND.bye, { forGood: true }],
  ['an ack', KIND.ack, { key: 41 }],
);

test('every kind of message reads back as it was written', async () => {
  for (const [label, kind, body] of MESSAGES) {
    const read = await decodeMessage(await encodeMessage({ kind, device, peer, body }));
    assert.ok(read, label);
    assert.equal(read.kind, kind, label);
    assert.deepEqual(JSON.parse(JSON.stringify(read.body)), JSON.parse(JSON.stringify(body)), label);
  }
});

test('a message that breaks a rule is refused whole', async () => {
  const frame = MESSAGES[1][2];
  const cases = [
    ['a rectangle off the screen', KIND.frame, { ...frame, rectangles: [{ x: 620, y: 0, width: 32, height: 1, bytes: new Uint8Array(32) }] }],
    ['a whole picture that is a part', KIND.frame, { ...frame, whole: true }],
    ['a tone of no frequency', KIND.frame, { ...frame, tones: [{ frequencyHz: NaN, durationTicks: 1, startDeltaUs: 0 }] }],
    ['the turn of no seat', KIND.frames, changes([], { seats: { turn: 3, seats: [{ kind: 0, guest: 0, name: bytes(65) }] } })],
    ['a guest seat held by nobody', KIND.frames, changes([], { seats: { turn: 0, seats: [{ kind: 2, guest: 0, name: bytes(65) }] } })],
    ['frames out of order', KIND.frames, changes([frame, frame])],
    ['a bad frame in a batch', KIND.frames, changes([frame, { ...frame, number: 8, whole: true }])],
    ['an ack for guest 0', KIND.frames, changes([], { acks: [{ guest: 0, key: 1 }] })],
    ['a key of three bytes', KIND.key, { number: 1, key: [3, 65, 0] }],
    ['key number 0', KIND.key, { number: 0, key: [1, 65, 0] }],
    ['seat 5', KIND.take, { seat: 5 }],
  ];
  for (const [label, kind, body] of cases)
    assert.equal(await decodeMessage(await encodeMessage({ kind, device, peer, body })), null, label);
  const good = await encodeMessage({ kind: KIND.ack, device, peer, body: { key: 1 } });
  assert.equal(await decodeMessage(good.subarray(0, good.length - 1)), null, 'cut short');
  assert.equal(await decodeMessage(Uint8Array.of(...good, 0)), null, 'a byte too many');
  assert.equal(await decodeMessage(Uint8Array.of(99, ...good.subarray(1))), null, 'an unknown kind');
});

test('a deflated body that would grow past its bound is refused', async () => {
  const huge = new Uint8Array(4 * 1024 * 1024);
  const squeezed = new Uint8Array(await new Response(new Blob([huge]).stream()
    .pipeThrough(new CompressionStream('deflate-raw'))).arrayBuffer());
  const message = Uint8Array.of(KIND.frame, ...device, ...peer, 1, ...squeezed);
  assert.equal(await decodeMessage(message), null);
});

test('the seal refuses what was changed, replayed, sent elsewhere or sealed with another key', async () => {
  const table = newTable();
  assert.deepEqual(parseTable(table.id + '.' + table.key), table);
  const key = await importTableKey(table.key);
  const sealer = new Sealer(key);
  const subject = subjectOf(table, 'g');
  const message = await sealer.seal(subject, bytes(1, 2, 3));
  const opener = new Opener(key);
  const opened = await opener.open(subject, message);
  assert.deepEqual([...opened.plaintext], [1, 2, 3]);
  assert.equal((await opener.open(subject, message)).dropped, 'replayed');
  for (let at = 0; at < message.length; ++at) {
    const changed = message.slice();
    changed[at] ^= 0x40;
    const { dropped } = await new Opener(key).open(subject, changed);
    assert.ok(['malformed', 'unauthentic'].includes(dropped), `byte ${at} changed: ${dropped}`);
  }
  assert.equal((await new Opener(key).open(subjectOf(table, 'h'), message)).dropped, 'unauthentic', 'another stream');
  const foreign = await new Sealer(await importTableKey(newTable().key)).seal(subject, bytes(1));
  assert.equal((await opener.open(subject, foreign)).dropped, 'unauthentic', 'another table');
  // Late ones within the window open once each.
  const later = [];
  for (let i = 0; i < 5; ++i) later.push(await sealer.seal(subject, bytes(i)));
  for (const m of [later[4], later[1], later[3], later[0]]) assert.ok((await opener.open(subject, m)).plaintext);
  assert.equal((await opener.open(subject, later[1])).dropped, 'replayed');
});

test('the changed rectangles carry exactly the bytes that changed', () => {
  const grid = GRIDS[1];
  const sent = board();
  const memory = sent.slice();
  for (const [x, y] of [[10, 100], [11, 101], [400, 95], [639, 199], [0, 0]]) memory[y * 640 + x] ^= 8;
  const copy = sent.slice();
  const rectangles = changedRectangles(sent, memory, grid, { width: 32, height: 8 });
  assert.deepEqual(sent, memory, 'the sent copy is up to date');
  for (const r of rectangles)
    for (let row = 0; row < r.height; ++row) copy.set(r.bytes.subarray(row * r.width, (row + 1) * r.width), (r.y + row) * 640 + r.x);
  assert.deepEqual(copy, memory, 'the rectangles make the new picture from the old');
  assert.ok(rectangles.reduce((n, r) => n + r.width * r.height, 0) <= 5 * 32 * 8, 'no more than the dirty tiles');
});

function mutate(message, random) {
  const m = message.slice();
  const how = random() * 4 | 0;
  if (how === 0) {
    for (let i = 0, n = 1 + (random() * 4 | 0); i < n; ++i) m[random() * m.length | 0] = random() * 256 | 0;
    return m;
  }
  if (how === 1) return m.subarray(0, random() * m.length | 0);
  if (how === 2) return Uint8Array.of(...m, ...Array.from({ length: 1 + (random() * 8 | 0) }, () => random() * 256 | 0));
  return Uint8Array.from({ length: random() * 64 | 0 }, () => random() * 256 | 0);
}

// A small, seeded generator, so a failure repeats.
function seeded(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

test(`the reader survives ${ITERATIONS} random and mutated messages`, async () => {
  const random = seeded(22);
  const seeds = [];
  for (const [, kind, body] of MESSAGES) seeds.push(await encodeMessage({ kind, device, peer, body }));
  let read = 0;
  for (let i = 0; i < ITERATIONS; ++i) {
    const message = mutate(seeds[i % seeds.length], random);
    const result = await decodeMessage(message);
    if (!result) continue;
    ++read;
    const frames = result.kind === KIND.frame ? [result.body] : result.kind === KIND.frames ? result.body.frames : [];
    for (const frame of frames) {
      const grid = GRIDS[frame.mode];
      for (const r of frame.rectangles) {
        assert.ok(r.x + r.width <= grid.width && r.y + r.height <= grid.height, 'a rectangle on the screen');
        assert.equal(r.bytes.length, r.width * r.height);
      }
    }
  }
  assert.ok(read > 0, 'some mutations still read');
});
