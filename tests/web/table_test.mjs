// Online tables in headless chromium against the repository's relay
// (nats-server started by the relay harness): one browser context per
// device, the host's game in virtual time with a fixed seed, the guests'
// native pictures compared with the host's pixel for pixel.
//   node table_test.mjs SITE CHROMIUM
import assert from 'node:assert/strict';
import test from 'node:test';

import { startRelay } from './relay_harness.mjs';
import { browserTests } from './browser_fixture.mjs';
import { WAIT_MS, tableDevices } from './table_devices.mjs';

const [site, chromiumPath] = process.argv.slice(2);
const NAMES = ['Ann', 'Bob', 'Cat'];
const PHONE = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true };

const web = browserTests(site, chromiumPath);
// The relay takes the pages of the test's site only, as a real one its site's.
const startSiteRelay = (options = {}) => startRelay({ ...options, origins: [new URL(web.server.url).origin] });

const { openHost, openGuest, hostQuiet, nativePicture, samePictures, press, report, hostKeys, setUp, takeSeat,
  playTurns, twoPlayerTable, untilTurnOf } = tableDevices(web);

// ---- the tests -------------------------------------------------------------------

test('three players at three devices play a whole game, each guest seeing the host\'s pixels at every turn box',
  { timeout: 600000 }, async () => {
    const relay = await startSiteRelay();
    try {
      const host = await openHost(relay.urls);
      const guests = [await openGuest(host), await openGuest(host)];
      await setUp(host, NAMES);
      await takeSeat(guests[0], 2);
      await takeSeat(guests[1], 3);
      const seats = (await report(host)).seats;
      assert.deepEqual(seats.map((s) => [s.name, s.kind, s.guest]), [['ANN', 0, 0], ['BOB', 2, 1], ['CAT', 2, 2]]);
      const devices = [host, ...guests];
      // A whole game in one tab: the page must let go of every instance
      // of the module it made for a program, or it runs out of memory.
      const end = await playTurns(host, (seat) => devices[seat - 1], {
        atTurnBox: (state, n) => samePictures(host, guests, `turn box ${n} (seat ${state.turn})`),
      });
      assert.ok([11, 22, 33].includes(end.winnerCode), `a winner, not ${end.winnerCode}`);
      await samePictures(host, guests, 'the congratulations');
      for (const device of devices) assert.deepEqual(device.errors, []);
      const dropped = (await report(host)).dropped;
      assert.deepEqual([dropped.malformed, dropped.unauthentic, dropped.replayed], [0, 0, 0]);
    } finally {
      await relay.stop();
    }
  });

test('a key from a device without the seat is kept from the game, and that device is told to wait', async () => {
  const relay = await startSiteRelay();
  try {
    const { host, guest, devices } = await twoPlayerTable(relay.urls);
    const turnBox = await untilTurnOf(host, devices, 1);
    const picture = await nativePicture(host);
    // Bob's device at Ann's turn, then the host's keyboard at Bob's.
    await guest.page.keyboard.press('Space');
    await guest.page.waitForFunction(() => window.pawnsTable.report().status.flash === 'Wait for your turn');
    await host.page.waitForFunction(() => window.pawnsTable.report().dropped.unseated === 1);
    const after = await hostQuiet(host);
    assert.equal(after.delivered, turnBox.delivered, 'no key reached the game');
    assert.equal((await nativePicture(host)).rgba, picture.rgba, 'the turn box still waits');
    await press(host, host, ' ');
    await untilTurnOf(host, devices, 2);
    const before = (await report(host)).delivered;
    await host.page.keyboard.press('Space');
    await host.page.waitForFunction(() => document.querySelector('#table .table-flash').textContent === 'Wait for your turn');
    assert.equal((await hostQuiet(host)).delivered, before);
    assert.deepEqual([...host.errors, ...guest.errors], []);
  } finally {
    await relay.stop();
  }
});

