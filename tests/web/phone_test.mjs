// The page as a phone, a screen reader and a browser that lacks things meet
// it, in headless chromium: a whole game played with taps only in portrait
// and landscape, the service worker starting the page with the network cut
// and taking a new version, the help, the live region, the keyboard's
// focus, and the faults of a browser without sound, a full storage, a
// stored SPEED.DAT that is no Latin-1 text and a second tab.
//   node phone_test.mjs SITE GAME_EXPECTED LATIN_EXPECTED CHROMIUM
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';
import zlib from 'node:zlib';

import { browserTests, settled } from './browser_fixture.mjs';

const [site, gameFolder, latinFolder, chromiumPath] = process.argv.slice(2);
const SEED = 1;
const STORE_SPEED = 'pawns-parade/SPEED.DAT';
const STORE_GAME = 'pawns-parade/game.snapshot';
const STORE_SOUND = 'pawns-parade/sound';
const SEAL = path.resolve('src/web/seal_site.mjs');
const WORKER_TEMPLATE = path.resolve('src/web/page/service_worker.js');
// The last a small phone held sideways.
const PHONES = [{ width: 390, height: 844 }, { width: 844, height: 390 }, { width: 568, height: 320 }];
const THUMB_PX = 44;

function expectedSteps(folder) {
  return JSON.parse(fs.readFileSync(path.join(folder, 'steps.json'), 'utf8'));
}

const web = browserTests(site, chromiumPath);

function address(base = web.server.url) {
  return `${base}index.html?seed=${SEED}&time=virtual`;
}

// The screen the page says is showing, once the program waits on it.
async function screenShown(page) {
  await settled(page);
  return page.evaluate(() => window.pawnsConsole.screen());
}

async function openPage(context, url = address()) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(url);
  await settled(page);
  return { page, errors };
}

// Whatever the page queued for the next tasks has run by then.
function frames(page, count) {
  return page.evaluate((n) => new Promise((resolve) => {
    const next = () => (n-- > 0 ? requestAnimationFrame(next) : resolve());
    next();
  }), count);
}

async function picture(page) {
  const actual = await page.evaluate(() => window.pawnsConsole.nativePicture());
  return Buffer.from(actual.rgba, 'base64');
}

function expectedPicture(folder, step) {
  return fs.readFileSync(path.join(folder, step.picture));
}

// ---- a whole game by touch ----------------------------------------------

const rect = (box) => ({ left: box.x, top: box.y, right: box.x + box.width, bottom: box.y + box.height });
const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

async function tapKey(page, key) {
  const button = page.locator(`#touch-buttons button[data-key="${key}"]:not([disabled])`);
  await button.tap();
}

// The picture keeps 4:3 and fills the width (portrait) or the height
// (landscape); every key is thumb-sized, on the screen and off the picture.
async function checkLayout(page, { width, height }, label) {
  const canvas = rect(await page.locator('#picture').boundingBox());
  const [w, h] = [canvas.right - canvas.left, canvas.bottom - canvas.top];
  assert.ok(Math.abs(w / h - 4 / 3) < 0.01, `${label}: the picture is ${w}x${h}`);
  if (width < height) assert.ok(Math.abs(w - width) < 1, `${label}: the picture is ${w} wide`);
  else assert.ok(Math.abs(h - height) < 1, `${label}: the picture is ${h} high`);
  const keys = await page.locator('#touch-buttons button, #name-field:visible').all();
  assert.ok(keys.length > 0, `${label}: no keys`);
  for (const key of keys) {
    const box = rect(await key.boundingBox());
    assert.ok(!overlaps(box, canvas), `${label}: a key lies over the picture`);
    assert.ok(box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height, `${label}: a key is off the screen`);
    assert.ok(box.bottom - box.top >= THUMB_PX, `${label}: a key ${box.bottom - box.top} px high`);
  }
  await checkThumbSized(page, '#controls button:visible', label);
}

