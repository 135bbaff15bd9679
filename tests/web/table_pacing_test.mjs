// How a table paces the screen in node, on a clock the test moves: a
// guest's playout (frames at the host's spacing, a key's answer never
// queued behind an animation, tones kept in order).
//   node table_pacing_test.mjs
import assert from 'node:assert/strict';
import test from 'node:test';

import { Playout } from '../../src/web/table/playout.js';

const MS = 1000;

// A clock and its timers, moved by hand.
function testClock() {
  const timers = new Map();
  let next = 1;
  const clock = {
    now: 0,
    nowUs: () => clock.now,
    setTimer: (run, ms) => { timers.set(next, { run, at: clock.now + ms * MS }); return next++; },
    clearTimer: (id) => timers.delete(id),
    advance(us) {
      const until = clock.now + us;
      for (;;) {
        const due = [...timers].filter(([, t]) => t.at <= until).sort((a, b) => a[1].at - b[1].at)[0];
        if (!due) break;
        timers.delete(due[0]);
        clock.now = Math.max(clock.now, due[1].at);
        due[1].run();
      }
      clock.now = until;
    },
  };
  return clock;
}

const frame = (number, hostMs, bytes = 8) => ({
  number, hostNowUs: hostMs * MS, rectangles: [{ bytes: new Uint8Array(bytes) }], tones: [], state: null,
});

function playout() {
  const clock = testClock();
  const shown = [];
  const p = new Playout((f) => shown.push({ number: f.number, atMs: clock.now / MS }), clock);
  return { clock, shown, p };
}

test('frames sent together show at the spacing they had on the host', () => {
  const { clock, shown, p } = playout();
  clock.now = 5000 * MS;
  // An animation held on the host for a second: frames at host 100, 160, 400 ms.
  p.add([frame(1, 100), frame(2, 160), frame(3, 400)], false, clock.now);
  assert.deepEqual(shown, [{ number: 1, atMs: 5000 }]);
  clock.advance(1000 * MS);
  assert.deepEqual(shown.map((s) => [s.number, s.atMs]), [[1, 5000], [2, 5060], [3, 5300]]);
});

test('a batch that comes while one plays follows it; a key\'s answer shows at once', () => {
  const { clock, shown, p } = playout();
  clock.now = 1000 * MS;
  p.add([frame(1, 0), frame(2, 500)], false, clock.now);
  // The next batch is already late: it keeps the order, after frame 2.
  clock.advance(100 * MS);
  p.add([frame(3, 600), frame(4, 900)], false, clock.now);
  clock.advance(400 * MS);
  assert.deepEqual(shown.map((s) => s.number), [1, 2]);
  // The answer to a key: all that waits shows now, then the answer.
  p.add([frame(5, 1450)], true, clock.now);
  assert.deepEqual(shown.map((s) => [s.number, s.atMs]), [[1, 1000], [2, 1500], [3, 1500], [4, 1500], [5, 1500]]);
});

test('after a quiet while the clock starts again, unless a tone still sounds', () => {
  const { clock, shown, p } = playout();
  p.add([frame(1, 0)], false, clock.now);
  // Held back by a second on the host: now late by 1.2 s; idle, so at once.
  clock.advance(3000 * MS);
  p.add([frame(2, 1800)], false, clock.now);
  assert.equal(shown.at(-1).atMs, 3000);
  // A tone to 5 s: a fresher frame (late by 1.15 s) keeps the 1.2 s shift.
  p.sounds(5000 * MS);
  clock.advance(100 * MS);
  p.add([frame(3, 1950)], false, clock.now);
  assert.equal(shown.length, 2, 'frame 3 waits behind the sounding tone');
  clock.advance(100 * MS);
  assert.deepEqual(shown.at(-1), { number: 3, atMs: 3150 });
  // Once it is quiet, a fresh frame shows when it comes.
  clock.advance(2000 * MS);
  p.add([frame(4, 4000)], false, clock.now);
  assert.deepEqual(shown.at(-1), { number: 4, atMs: 5200 });
});