test('a guest on a phone plays its turns with the touch keys of the host\'s screen', async () => {
  const relay = await startSiteRelay();
  try {
    const { host, guest, devices } = await twoPlayerTable(relay.urls, PHONE);
    for (let turn = 0; turn < 3; ++turn) {
      await untilTurnOf(host, devices, 2);
      await samePictures(host, [guest], `Bob's turn box ${turn}`);
      await guest.page.waitForFunction(() => window.pawnsConsole.screen()?.id === 'turn', null, { timeout: WAIT_MS });
      let state = await tapped(host, guest, ' ');
      for (let letter = 0; state.turn === 2 && state.lineInput; ++letter) {
        await guest.page.waitForFunction(() => window.pawnsConsole.screen()?.line, null, { timeout: WAIT_MS });
        await tapped(host, guest, 'ABCD'[letter % 4]);
        state = await tapped(host, guest, 'Enter');
        while (state.turn === 2 && !state.lineInput && state.program !== 'PAWNS') state = await tapped(host, guest, ' ');
      }
    }
    assert.deepEqual(guest.errors, []);
  } finally {
    await relay.stop();
  }
});

// A touch key tapped on a guest, once the host's screen shows it there.
async function tapped(host, guest, key) {
  const before = (await report(host)).delivered;
  await guest.page.locator(`#touch-buttons button[data-key="${key}"]:not([disabled])`).tap({ timeout: WAIT_MS });
  await host.page.waitForFunction((n) => window.pawnsTable.report().delivered > n, before, { timeout: WAIT_MS });
  const state = await hostQuiet(host);
  await samePictures(host, [guest], `after ${JSON.stringify(key)}`);
  return state;
}

test('a guest that reloads in the middle comes back to its seat and the whole picture', async () => {
  const relay = await startSiteRelay();
  try {
    const { host, guest, devices } = await twoPlayerTable(relay.urls);
    await playTurns(host, (s) => devices[s - 1], { turns: 4 });
    await untilTurnOf(host, devices, 2);
    await guest.page.reload();
    await guest.page.waitForFunction(() => window.pawnsTable && window.pawnsTable.report().frame >= 0, null, { timeout: WAIT_MS });
    assert.equal((await report(guest)).seat, 2, 'the seat remembered');
    await host.page.waitForFunction(() => window.pawnsTable.report().seats[1].kind === 2);
    await samePictures(host, [guest], 'after the reload');
    await playTurns(host, (s) => devices[s - 1], {
      turns: 4,
      atTurnBox: (state, n) => samePictures(host, [guest], `turn box ${n} after the reload`),
    });
    assert.deepEqual(guest.errors, []);
  } finally {
    await relay.stop();
  }
});

test('a host that goes and comes back resumes the kept game on the same link; meanwhile the guests hear it is away', async () => {
  const relay = await startSiteRelay();
  try {
    const { host, guest, devices } = await twoPlayerTable(relay.urls);
    await playTurns(host, (s) => devices[s - 1], { turns: 3 });
    await untilTurnOf(host, devices, 2);
    const address = host.page.url();
    await host.page.goto('about:blank');
    await guest.page.waitForFunction(() => window.pawnsTable.report().status.status === 'The host is away', null, { timeout: WAIT_MS });
    await host.page.goto(address);
    await host.page.waitForFunction(() => window.pawnsTable && window.pawnsTable.report, null, { timeout: WAIT_MS });
    assert.equal(await host.page.evaluate(() => window.pawnsTable.link), host.link, 'the same link');
    // The offer of the kept game takes the host's keys; R resumes the turn.
    await hostQuiet(host);
    await hostKeys(host, ['r']);
    await guest.page.waitForFunction(() => window.pawnsTable.report().status.status === '', null, { timeout: WAIT_MS });
    await host.page.waitForFunction(() => window.pawnsTable.report().seats[1]?.kind === 2, null, { timeout: WAIT_MS });
    assert.equal((await report(guest)).seat, 2);
    await samePictures(host, [guest], 'the resumed turn box');
    await playTurns(host, (s) => devices[s - 1], {
      turns: 4,
      atTurnBox: (state, n) => samePictures(host, [guest], `turn box ${n} after the host came back`),
    });
    assert.deepEqual(guest.errors, []);
  } finally {
    await relay.stop();
  }
});

// A page of the site with the relay's client and no link: it listens to
// the table's subjects and publishes what it likes there.
async function openEavesdropper(urls) {
  const context = await web.browser.newContext();
  const page = await context.newPage();
  await page.goto(web.server.url + 'table/table.css');
  await page.evaluate(async (servers) => {
    const { connectRelay } = await import('/relay.js');
    window.relay = await connectRelay(servers);
    window.heard = [];
  }, urls);
  return page;
}