// Each button a thumb can hit, though it may need scrolling to.
async function checkThumbSized(page, selector, label) {
  for (const button of await page.locator(selector).all()) {
    const { width, height } = await button.boundingBox();
    assert.ok(width >= THUMB_PX && height >= THUMB_PX, `${label}: ${selector} ${width}x${height}`);
  }
}

// What each screen says, from the texts the programs print.
const SCREEN_SAYS = {
  title: 'DAR IVAV PRESENTS PC (SPACE BAR)', 'title-start': 'PAWNS-PARADE VERSION EGA 1.0',
  sharing: 'A COPY OF PAWNS - PARADE', information: '(HIT SPACE BAR)', menu: 'P = PLAY GAME D = SET DICE S = SET SOUND ESC = QUIT GAME',
  speed: 'TO SET THE SPEED OF SHAKEN DICE A - FASTEST G - SLOWEST ENTER A-G:', sound: 'TO TOGGLE YOUR SOUND TO',
  count: 'HOW MANY PLAYERS WILL BE PLAYING? PLEASE ENTER 2-4 NOW:', name: 'PLEASE ENTER THE',
  turn: 'READY TO PLAY PRESS SPACE BAR TO SHAKE DICE', piece: 'A - D or P',
  refusal: 'YOU CAN NOT MOVE TO THAT SQUARE', 'piece-again': 'ENTER A-D:', won: 'CONGRATULATIONS', end: 'THE END',
  'no-move': 'YOU CAN NOT MAKE A MOVE',
};

async function shownKeys(page) {
  return page.locator('#touch-buttons button').evaluateAll((buttons) => buttons.map((b) => b.dataset.key));
}

// Plays from the title to the end screen with taps only: the speed and
// the sound set, one person against the computer, the person's name typed
// on the device's own keyboard and corrected, each piece letter tried in
// turn until one may move.
async function playByTouch(page, phone, label) {
  const seen = new Set();
  const names = ['Ann', 'CPUx'];
  let menuVisits = 0;
  let tried = 0;
  for (let taps = 0; taps < 2000; ++taps) {
    const screen = await screenShown(page);
    const state = await page.evaluate(() => window.pawnsConsole.state());
    if (state.ended) return seen;
    assert.ok(screen && screen.id, `${label}: a screen the page does not know:\n${screen && screen.text}`);
    if (screen.record.currentPlayer === 2 && ['turn', 'piece', 'piece-again'].includes(screen.id)) {
      // The computer's turn: nothing to tap but ESC at its turn box.
      await page.waitForTimeout(5);
      continue;
    }
    if (!seen.has(screen.id)) {
      seen.add(screen.id);
      assert.deepEqual(await shownKeys(page), screen.keys, `${label}: the keys of ${screen.id}`);
      await checkLayout(page, phone, `${label} ${screen.id}`);
    }
    switch (screen.id) {
      case 'title-start': await tapKey(page, 'S'); break;
      case 'menu':
        await tapKey(page, ['D', 'S', 'P', 'Escape'][Math.min(menuVisits++, 3)]);
        break;
      case 'speed': await tapKey(page, 'A'); break;
      case 'count': await tapKey(page, '2'); break;
      case 'name': {
        const name = names.shift();
        const field = page.locator('#name-field');
        await field.tap();
        await page.keyboard.insertText(name);
        if (name.endsWith('x')) await page.keyboard.press('Backspace');
        await tapKey(page, 'Enter');
        break;
      }
      case 'turn': tried = 0; await tapKey(page, ' '); break;
      case 'piece': case 'piece-again':
        await tapKey(page, 'ABCD'[tried++ % 4]);
        await tapKey(page, 'Enter');
        break;
      default: await tapKey(page, ' ');
    }
  }
  assert.fail(`${label}: the game did not end`);
}

