// The game's window at online tables, under a virtual X server over the
// relay's NATS port: a page hosts in headless chromium (virtual time, a fixed
// seed), the window joins with the page's link, takes a seat with F7 and
// plays its turns with keys typed into it, its native picture (Shift+F12)
// the page's at every turn box; and a window hosts a whole game (a fixed
// seed) with a page and a second window as its guests, each playing its own
// seat, both guests' pictures the window's at every turn box.
//   PP_PAWNS=build/bin/pawns node window_table_test.mjs SITE CHROMIUM
import assert from 'node:assert/strict';
import test from 'node:test';

import { browserTests } from './browser_fixture.mjs';
import { startRelay } from './relay_harness.mjs';
import { tableDevices } from './table_devices.mjs';
import { startWindow, startXvfb } from './window_device.mjs';

const [site, chromiumPath] = process.argv.slice(2);
const WAIT_MS = 30000;
const web = browserTests(site, chromiumPath);
const startSiteRelay = () => startRelay({ origins: [new URL(web.server.url).origin] });
const { openDevice, openHost, hostQuiet, nativePicture, setUp, playTurns, report, takeSeat } = tableDevices(web);
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The window shows the page host's last picture, soon.
async function samePicture(host, guest, label) {
  await hostQuiet(host);
  const expected = await nativePicture(host);
  let actual = null;
  for (let tries = 0; tries < 50; ++tries) {
    actual = await guest.nativePicture();
    if (actual.size === `${expected.width}x${expected.height}` && actual.rgba === expected.rgba) return;
    await sleep(100);
  }
  assert.fail(`${label}: the window's picture (${actual.size}) is not the host's (${expected.width}x${expected.height})`);
}

test('a page hosts, the game\'s window plays a seat of a whole game, its picture the host\'s at every turn box',
  { timeout: 900000 }, async () => {
    const relay = await startSiteRelay();
    const x = await startXvfb();
    let guest = null;
    try {
      const host = await openHost(relay.urls);
      guest = await startWindow(x, [`--relay=${relay.natsUrls[0]}`, `--join=${host.link}`]);
      await setUp(host, ['Ann', 'Bob']);
      await samePicture(host, guest, 'the first turn box');
      // Its seat: F7 lists the seats, 2 takes Bob's, Escape closes the list
      // (again if the host had not listed the seats yet).
      let held = false;
      for (let tries = 0; !held && tries < 5; ++tries) {
        for (const key of ['F7', '2', 'Escape']) await guest.page.keyboard.press(key);
        for (let wait = 0; !held && wait < 20; ++wait) {
          await sleep(100);
          const seat = (await report(host)).seats[1];
          held = seat !== undefined && seat.kind === 2;
        }
      }
      assert.ok(held, 'the window holds seat 2');
      let boxes = 0;
      const end = await playTurns(host, (seat) => (seat === 2 ? guest : host), {
        atTurnBox: async (state, n) => {
          await samePicture(host, guest, `turn box ${n} (seat ${state.turn})`);
          boxes += 1;
        },
      });
      assert.ok([11, 22].includes(end.winnerCode), `a winner, not ${end.winnerCode}`);
      assert.ok(boxes > 20, `${boxes} turn boxes`);
      const dropped = (await report(host)).dropped;
      assert.deepEqual([dropped.malformed, dropped.unauthentic, dropped.replayed], [0, 0, 0]);
    } finally {
      if (guest) guest.stop();
      x.stop();
      await relay.stop();
    }
  });

// The window host's game as its page guest has it from the frames: the
// first frame after `after` in which the host waits for a key, and what it
// shows then.
async function hostWaits(guest, after = -1) {
  try {
    const handle = await guest.page.waitForFunction((after) => {
      const frame = window.pawnsTable.report().frame;
      if (frame <= after || !window.pawnsConsole.state().waiting) return null;
      const screen = window.pawnsConsole.screen();
      return screen && { frame, line: screen.line, program: screen.record.program,
        turn: screen.record.currentPlayer, winnerCode: screen.record.winnerCode };
    }, after, { timeout: WAIT_MS, polling: 20 });
    return handle.jsonValue();
  } catch (error) {
    const seen = await guest.page.evaluate(() => [window.pawnsTable.report(), window.pawnsConsole.screen()]);
    throw new Error(`the window host never came to wait after frame ${after}: ${JSON.stringify(seen)}`);
  }
}

// A key on `device` (the host or a guest) that the host's game takes, and
// the host waiting again, as `observer` sees it.
async function pressAndWait(observer, device, key) {
  const { frame } = await hostWaits(observer);
  await device.page.keyboard.press(key);
  return hostWaits(observer, frame);
}

// Both guests show the window host's picture, soon.
async function guestsShowHost(host, pageGuest, windowGuest, label) {
  const expected = await host.nativePicture();
  const same = (picture) => picture && picture.size === expected.size && picture.rgba === expected.rgba;
  let page = null;
  let window = null;
  for (let tries = 0; tries < 50 && !(same(page) && same(window)); ++tries) {
    if (tries > 0) await sleep(100);
    if (!same(page)) {
      const { width, height, rgba } = await nativePicture(pageGuest);
      page = { size: `${width}x${height}`, rgba };
    }
    if (!same(window)) window = await windowGuest.nativePicture();
  }
  assert.ok(same(page), `${label}: the page's picture (${page.size}) is not the window host's (${expected.size})`);
  assert.ok(same(window), `${label}: the window guest's picture (${window.size}) is not the window host's (${expected.size})`);
  return expected;
}