test('forged, replayed and foreign messages are dropped and counted, and change nothing', async () => {
  const relay = await startSiteRelay();
  try {
    const { host, guest, devices } = await twoPlayerTable(relay.urls);
    const id = new URL(host.link).hash.slice('#table='.length).split('.')[0];
    const listener = await openEavesdropper(relay.urls);
    await listener.evaluate((table) => {
      for (const stream of ['g', 'h']) window.relay.subscribe(`pp.t.${table}.${stream}`, (data, subject) => window.heard.push({ subject, data: Array.from(data) }));
    }, id);
    await untilTurnOf(host, devices, 2);
    await press(host, guest, ' ');
    await hostQuiet(host);
    const before = await report(host);
    const guestBefore = await report(guest);
    const picture = await nativePicture(host);
    await listener.evaluate(async (table) => {
      const send = (stream, bytes) => window.relay.publish(`pp.t.${table}.${stream}`, Uint8Array.from(bytes));
      const key = window.heard.filter((m) => m.subject.endsWith('.g')).pop();
      // Replayed: the guest's last message again, on both streams.
      send('g', key.data);
      send('h', key.data);
      // Forged: that message with one byte changed, and bytes from nowhere.
      const changed = key.data.slice();
      changed[changed.length - 3] ^= 1;
      send('g', changed);
      send('g', Array.from({ length: 100 }, (_, i) => (i * 37) & 255));
      // Foreign: a key sealed with another table's key.
      const { newTable } = await import('/table/link.js');
      const { importTableKey, seal } = await import('/table/seal.js');
      const foreignKey = await importTableKey(newTable(new Uint8Array(16)).key);
      const header = Uint8Array.of(2, ...crypto.getRandomValues(new Uint8Array(8)), 0, 0, 0, 1);
      const inner = Uint8Array.of(12, ...new Uint8Array(24), 0, 0, 0, 0, 1, 1, 65, 0, ...new Uint8Array(64));
      for (const stream of ['g', 'h']) send(stream, Array.from(await seal(foreignKey, header, `pp.t.${table}.${stream}`, inner)));
    }, id);
    await host.page.waitForFunction((b) => {
      const d = window.pawnsTable.report().dropped;
      const total = (x) => x.replayed + x.unauthentic + x.malformed;
      return d.replayed >= b.replayed + 1 && d.unauthentic >= b.unauthentic + 1 && d.malformed >= b.malformed + 1 &&
        total(d) === total(b) + 4;
    }, before.dropped, { timeout: WAIT_MS });
    await guest.page.waitForFunction((b) => window.pawnsTable.report().dropped.unauthentic >= b.unauthentic + 2,
      guestBefore.dropped, { timeout: WAIT_MS });
    const after = await hostQuiet(host);
    assert.equal(after.delivered, before.delivered, 'no key reached the game');
    assert.equal((await nativePicture(host)).rgba, picture.rgba, 'the picture is the same');
    // Nothing the listener heard shows a key or a name in the clear.
    const heard = await listener.evaluate(() => window.heard.map((m) => m.data));
    assert.ok(heard.length > 5);
    for (const data of heard) assert.ok(!Buffer.from(data).includes(Buffer.from('BOB')), 'a name in the clear');
    await playTurns(host, (s) => devices[s - 1], { turns: 2 });
  } finally {
    await relay.stop();
  }
});

test('on a three-node cluster, with the devices on different nodes, a node stopped in the middle loses no key',
  { timeout: 600000 }, async () => {
    const relay = await startSiteRelay({ nodes: 3 });
    try {
      const own = (i) => [relay.urls[i], ...relay.urls.filter((_, j) => j !== i)];
      const host = await openHost(own(0));
      const guests = [await openGuest(host, own(1)), await openGuest(host, own(2))];
      await setUp(host, NAMES);
      await takeSeat(guests[0], 2);
      await takeSeat(guests[1], 3);
      const devices = [host, ...guests];
      await playTurns(host, (s) => devices[s - 1], { turns: 4 });
      await untilTurnOf(host, devices, 2);
      // Bob's key, and at once his node stops: the key comes through all the same.
      const before = (await report(host)).delivered;
      await guests[0].page.keyboard.press('Space');
      await relay.stopNode(1);
      await host.page.waitForFunction((n) => window.pawnsTable.report().delivered > n, before, { timeout: WAIT_MS });
      const end = await playTurns(host, (seat) => devices[seat - 1], {
        turns: 12,
        atTurnBox: (state, n) => samePictures(host, guests, `turn box ${n} after the node stopped`),
      });
      assert.equal(end.ended, false);
      for (const device of devices) assert.deepEqual(device.errors, []);
    } finally {
      await relay.stop();
    }
  });