for (const phone of PHONES) {
  test(`a whole game by touch at ${phone.width}x${phone.height}, the live region saying each turn`, async () => {
    const context = await web.browser.newContext({ viewport: phone, hasTouch: true, isMobile: true });
    // All the live region said, though it keeps only its last lines.
    await context.addInitScript(() => {
      window.saidAloud = [];
      addEventListener('DOMContentLoaded', () => {
        new MutationObserver((changes) => changes.forEach((change) => change.addedNodes
          .forEach((node) => window.saidAloud.push(node.textContent))))
          .observe(document.getElementById('announcer'), { childList: true });
      });
    });
    const { page, errors } = await openPage(context);
    assert.equal(await page.evaluate(() => document.documentElement.classList.contains('touch')), true);
    const seen = await playByTouch(page, phone, `${phone.width}x${phone.height}`);
    for (const id of ['title', 'title-start', 'sharing', 'menu', 'speed', 'sound', 'count', 'name', 'turn', 'piece', 'won', 'end'])
      assert.ok(seen.has(id), `the game went through ${id}`);
    const said = (await page.evaluate(() => window.saidAloud)).join('\n');
    for (const id of seen) assert.ok(said.includes(SCREEN_SAYS[id]), `${id} is said: ${SCREEN_SAYS[id]}`);
    // A refused piece says why, and the end is said.
    if (seen.has('refusal')) assert.match(said, /ANN can not move piece [A-D]: /);
    assert.match(said, /The game has ended\./);
    const end = await settled(page);
    assert.equal(end.notice, 'The game has ended.');
    await checkThumbSized(page, '#play-again', 'the end');
    await page.locator('#help-button').tap();
    await checkThumbSized(page, '#help-close', 'the help');
    await page.locator('#help-close').tap();
    const record = (await page.evaluate(() => window.pawnsConsole.screen())).record;
    assert.deepEqual(record.playerName.slice(0, 2), ['Ann', 'CPU']);
    // The speed chosen by a tap is kept, as from the keyboard.
    assert.equal(await page.evaluate((k) => localStorage.getItem(k), STORE_SPEED), '100,150\r\n');

    const all = (await page.evaluate(() => window.saidAloud)).join('\n');
    for (const words of [/PAWNS-PARADE/, /ANN's turn\./, /CPU's turn\./, /ANN throws \d+\./, /CPU moves piece [A-D]/,
      /ANN moves piece [A-D] \d+ squares to ring square \d+\./, /piece [A-D] is home, 4 of 4\./, /(ANN|CPU) wins the game\./,
      /CONGRATULATIONS/, /THE END/])
      assert.match(all, words);
    assert.equal(await page.locator('#announcer').getAttribute('aria-live'), 'polite');
    assert.deepEqual(errors, []);
    await context.close();
  });
}

// The screens up to the first name, in taps.
const TO_THE_NAMES = [' ', 'S', ' ', 'P', '2'];

test('a second tap on Shake while the dice roll is no key for the piece prompt; a name takes what the game does', async () => {
  const context = await web.browser.newContext({ viewport: PHONES[0], hasTouch: true, isMobile: true });
  // In real time the dice roll a while after the first tap.
  const { page, errors } = await openPage(context, `${web.server.url}index.html?seed=${SEED}`);
  for (const key of TO_THE_NAMES) {
    await screenShown(page);
    await tapKey(page, key);
  }
  // No more letters than a name may have; none that the game cannot show.
  const field = page.locator('#name-field');
  for (const [typed, kept] of [['Annabellina', 'Annabelli'], ['B\u05e9', 'B']]) {
    assert.equal((await screenShown(page)).id, 'name');
    await field.tap();
    await page.keyboard.insertText(typed);
    assert.equal(await field.inputValue(), kept);
    await tapKey(page, 'Enter');
  }
  assert.equal((await screenShown(page)).id, 'turn');
  assert.deepEqual((await page.evaluate(() => window.pawnsConsole.screen())).record.playerName.slice(0, 2),
    ['Annabelli', 'B']);

  const shake = await page.locator('#touch-buttons button[data-key=" "]').boundingBox();
  const [x, y] = [shake.x + shake.width / 2, shake.y + shake.height / 2];
  await page.touchscreen.tap(x, y);
  await page.waitForTimeout(40);
  await page.touchscreen.tap(x, y);
  assert.equal((await screenShown(page)).id, 'piece');
  await tapKey(page, 'P');
  await tapKey(page, 'Enter');
  const next = await screenShown(page);
  assert.deepEqual([next.id, next.record.currentPlayer], ['turn', 2], 'the pass was taken');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a desktop with a mouse and a keyboard sees no touch keys, the picture as before', async () => {
  const context = await web.browser.newContext({ viewport: { width: 1000, height: 800 } });
  const { page, errors } = await openPage(context);
  const layout = await page.evaluate(() => ({
    touch: document.documentElement.classList.contains('touch'),
    keys: document.getElementById('touch-keys').hidden,
    canvas: document.getElementById('picture').clientHeight + document.getElementById('controls').offsetHeight,
  }));
  assert.deepEqual(layout, { touch: false, keys: true, canvas: 800 });
  assert.deepEqual(errors, []);
  await context.close();
});