// Keys typed at both guests out of their turns: the host's game has none
// of them.
async function guestsKeysKept(host, pageGuest, windowGuest, key, shown, label) {
  const { frame } = await hostWaits(pageGuest);
  await pageGuest.page.keyboard.press(key);
  await windowGuest.page.keyboard.press(key);
  await pageGuest.page.waitForFunction(() => window.pawnsTable.report().unanswered === 0, null, { timeout: WAIT_MS });
  await sleep(1000);
  assert.equal((await report(pageGuest)).frame, frame, `${label}: a guest's key reached the game`);
  assert.equal((await host.nativePicture()).rgba, shown.rgba, `${label}: a guest's key reached the game`);
}

// Seats: Ann at the window host's keyboard, Bob at the page, Cy at the
// window guest, each typing its own turns; a fixed seed makes it one game.
test('a window hosts a whole game of three, a page and a window each playing a seat, their pictures the host\'s at every turn box',
  { timeout: 900000 }, async () => {
    const relay = await startSiteRelay();
    const x = await startXvfb();
    let host = null;
    let windowGuest = null;
    try {
      const site = `${web.server.url}index.html?relay=${encodeURIComponent(relay.urls.join(','))}`;
      host = await startWindow(x, [`--relay=${relay.natsUrls[0]}`, '--host', `--site=${site}`, '--seed=1']);
      let link = '';
      for (let tries = 0; !link && tries < 100; ++tries) {
        await sleep(100);
        link = (/^(http\S*#table=\S+)$/m.exec(host.output()) || [])[1] || '';
      }
      assert.ok(link.startsWith(web.server.url + 'index.html?relay='), 'the window printed the page\'s link');
      const pageGuest = await openDevice(link);
      windowGuest = await startWindow(x, [`--relay=${relay.natsUrls[0]}`, `--join=${link}`]);
      await hostWaits(pageGuest);
      // F7 hides the link; the sharing screen, the board and its menu.
      await host.page.keyboard.press('F7');
      for (const key of [' ', 's', ' ']) await pressAndWait(pageGuest, host, key);
      const menu = await guestsShowHost(host, pageGuest, windowGuest, 'the board with the menu');
      // The menu is the host's.
      await guestsKeysKept(host, pageGuest, windowGuest, 'p', menu, 'the menu');
      // The sound off, so that a shake takes no time; then the players.
      for (const key of ['s', ' ', 'p', '3', 'Enter', ...'Ann', 'Enter', ...'Bob', 'Enter', ...'Cy', 'Enter'])
        await pressAndWait(pageGuest, host, key);
      await takeSeat(pageGuest, 2);
      // F7 lists the seats at the window guest, 3 takes Cy's, Escape closes
      // the list (again if the seats had not come yet).
      const seatOfWindow = () => pageGuest.page.evaluate(() => document.querySelector('#table li[data-seat="3"]').textContent);
      let held = false;
      for (let tries = 0; !held && tries < 5; ++tries) {
        for (const key of ['F7', '3', 'Escape']) await windowGuest.page.keyboard.press(key);
        for (let wait = 0; !held && wait < 20; ++wait) {
          await sleep(100);
          held = / guest \d/.test(await seatOfWindow());
        }
      }
      assert.ok(held, 'the window guest holds seat 3');
      let state = await hostWaits(pageGuest);
      assert.equal(state.turn, 1, 'Ann begins');
      // Ann's turn box: the guests' space bars are kept from it.
      const first = await guestsShowHost(host, pageGuest, windowGuest, 'the first turn box');
      await guestsKeysKept(host, pageGuest, windowGuest, ' ', first, 'Ann\'s turn box');
      const devices = [host, pageGuest, windowGuest];
      let boxes = 0;
      let letter = 0;
      while (state.winnerCode === 0) {
        const device = devices[state.turn - 1];
        if (!state.line) {
          // A turn box or the notice of no move: the space bar.
          if (state.program === 'PAWNS') {
            await guestsShowHost(host, pageGuest, windowGuest, `turn box ${boxes} (seat ${state.turn})`);
            boxes += 1;
            letter = 0;
          }
          state = await pressAndWait(pageGuest, device, ' ');
          continue;
        }
        // The piece prompt, or a move program's refusal: the next letter.
        await pressAndWait(pageGuest, device, 'ABCD'[letter++ % 4]);
        state = await pressAndWait(pageGuest, device, 'Enter');
      }
      assert.ok([11, 22, 33].includes(state.winnerCode), `a winner, not ${state.winnerCode}`);
      assert.ok(boxes > 30 && boxes < 300, `${boxes} turn boxes`);
      await guestsShowHost(host, pageGuest, windowGuest, 'the congratulations');
      const dropped = (await report(pageGuest)).dropped;
      assert.deepEqual([dropped.malformed, dropped.unauthentic, dropped.replayed], [0, 0, 0]);
      assert.deepEqual(pageGuest.errors, []);
      // Each window says on leaving what its table refused: nothing.
      for (const window of [windowGuest, host]) {
        assert.equal(await window.end(), 0);
        assert.doesNotMatch(window.errors(), /failed the table's checks/);
      }
    } finally {
      if (windowGuest) windowGuest.stop();
      if (host) host.stop();
      x.stop();
      await relay.stop();
    }
  });