// A guest with the link seals a hello under the host's session with the
// number 0x7fffffff, once as the host's device and once as its own: were
// either taken, every other guest would drop the host's real messages as
// replayed and freeze on "The host is away".
async function forgeHostHello(attacker, hostSession) {
  await attacker.page.evaluate(async (session) => {
    const { fromBase64url, subjectOf } = await import('/table/link.js');
    const { bytesOfHex, seal } = await import('/table/seal.js');
    const { KIND } = await import('/table/wire.js');
    const { channel } = window.pawnsTable;
    const tableId = fromBase64url(channel.table.id);
    const subject = subjectOf(channel.table, 'h');
    for (const device of [tableId, channel.device.id]) {
      channel.wire.start(tableId, device, bytesOfHex(session));
      const body = channel.wire.body(KIND.hello, { startedMs: Date.now() + 1e6, hostKey: channel.device.publicRaw });
      const prepared = channel.wire.prepare(KIND.hello, 0, new Uint8Array(8), subject, body);
      const header = Uint8Array.of(2, ...bytesOfHex(session), 0x7f, 0xff, 0xff, 0xff);
      const signed = Uint8Array.of(...header, ...prepared.signed.subarray(header.length));
      const inner = Uint8Array.of(...prepared.inner, ...(await channel.device.sign(signed)));
      channel.relay.publish(subject, await seal(channel.key, header, subject, inner));
    }
  }, hostSession);
}

test('a guest that forges the host\'s hello blinds no other guest', async () => {
  const relay = await startSiteRelay();
  try {
    const { host, guest, devices } = await twoPlayerTable(relay.urls);
    const attacker = await openGuest(host);
    await untilTurnOf(host, devices, 2);
    const before = await report(guest);
    await forgeHostHello(attacker, (await report(host)).session);
    await guest.page.waitForFunction((b) => window.pawnsTable.report().dropped.unauthentic >= b + 2,
      before.dropped.unauthentic, { timeout: WAIT_MS });
    await playTurns(host, (s) => devices[s - 1], {
      turns: 4,
      atTurnBox: (state, n) => samePictures(host, [guest], `turn box ${n} after the forged hello`),
    });
    const after = await report(guest);
    assert.equal(after.dropped.replayed, before.dropped.replayed, 'none of the host\'s messages dropped as replayed');
    assert.equal(after.status.status, '');
  } finally {
    await relay.stop();
  }
});