// ---- the board by keyboard and mouse, as a screen reader follows it ------

// Where the native pixel (`x`, `y`) shows on the page: the picture is
// letterboxed at 4:3 in the canvas.
async function clientPoint(page, x, y) {
  const box = await page.locator('#picture').boundingBox();
  const scale = Math.min(box.width / 4, box.height / 3);
  const [w, h] = [4 * scale, 3 * scale];
  const native = await page.evaluate(() => window.pawnsConsole.nativePicture());
  return {
    x: box.x + (box.width - w) / 2 + ((x + 0.5) * w) / native.width,
    y: box.y + (box.height - h) / 2 + ((y + 0.5) * h) / native.height,
  };
}

async function clickNative(page, x, y) {
  const at = await clientPoint(page, x, y);
  await page.mouse.click(at.x, at.y);
  return screenShown(page);
}

// Ann's start spots and the dice box (src/shared/board_geometry.h), as the
// board shows them.
const ANN_START_A = [574, 133];
const DICE = [416, 99];

test('F3 says the board; a click on the dice shakes them, on a piece of the player to move chooses it; the end is said, "Play again" focused', async () => {
  const context = await web.browser.newContext({ viewport: { width: 1000, height: 800 } });
  const { page, errors } = await openPage(context);
  const lastSaid = () => page.evaluate(() => document.getElementById('announcer').lastElementChild?.textContent || '');
  for (const key of ['Space', 's', 'Space', 'p', '2', 'Enter', 'A', 'n', 'n', 'Enter', 'B', 'o', 'b', 'Enter']) {
    await page.keyboard.press(key);
    await settled(page);
  }
  let screen = await screenShown(page);
  assert.equal(screen.id, 'turn');
  await page.keyboard.press('F3');
  assert.equal(await lastSaid(), 'ANN: piece A at the start, piece B at the start, piece C at the start, piece D at the start. '
    + 'BOB: piece A at the start, piece B at the start, piece C at the start, piece D at the start.');
  assert.equal((await screenShown(page)).id, 'turn', 'F3 reaches no game');

  // Off the dice, and on a piece at the turn box: nothing.
  for (const [x, y] of [[10, 10], ANN_START_A]) assert.equal((await clickNative(page, x, y)).id, 'turn', `${x},${y}`);
  screen = await clickNative(page, ...DICE);
  assert.equal(screen.id, 'piece', 'a click on the dice shakes them');
  const dice = screen.record.diceValue;
  await page.keyboard.press('F3');
  assert.match(await lastSaid(), new RegExp(`^ANN: .* With ${dice}: Piece A goes to .*\\. Piece B goes to .*\\.`));
  assert.equal((await clickNative(page, ...DICE)).id, 'piece', 'the dice at a piece choice: nothing');
  screen = await clickNative(page, ...ANN_START_A);
  assert.equal(screen.id, 'turn');
  assert.notEqual(screen.record.piecePosition[0], 0, 'a click on piece A moved it');
  assert.equal(screen.record.currentPlayer, 2);

  await page.keyboard.press('Escape');
  await settled(page);
  await page.keyboard.press('Space');
  const end = await settled(page);
  assert.equal(end.notice, 'The game has ended.');
  assert.equal(await lastSaid(), 'The game has ended.');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'play-again');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a touch key leaves the focus where a screen reader put it', async () => {
  const context = await web.browser.newContext({ viewport: PHONES[0], hasTouch: true, isMobile: true });
  const { page, errors } = await openPage(context);
  for (const key of [' ', 'S', ' ']) {
    // A screen reader moves the focus to the key and presses it.
    await page.locator(`#touch-buttons button[data-key="${key}"]:not([disabled])`).focus();
    await page.keyboard.press('Enter');
    await settled(page);
    assert.equal(await page.evaluate(() => document.activeElement.closest('#touch-keys') !== null), true, key);
  }
  assert.equal((await screenShown(page)).id, 'menu');
  assert.deepEqual(errors, []);
  await context.close();
});

