// The game's window at a page's table, under a virtual X server over the
// relay's NATS port: a page hosts in headless chromium (virtual time, a fixed
// seed), the window joins with the page's link, takes a seat with F7 and
// plays its turns with keys typed into it, its native picture (Shift+F12)
// the page's at every turn box; and a window hosts with a page among its
// guests.
//   PP_PAWNS=build/bin/pawns node window_table_test.mjs SITE CHROMIUM
import assert from 'node:assert/strict';
import test from 'node:test';

import { browserTests } from './browser_fixture.mjs';
import { startRelay } from './relay_harness.mjs';
import { tableDevices } from './table_devices.mjs';
import { startWindow, startXvfb, windowSettled } from './window_device.mjs';

const [site, chromiumPath] = process.argv.slice(2);
const WAIT_MS = 30000;
const web = browserTests(site, chromiumPath);
const startSiteRelay = () => startRelay({ origins: [new URL(web.server.url).origin] });
const { openDevice, openHost, hostQuiet, nativePicture, press, setUp, playTurns, report, takeSeat } =
  tableDevices(web);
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

// The page guest shows the window host's picture, soon.
async function pageShowsWindow(guest, host, label) {
  const expected = await windowSettled(host);
  let actual = null;
  for (let tries = 0; tries < 50; ++tries) {
    actual = await nativePicture(guest);
    if (`${actual.width}x${actual.height}` === expected.size && actual.rgba === expected.rgba) return expected;
    await sleep(100);
  }
  assert.fail(`${label}: the page's picture (${actual.width}x${actual.height}) is not the window host's (${expected.size})`);
}

test('a window hosts, a page joins with its link, the window\'s picture on the page and the page\'s key in its turn',
  { timeout: 300000 }, async () => {
    const relay = await startSiteRelay();
    const x = await startXvfb();
    let host = null;
    try {
      const site = `${web.server.url}index.html?relay=${encodeURIComponent(relay.urls.join(','))}`;
      host = await startWindow(x, [`--relay=${relay.natsUrls[0]}`, '--host', `--site=${site}`]);
      let link = '';
      for (let tries = 0; !link && tries < 100; ++tries) {
        await sleep(100);
        link = (/^(http\S*#table=\S+)$/m.exec(host.output()) || [])[1] || '';
      }
      assert.ok(link.startsWith(web.server.url + 'index.html?relay='), 'the window printed the page\'s link');
      const guest = await openDevice(link);
      await guest.page.waitForFunction(() => window.pawnsTable.report().frame >= 0, null, { timeout: WAIT_MS });
      for (const key of ['F7', ' ', 's', ' ']) {
        await host.page.keyboard.press(key);
        await sleep(400);
      }
      const menu = await pageShowsWindow(guest, host, 'the board with the menu');
      // The menu is the host's: the page's key is kept from it.
      await guest.page.keyboard.press('p');
      await sleep(1000);
      assert.equal((await host.nativePicture()).rgba, menu.rgba, 'a guest\'s key reached the menu');
      // The computer at seat 1, the page at seat 2.
      for (const key of ['p', '2', 'Enter', 'c', 'p', 'u', 'Enter', 'B', 'o', 'b', 'Enter']) await host.page.keyboard.press(key);
      await takeSeat(guest, 2);
      await pageShowsWindow(guest, host, 'the computer\'s turn');
      // Until Bob's turn box the page's space bar is kept; then it shakes the dice.
      let shaken = false;
      for (let tries = 0; !shaken && tries < 30; ++tries) {
        const before = await host.nativePicture();
        await guest.page.keyboard.press('Space');
        await sleep(1500);
        shaken = (await host.nativePicture()).rgba !== before.rgba;
      }
      assert.ok(shaken, 'the page\'s key at its turn box reached the window\'s game');
      await pageShowsWindow(guest, host, 'after the page\'s key');
      const dropped = (await guest.page.evaluate(() => window.pawnsTable.report())).dropped;
      assert.deepEqual([dropped.malformed, dropped.unauthentic, dropped.replayed], [0, 0, 0]);
    } finally {
      if (host) host.stop();
      x.stop();
      await relay.stop();
    }
  });