test('a recording of the relay replayed after the guest and the host reloaded changes nothing', async () => {
  const relay = await startSiteRelay();
  try {
    const { host, guest, devices } = await twoPlayerTable(relay.urls);
    const id = new URL(host.link).hash.slice('#table='.length).split('.')[0];
    const listener = await openEavesdropper(relay.urls);
    await listener.evaluate((table) => {
      window.relay.subscribe(`pp.t.${table}.>`, (data, subject) => window.heard.push({ subject, data: Array.from(data) }));
    }, id);
    await playTurns(host, (s) => devices[s - 1], { turns: 2 });
    await untilTurnOf(host, devices, 2);
    await guest.page.reload();
    await guest.page.waitForFunction(() => window.pawnsTable && window.pawnsTable.report().frame >= 0, null, { timeout: WAIT_MS });
    const address = host.page.url();
    await host.page.goto('about:blank');
    await host.page.goto(address);
    await host.page.waitForFunction(() => window.pawnsTable && window.pawnsTable.report, null, { timeout: WAIT_MS });
    await hostQuiet(host);
    await hostKeys(host, ['r']);
    await host.page.waitForFunction(() => window.pawnsTable.report().seats[1]?.kind === 2, null, { timeout: WAIT_MS });
    await samePictures(host, [guest], 'the resumed turn box');
    const before = await report(host);
    const replayed = await listener.evaluate(() => {
      const guestsOwn = window.heard.filter((m) => m.subject.endsWith('.g'));
      for (const m of window.heard) window.relay.publish(m.subject, Uint8Array.from(m.data));
      return guestsOwn.length;
    });
    assert.ok(replayed >= 5, `${replayed} of the guest's messages recorded`);
    await host.page.waitForFunction((b) => {
      const d = window.pawnsTable.report().dropped;
      return d.stale + d.replayed >= b.stale + b.replayed + b.count;
    }, { ...before.dropped, count: replayed }, { timeout: WAIT_MS });
    assert.equal((await report(host)).guests, 1, 'one guest, the real one');
    assert.equal((await hostQuiet(host)).delivered, before.delivered, 'no recorded key reached the game');
    await playTurns(host, (s) => devices[s - 1], {
      turns: 3,
      atTurnBox: (state, n) => samePictures(host, [guest], `turn box ${n} after the replay`),
    });
    assert.deepEqual([...host.errors, ...guest.errors], []);
  } finally {
    await relay.stop();
  }
});

test('a guest the host has not heard for 25 s comes back to its seat and plays its turn', { timeout: 300000 }, async () => {
  const relay = await startSiteRelay();
  try {
    const { host, guest, devices } = await twoPlayerTable(relay.urls);
    await playTurns(host, (s) => devices[s - 1], { turns: 2 });
    await untilTurnOf(host, devices, 2);
    await relay.stopNode(0);
    await new Promise((done) => setTimeout(done, 25000));
    await relay.startNode(0);
    try {
      await host.page.waitForFunction(() => window.pawnsTable.report().seats[1]?.kind === 2, null, { timeout: WAIT_MS });
    } catch (error) {
      throw new Error(`the guest is not back: host ${JSON.stringify(await report(host))}, guest ${JSON.stringify(await report(guest))}`);
    }
    await samePictures(host, [guest], 'back at the turn box');
    await playTurns(host, (s) => devices[s - 1], {
      turns: 4,
      atTurnBox: (state, n) => samePictures(host, [guest], `turn box ${n} after the relay came back`),
    });
    assert.deepEqual([...host.errors, ...guest.errors], []);
  } finally {
    await relay.stop();
  }
});

test('the guests of a host that made a new table in a new tab are told to ask for a new link', { timeout: 300000 }, async () => {
  const relay = await startSiteRelay();
  try {
    const { host, guest } = await twoPlayerTable(relay.urls);
    const newTab = await host.context.newPage();
    await newTab.goto(host.page.url());
    await newTab.waitForFunction(() => window.pawnsTable && window.pawnsTable.link, null, { timeout: WAIT_MS });
    assert.notEqual(await newTab.evaluate(() => window.pawnsTable.link), host.link, 'a new table');
    await host.page.close();
    await guest.page.waitForFunction(() => window.pawnsTable.report().status.status === 'The host is away', null, { timeout: WAIT_MS });
    await guest.page.waitForFunction(
      () => window.pawnsTable.report().status.status === 'The host is gone: ask the host for a new link', null, { timeout: 45000 });
  } finally {
    await relay.stop();
  }
});

test('a guest on a phone is offered no keys in the other players\' turns', async () => {
  const relay = await startSiteRelay();
  try {
    const { host, guest, devices } = await twoPlayerTable(relay.urls, PHONE);
    await untilTurnOf(host, devices, 1);
    await samePictures(host, [guest], "Ann's turn box");
    await guest.page.waitForFunction(() => window.pawnsConsole.screen()?.id === 'turn', null, { timeout: WAIT_MS });
    assert.equal(await guest.page.locator('#touch-buttons button').count(), 0, "keys offered in Ann's turn");
    await press(host, host, ' ');
    await untilTurnOf(host, devices, 2);
    await guest.page.locator('#touch-buttons button[data-key=" "]:not([disabled])').waitFor({ timeout: WAIT_MS });
    assert.deepEqual(guest.errors, []);
  } finally {
    await relay.stop();
  }
});