// ---- offline and installable --------------------------------------------

function copySite(to) {
  fs.cpSync(path.resolve(site), to, { recursive: true });
}

// Asks `check` until it says true (an evaluation across a reload fails and
// is asked again).
async function until(check, timeoutMs = 30000) {
  for (const end = Date.now() + timeoutMs; Date.now() < end;) {
    if (await check()) return;
    await new Promise((done) => setTimeout(done, 100));
  }
  assert.fail('timed out: ' + check);
}

async function workerReady(page) {
  return page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((done) => navigator.serviceWorker.addEventListener('controllerchange', done, { once: true }));
    return caches.keys();
  });
}

test('after one visit the page starts with the network cut, and takes a new version whole', async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'pawns-site-'));
  copySite(folder);
  let own = await web.serve(folder);
  const port = new URL(own.url).port;
  const context = await web.browser.newContext({ viewport: { width: 1000, height: 800 } });
  const { page, errors } = await openPage(context, address(own.url));
  const [version] = await workerReady(page);
  assert.match(version, /^pawns-parade-[0-9a-f]{16}$/);
  const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
  assert.equal(manifest.name, 'PAWNS-PARADE');
  assert.deepEqual(manifest.icons.map((icon) => icon.sizes), ['192x192', '512x512', 'any']);

  // The network cut: the server gone and the browser offline.
  await own.close();
  await context.setOffline(true);
  await page.reload();
  const title = await settled(page);
  assert.ok(title.waiting);
  await page.evaluate(() => window.pawnsConsole.holdBlinkVisible(true));
  assert.ok((await picture(page)).equals(expectedPicture(gameFolder, expectedSteps(gameFolder).steps[0])),
    'the title, offline');

  // A new version on the site: the next start after the worker has all of
  // it runs it, from one cache only.
  fs.appendFileSync(path.join(folder, 'console.css'), '\n/* the next version */\n');
  execFileSync(process.execPath, [SEAL, folder, WORKER_TEMPLATE]);
  await context.setOffline(false);
  own = await web.serve(folder, { port: Number(port) });
  await page.reload();
  await settled(page);
  await until(() => page.evaluate(async () => Boolean((await navigator.serviceWorker.getRegistration()).waiting)));
  // A take-over slower than the page waits for is taken at a later start:
  // start the page again until it is.
  const newVersionRuns = () => page.evaluate(async (old) => {
    const keys = await caches.keys();
    return keys.length === 1 && keys[0] !== old && Boolean(window.pawnsConsole) && window.pawnsConsole.state().ready;
  }, version).catch(() => false);
  for (let start = 1; ; start++) {
    await page.reload();
    try {
      await until(newVersionRuns, 10000);
      break;
    } catch (error) {
      if (start === 5) throw error;
    }
  }
  await settled(page);
  const [next] = await page.evaluate(() => caches.keys());
  assert.notEqual(next, version);
  assert.match(await page.evaluate(async () => (await fetch('console.css')).text()), /the next version/);
  assert.deepEqual(errors, []);
  await context.close();
  await own.close();
  fs.rmSync(folder, { recursive: true, force: true });
});

