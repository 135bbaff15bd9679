// The devices of an online table in browser contexts, and the steps of a
// game played at it: one browser context per device, the host's game in
// virtual time with a fixed seed, each key pressed on the device whose seat
// it is and waited for until the host's game has it, the guests' native
// pictures compared with the host's. `web.browser` opens the contexts (the
// playwright's chromium, or firefox.mjs's), `web.server.url` is the site.
//   const { openHost, openGuest, setUp, playTurns, ... } = tableDevices(web);
import assert from 'node:assert/strict';

export const WAIT_MS = 30000;

export function tableDevices(web) {
  async function openDevice(address, options = { viewport: { width: 900, height: 900 } }) {
    const context = await web.browser.newContext(options);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(address);
    await page.waitForFunction(() => window.pawnsTable && window.pawnsTable.report, null, { timeout: WAIT_MS });
    return { page, context, errors };
  }

  function report(device) {
    return device.page.evaluate(() => window.pawnsTable.report());
  }

  function relayParameter(urls) {
    return 'relay=' + encodeURIComponent(urls.join(','));
  }

  // Without `urls` the page finds the relay through the site's relay.json.
  async function openHost(urls = null) {
    const relay = urls ? '&' + relayParameter(urls) : '';
    const host = await openDevice(`${web.server.url}index.html?seed=1&time=virtual${relay}#host`);
    host.link = await host.page.evaluate(() => window.pawnsTable.link);
    return host;
  }

  // A guest opens the host's link; `urls` puts it on other relay nodes,
  // `origin` at another address of the site.
  async function openGuest(host, urls = null, options = undefined, origin = null) {
    let link = host.link;
    if (urls || origin) {
      const url = new URL(link);
      if (urls) url.search = '?' + relayParameter(urls);
      link = origin ? new URL(url.pathname + url.search + url.hash, origin).href : url.href;
    }
    const guest = await openDevice(link, options);
    await guest.page.waitForFunction(() => window.pawnsTable.report().frame >= 0, null, { timeout: WAIT_MS });
    return guest;
  }

  // The host's game waits for a key and every change is sent.
  async function hostQuiet(host) {
    try {
      const handle = await host.page.waitForFunction(() => {
        const state = window.pawnsConsole.state();
        const table = window.pawnsTable.report();
        return state.ready && (state.waiting || state.ended) && !table.framePending && !table.keysPending
          ? { ...table, ended: state.ended } : null;
      }, null, { timeout: WAIT_MS, polling: 10 });
      return handle.jsonValue();
    } catch (error) {
      const seen = await host.page.evaluate(() => [window.pawnsConsole.state(), window.pawnsTable.report()]);
      throw new Error(`the host never came to wait: ${JSON.stringify(seen)} (errors: ${host.errors.join('; ')})`);
    }
  }

  function nativePicture(device) {
    return device.page.evaluate(() => window.pawnsConsole.nativePicture());
  }

  // Every guest has the host's last frame and shows the host's pixels.
  async function samePictures(host, guests, label) {
    const { frame } = await hostQuiet(host);
    const expected = await nativePicture(host);
    for (const [n, guest] of guests.entries()) {
      await guest.page.waitForFunction((f) => window.pawnsTable.report().frame >= f, frame, { timeout: WAIT_MS });
      const actual = await nativePicture(guest);
      assert.equal(`${actual.width}x${actual.height}`, `${expected.width}x${expected.height}`, `${label}: guest ${n + 1}'s size`);
      assert.ok(actual.rgba === expected.rgba, `${label}: guest ${n + 1}'s picture differs from the host's`);
    }
  }

  // A key pressed on `device` that the host's game takes.
  async function press(host, device, key) {
    const before = (await report(host)).delivered;
    await device.page.keyboard.press(key);
    try {
      await host.page.waitForFunction((n) => window.pawnsTable.report().delivered > n, before, { timeout: WAIT_MS });
    } catch (error) {
      const seen = await host.page.evaluate(() => window.pawnsTable.report());
      throw new Error(`the key ${JSON.stringify(key)} never reached the game: ${JSON.stringify(seen)}`);
    }
    return hostQuiet(host);
  }

  // Host-only screens: keys go straight to the game as without a table.
  async function hostKeys(host, keys) {
    for (const key of keys) {
      await host.page.keyboard.press(key);
      await hostQuiet(host);
    }
  }

  // From the title to the first turn box of a game of `names`.
  async function setUp(host, names) {
    await hostQuiet(host);
    await hostKeys(host, ['ArrowUp', 's', 'Space', 'p', String(names.length), 'Enter']);
    for (const name of names) await hostKeys(host, [...name, 'Enter']);
    return hostQuiet(host);
  }

  async function takeSeat(guest, seat) {
    await guest.page.waitForSelector(`#table li[data-seat="${seat}"] button`, { timeout: WAIT_MS });
    await guest.page.click(`#table li[data-seat="${seat}"] button`);
    await guest.page.waitForFunction((s) => window.pawnsTable.report().seat === s, seat, { timeout: WAIT_MS });
  }

  // Plays turns until the game is won or `turns` turn boxes have passed,
  // each key from the device of the seat whose turn it is; `atTurnBox(state,
  // n)` runs at each turn box.
  async function playTurns(host, deviceOfSeat, { turns = Infinity, atTurnBox = async () => {} } = {}) {
    let state = await hostQuiet(host);
    let boxes = 0;
    let letter = 0;
    while (state.winnerCode === 0 && !state.ended) {
      const device = deviceOfSeat(state.turn);
      if (!state.lineInput) {
        // A turn box or the notice of no move: the space bar.
        if (state.program === 'PAWNS') {
          if (boxes >= turns) return state;
          await atTurnBox(state, boxes++);
          letter = 0;
        }
        state = await press(host, device, ' ');
        continue;
      }
      // The piece prompt, or a move program's refusal: the next letter.
      await press(host, device, 'ABCD'[letter++ % 4]);
      state = await press(host, device, 'Enter');
    }
    return state;
  }

  // A table of two people, Ann at the host's keyboard and Bob at a guest's.
  async function twoPlayerTable(urls, guestOptions = undefined) {
    const host = await openHost(urls);
    const guest = await openGuest(host, null, guestOptions);
    await setUp(host, ['Ann', 'Bob']);
    await takeSeat(guest, 2);
    return { host, guest, devices: [host, guest] };
  }

  async function untilTurnOf(host, devices, seat) {
    await playTurns(host, (s) => devices[s - 1], { turns: 1 });
    let state = await hostQuiet(host);
    while (state.turn !== seat || state.program !== 'PAWNS' || state.lineInput) {
      const device = devices[state.turn - 1];
      state = state.lineInput ? (await press(host, device, 'A'), await press(host, device, 'Enter')) : await press(host, device, ' ');
    }
    return state;
  }

  return { openDevice, report, openHost, openGuest, hostQuiet, nativePicture, samePictures, press, hostKeys,
    setUp, takeSeat, playTurns, twoPlayerTable, untilTurnOf };
}