function get(file, encodings) {
  const { hostname, port } = new URL(web.server.url);
  return new Promise((done, fail) => {
    http.get({ hostname, port, path: '/' + file, headers: encodings ? { 'accept-encoding': encodings } : {} }, (response) => {
      const parts = [];
      response.on('data', (part) => parts.push(part));
      response.on('end', () => done({ status: response.statusCode, headers: response.headers, body: Buffer.concat(parts) }));
    }).on('error', fail);
  });
}

// A new version on the site, marked in the page's scripts and the table's.
function nextVersion(folder) {
  fs.appendFileSync(path.join(folder, 'console.js'), "\nglobalThis.pawnsPageBuild = 'next';\n");
  fs.appendFileSync(path.join(folder, 'table/table.js'), "\nglobalThis.pawnsTableBuild = 'next';\n");
  execFileSync(process.execPath, [SEAL, folder, WORKER_TEMPLATE]);
}

test('a tab that a new version overtook plays online with the table of its own version', async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'pawns-site-'));
  copySite(folder);
  const own = await web.serve(folder);
  const context = await web.browser.newContext({ viewport: { width: 1000, height: 800 } });
  const { page: old } = await openPage(context, address(own.url));
  const [version] = await workerReady(old);
  // The first visit fetched nothing of the table.
  assert.ok(!own.sent.requests.some((r) => r.name.startsWith('/table/') || r.name === '/relay.js'));

  // A second tab takes the new version; the old version's cache goes.
  nextVersion(folder);
  const { page: next } = await openPage(context, address(own.url));
  await until(() => next.evaluate(async () => Boolean((await navigator.serviceWorker.getRegistration()).waiting))
    .catch(() => false));
  const newVersionRuns = () => next.evaluate(async (was) => {
    const keys = await caches.keys();
    return keys.length === 1 && keys[0] !== was && window.pawnsPageBuild === 'next';
  }, version).catch(() => false);
  for (let start = 1; ; start++) {
    await next.reload();
    try {
      await until(newVersionRuns, 10000);
      break;
    } catch (error) {
      if (start === 5) throw error;
    }
  }

  await old.click('#play-online');
  const builds = () => old.evaluate(() => ({ page: window.pawnsPageBuild, table: window.pawnsTableBuild }));
  await until(async () => (await builds().catch(() => ({}))).table !== undefined);
  const ran = await builds();
  assert.equal(ran.table, ran.page, 'the table is of the version of the page that runs it');
  await context.close();
  await own.close();
  fs.rmSync(folder, { recursive: true, force: true });
});

test('the server sends the precompressed files a browser takes', async () => {
  const wasm = fs.readFileSync(path.join(site, 'pawns.wasm'));
  for (const [accepts, encoding, decode] of [
    ['gzip, deflate, br', 'br', zlib.brotliDecompressSync],
    ['gzip', 'gzip', zlib.gunzipSync],
    [null, undefined, (bytes) => bytes],
  ]) {
    const { headers, body } = await get('pawns.wasm', accepts);
    assert.equal(headers['content-encoding'], encoding, String(accepts));
    assert.equal(headers['content-type'], 'application/wasm');
    assert.ok(decode(body).equals(wasm), String(accepts));
    if (encoding) assert.ok(body.length < wasm.length / 2);
  }
  assert.equal((await get('%2e%2e/CMakeCache.txt')).status, 404);
});

// ---- help, focus and the browser's keys -----------------------------------

test('the help opens by its button, "?" and F1, keeps keys from the game and gives the focus back', async () => {
  const context = await web.browser.newContext({ viewport: { width: 1000, height: 800 } });
  const { page, errors } = await openPage(context);
  await page.evaluate(() => window.pawnsConsole.holdBlinkVisible(true));
  const title = await picture(page);
  const open = () => page.evaluate(() => document.getElementById('help').open);
  const focused = () => page.evaluate(() => document.activeElement.id);
  // Closed, the focus is where it was: on the button that opened it.
  for (const [opening, closing, back] of [['button', 'close', 'help-button'], ['?', 'Escape', 'picture'], ['F1', 'F1', 'picture']]) {
    if (opening === 'button') await page.click('#help-button');
    else await page.keyboard.press(opening);
    assert.equal(await open(), true, opening);
    assert.match(await page.locator('#help').innerText(), /How to play[\s\S]*The main menu/);
    // Keys while it is open are the help's.
    await page.keyboard.press('x');
    await page.keyboard.press('ArrowUp');
    if (closing === 'close') await page.click('#help-close');
    else await page.keyboard.press(closing);
    await page.waitForFunction(() => !document.getElementById('help').open);
    assert.equal(await focused(), back, closing);
    await page.focus('#picture');
    await frames(page, 2);
    assert.equal(await focused(), 'picture', `${closing}: the focus stays where it was moved`);
    const state = await settled(page);
    assert.ok(state.waiting);
    assert.ok((await picture(page)).equals(title), 'the game saw no key');
  }

  // A tap on Close and one on the picture at once: the later one holds.
  await page.click('#help-button');
  await page.evaluate(() => {
    document.getElementById('help-close').click();
    document.getElementById('picture').focus();
  });
  await frames(page, 2);
  assert.equal(await focused(), 'picture');

  // Tab goes from the picture to the buttons and back; Enter or Space on a
  // button presses it, not a game key.
  // A pressed button gives the focus back to the picture, as a click does.
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'fullscreen');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focused(), 'picture');
  for (let n = 0; n < 2; ++n) await page.keyboard.press('Tab');
  assert.equal(await focused(), 'mute');
  await page.keyboard.press('Enter');
  assert.equal((await page.evaluate(() => window.pawnsConsole.speaker())).status, 'sound muted');
  assert.equal(await focused(), 'picture');
  for (let n = 0; n < 3; ++n) await page.keyboard.press('Tab');
  assert.equal(await focused(), 'volume-down');
  await page.keyboard.press('Space');
  assert.equal((await page.evaluate(() => window.pawnsConsole.speaker())).status, 'volume 15 %');
  assert.ok((await picture(page)).equals(title), 'the game saw no key');

  // The browser's own keys stay the browser's; a game key is the game's.
  const taken = await page.evaluate(() => [
    { key: 'F5' }, { key: 'r', ctrlKey: true }, { key: 'R', ctrlKey: true, shiftKey: true }, { key: 'f', ctrlKey: true },
    { key: 'l', ctrlKey: true }, { key: 'p', ctrlKey: true }, { key: 'Tab' }, { key: 'x' },
  ].map((init) => {
    const event = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
    document.getElementById('picture').dispatchEvent(event);
    return event.defaultPrevented;
  }));
  assert.deepEqual(taken, [false, false, false, false, false, false, false, true]);
  assert.deepEqual(errors, []);
  await context.close();
});

// ---- faults -----------------------------------------------------------------

const NO_AUDIO = {
  'no AudioContext': () => { delete window.AudioContext; delete window.webkitAudioContext; },
  'an AudioContext that throws': () => {
    window.AudioContext = function AudioContext() { throw new DOMException('no audio device', 'NotSupportedError'); };
  },
  'no script processor': () => { delete BaseAudioContext.prototype.createScriptProcessor; },
};

for (const [name, script] of Object.entries(NO_AUDIO)) {
  test(`a browser with ${name} plays silently and loses no key`, async () => {
    const steps = expectedSteps(gameFolder).steps.slice(0, 6);
    const context = await web.browser.newContext({ viewport: { width: 1000, height: 800 } });
    await context.addInitScript(script);
    const { page, errors } = await openPage(context);
    await page.evaluate(() => window.pawnsConsole.holdBlinkVisible(true));
    for (const [n, step] of steps.entries()) {
      for (const key of step.keys) await page.keyboard.press(key === ' ' ? 'Space' : key);
      await settled(page);
      assert.ok((await picture(page)).equals(expectedPicture(gameFolder, step)), `step ${n} after ${step.keys}`);
    }
    assert.match((await page.evaluate(() => window.pawnsConsole.speaker())).status, /^volume 25 % \(no sound: /);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test('with the storage full F8 mutes and shows it; only the keeping fails, said once', async () => {
  const context = await web.browser.newContext({ viewport: { width: 1000, height: 800 } });
  await context.addInitScript((key) => {
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (k, value) {
      if (k === key) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      return setItem.call(this, k, value);
    };
  }, STORE_SOUND);
  const { page, errors } = await openPage(context);
  const said = [];
  page.on('console', (message) => { if (/not kept/.test(message.text())) said.push(message.text()); });
  const shown = () => page.evaluate(() => ({
    status: window.pawnsConsole.speaker().status,
    button: document.getElementById('mute').textContent,
    keeping: window.pawnsConsole.state().keeping,
  }));
  await page.keyboard.press('F8');
  assert.deepEqual(await shown(), { status: 'sound muted', button: 'Sound on',
    keeping: 'The sound setting is not kept for the next visit: The quota has been exceeded.' });
  await page.keyboard.press('F8');
  await page.keyboard.press('F9');
  assert.equal((await shown()).status, 'volume 15 %');
  assert.equal(said.length, 1, said.join('\n'));
  assert.deepEqual(errors, []);
  await context.close();
});

test('a stored SPEED.DAT with characters beyond Latin-1 gets the window\'s report, in the browser\'s words', async () => {
  const expected = expectedSteps(latinFolder).steps;
  const last = expected[expected.length - 1];
  const context = await web.browser.newContext({ viewport: { width: 1000, height: 800 } });
  // "Ĵ" is U+0134: its low byte alone would read as the digit 4.
  await context.addInitScript((key) => {
    if (!sessionStorage.getItem('seeded')) {
      localStorage.setItem(key, '\u0134' + '00,600');
      sessionStorage.setItem('seeded', '1');
    }
  }, STORE_SPEED);
  const { page, errors } = await openPage(context);
  for (const step of expected) for (const key of step.keys) await page.keyboard.press(key === ' ' ? 'Space' : key);
  const end = await settled(page);
  assert.ok(end.ended);
  assert.equal(end.status, last.status);
  const place = 'SPEED.DAT (in the browser\'s storage for this page)';
  assert.equal(end.noticeReport, last.report.replace(/SPEED\.DAT \([^)]*\)/, place));
  assert.match(end.noticeReport, /is damaged.*\n.*\\xC4\\xB4/);
  assert.doesNotMatch(end.noticeReport, /web_user/);
  assert.deepEqual(errors, []);
  await context.close();
});

// ---- a second tab ---------------------------------------------------------

async function playUntilKept(page) {
  for (const step of expectedSteps(gameFolder).steps) {
    for (const key of step.keys) await page.keyboard.press(key === ' ' ? 'Space' : key);
    await settled(page);
    if (await page.evaluate((k) => localStorage.getItem(k) !== null, STORE_GAME)) return;
  }
  assert.fail('no snapshot kept');
}

for (const locks of [true, false]) {
  test(`${locks ? 'with' : 'without'} Web Locks a second tab takes the keeping over when the first closes`, async () => {
    const context = await web.browser.newContext({ viewport: { width: 1000, height: 800 } });
    if (!locks) await context.addInitScript(() => { delete Navigator.prototype.locks; });
    const first = await openPage(context);
    const second = await openPage(context);
    const keeping = (page) => page.evaluate(() => window.pawnsConsole.state().keeping);
    assert.match(await keeping(second.page), /another tab plays the game/);
    // The keeper reloaded keeps its game.
    await first.page.reload();
    await settled(first.page);
    await first.page.waitForTimeout(2000);
    assert.equal(await keeping(first.page), '');
    assert.match(await keeping(second.page), /another tab plays the game/);

    await first.page.close();
    await second.page.waitForFunction(() => window.pawnsConsole.state().keeping === '', null, { timeout: 10000 });
    await playUntilKept(second.page);
    await second.page.reload();
    assert.equal((await screenShown(second.page)).id, 'offer');
    assert.deepEqual([...first.errors, ...second.errors], []);
    await context.close();
  });
}
