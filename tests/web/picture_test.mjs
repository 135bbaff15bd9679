// The web build in headless chromium, driven like a player: real key
// presses on the page, and after each step the page's native picture
// (before scaling) compared pixel for pixel with the test console's picture
// after the same keys and seed, as expected_pictures wrote it.
//   node picture_test.mjs SITE GAME_EXPECTED DAMAGED_EXPECTED RESUME_EXPECTED CHROMIUM
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';

import { browserTests, settled } from './browser_fixture.mjs';
import { checkPicture, expectedSteps, playSteps, pressKeys } from './pictures.mjs';

const [site, gameFolder, damagedFolder, resumeFolder, chromiumPath] = process.argv.slice(2);
const SEED = 1;
const STORE_SPEED = 'pawns-parade/SPEED.DAT';
const STORE_GAME = 'pawns-parade/game.snapshot';
// As expected_pictures cuts a kept snapshot short.
const CUT_BYTES = 100;

// How a kept snapshot (base64, or null) differs from the expected one, in
// words; '' when it does not.
function snapshotDifference(actual, expected) {
  if (actual === expected) return '';
  if (actual === null) return 'none kept';
  if (expected === null) return 'one kept, expected none';
  const [got, want] = [Buffer.from(actual, 'base64'), Buffer.from(expected, 'base64')];
  const at = got.findIndex((byte, i) => byte !== want[i]);
  return `${got.length} bytes against ${want.length}, first difference at byte ${at < 0 ? want.length : at}`;
}

// The refused snapshot's screen names where it is kept in the page's words:
// text row 13 (of 16 pixels each) says it instead of the window's name.
const KEPT_AS_ROW = 12;
const TEXT_ROW_PX = 16;
// Elsewhere no row is left out.
async function checkKeptAs(page, label) {
  const screen = await page.evaluate(() => window.pawnsConsole.screen());
  if (!screen || screen.id !== 'unreadable') return undefined;
  assert.match(screen.text.split('\n')[KEPT_AS_ROW], /pawns-parade\/game\.snapshot\.damaged-\d+ in the browser's storage/, label);
  return [KEPT_AS_ROW * TEXT_ROW_PX, (KEPT_AS_ROW + 1) * TEXT_ROW_PX];
}

const web = browserTests(site, chromiumPath);

async function newPage(storedSpeed, clock = 'virtual', initScript = null) {
  const context = await web.browser.newContext({ viewport: { width: 1000, height: 800 } });
  if (initScript) await context.addInitScript(initScript);
  if (storedSpeed !== undefined) {
    await context.addInitScript(([key, value]) => {
      if (!sessionStorage.getItem('seeded')) {
        localStorage.setItem(key, value);
        sessionStorage.setItem('seeded', '1');
      }
    }, [STORE_SPEED, storedSpeed]);
  }
  const { page, errors } = await openPage(context, clock);
  return { page, context, errors };
}

function pageAddress(clock = 'virtual') {
  return `${web.server.url}index.html?seed=${SEED}` + (clock === 'virtual' ? '&time=virtual' : '');
}

async function openPage(context, clock) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(pageAddress(clock));
  await settled(page);
  await page.evaluate(() => window.pawnsConsole.holdBlinkVisible(true));
  return { page, errors };
}

function stored(page, key) {
  return page.evaluate((k) => localStorage.getItem(k), key);
}

test('in real time, with its waits, the same game shows the same pictures and sounds its tones', async () => {
  const expected = expectedSteps(gameFolder);
  const { page, context, errors } = await newPage(undefined, 'real');
  await playSteps(page, gameFolder, expected.steps);
  // The speaker, started by the first key, takes every tone the programs
  // played, across the hand-overs.
  await page.waitForFunction((tones) => window.pawnsConsole.speaker().tones >= tones, expected.tones,
    { timeout: 20000 });
  assert.equal(await page.evaluate(() => window.pawnsConsole.speaker().tones), expected.tones);
  // The page's own keys: the game never sees them.
  await page.keyboard.press('F9');
  assert.equal((await page.evaluate(() => window.pawnsConsole.speaker())).status, 'volume 15 %');
  await page.keyboard.press('F8');
  assert.equal((await page.evaluate(() => window.pawnsConsole.speaker())).status, 'sound muted');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a game from the title to the end screen shows the test console\'s pictures', async () => {
  const expected = expectedSteps(gameFolder);
  const { page, context, errors } = await newPage();
  assert.equal(await page.evaluate(() => document.activeElement.id), 'picture', 'the canvas has the focus');
  // Full screen by its key and its button, the picture filling the screen;
  // the game sees neither, and the focus stays with the canvas.
  const screenState = () => page.evaluate(() => ({
    full: document.fullscreenElement ? document.fullscreenElement.id : null,
    canvas: [document.getElementById('picture').clientWidth, document.getElementById('picture').clientHeight],
    window: [innerWidth, innerHeight],
    focus: document.activeElement.id,
  }));
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  const full = await screenState();
  assert.equal(full.full, 'screen');
  assert.deepEqual(full.canvas, full.window);
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement === null);
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  assert.equal((await screenState()).focus, 'picture');
  await page.keyboard.press('Alt+Enter');
  await page.waitForFunction(() => document.fullscreenElement === null);
  await playSteps(page, gameFolder, expected.steps);

  const end = await settled(page);
  assert.equal(end.status, 0);
  assert.equal(end.notice, 'The game has ended.');
  assert.ok(await page.isVisible('#play-again'));
  // The dice speed chosen in the menu is kept in the browser's storage.
  assert.equal(await stored(page, STORE_SPEED), expected.speed_file);
  assert.equal(await stored(page, STORE_GAME), null, 'a game left through the end screen keeps nothing');

  // Play again: a fresh chain from the title.
  await page.click('#play-again');
  const again = await settled(page);
  assert.ok(again.waiting && !again.ended);
  await checkPicture(page, gameFolder, expected.steps[0], 'the title after playing again');

  // After a reload the stored speed reaches the game: it is read, not
  // replaced by the default.
  await page.reload();
  await settled(page);
  await pressKeys(page, [' ', 's', ' ']);
  const menu = await settled(page);
  assert.ok(menu.waiting);
  assert.equal(await stored(page, STORE_SPEED), expected.speed_file);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a damaged SPEED.DAT in the storage gives the native report, on the page', async () => {
  const expected = expectedSteps(damagedFolder);
  const { page, context, errors } = await newPage('4x0,600');
  const steps = expected.steps;
  const last = steps[steps.length - 1];
  // The report painted on the screen names the file's folder, which differs
  // between the two consoles: only the pictures before it are compared.
  await playSteps(page, damagedFolder, steps.slice(0, -1));
  await pressKeys(page, last.keys);
  const end = await settled(page);
  assert.ok(end.ended);
  assert.equal(end.status, last.status);
  const inFolder = (report) => report.replace(/SPEED\.DAT \([^)]*\)/, 'SPEED.DAT (...)');
  assert.equal(inFolder(end.noticeReport), inFolder(last.report));
  assert.match(end.noticeReport, /^SPEED\.DAT \(in the browser's storage for this page\) is damaged/);
  assert.match(end.noticeReport, /is damaged/);
  assert.ok(await page.isVisible('#forget-speed'));
  // The stored file is left as it was until the player deletes it.
  assert.equal(await stored(page, STORE_SPEED), '4x0,600');
  await page.click('#forget-speed');
  const fresh = await settled(page);
  assert.ok(fresh.waiting);
  const title = expectedSteps(gameFolder).steps[0];
  await checkPicture(page, gameFolder, title, 'the title after deleting SPEED.DAT');
  assert.deepEqual(errors, []);
  await context.close();
});

// Plays `steps` of the resume keys, reloading where they say, and checks
// at each the picture and the kept snapshot; at the first one kept a second
// tab opened meanwhile keeps none, offers nothing, says so and leaves the
// first one's snapshot as it was.
async function playResumeSteps(page, context, steps) {
  const expected = expectedSteps(resumeFolder);
  let secondTabSeen = false;
  for (const [n, step] of steps.entries()) {
    const label = `step ${n} (${step.reload ? 'reload ' + step.reload : step.prompt}) after ${JSON.stringify(step.keys)}`;
    if (step.reload) {
      if (step.reload === 'cut') {
        await page.evaluate(([key, bytes]) => {
          localStorage.setItem(key, btoa(atob(localStorage.getItem(key)).slice(0, bytes)));
        }, [STORE_GAME, CUT_BYTES]);
      }
      if (step.reload === 'impossible') {
        const planted = fs.readFileSync(path.join(resumeFolder, step.planted)).toString('base64');
        await page.evaluate(([key, bytes]) => localStorage.setItem(key, bytes), [STORE_GAME, planted]);
      }
      await page.reload();
      await settled(page);
      await page.evaluate(() => window.pawnsConsole.holdBlinkVisible(true));
    }
    await pressKeys(page, step.keys);
    const state = await settled(page);
    assert.equal(state.ended, step.ended, label);
    const skip = await checkKeptAs(page, label);
    await checkPicture(page, resumeFolder, step, label, skip);
    // The page keeps the very snapshot the window keeps.
    const kept = step.snapshot ? fs.readFileSync(path.join(resumeFolder, step.snapshot)).toString('base64') : null;
    assert.equal(snapshotDifference(await stored(page, STORE_GAME), kept), '', label);

    if (kept && !secondTabSeen) {
      secondTabSeen = true;
      const second = await openPage(context, 'virtual');
      const title = await settled(second.page);
      assert.match(title.keeping, /another tab plays the game/);
      await checkPicture(second.page, resumeFolder, expected.steps[0], 'the second tab\'s title');
      await second.page.close();
      assert.deepEqual(second.errors, []);
      assert.equal(snapshotDifference(await stored(page, STORE_GAME), kept), '',
        'the first tab\'s snapshot is untouched');
    }
  }
  assert.ok(secondTabSeen);
}

test('a game reloaded in the middle is offered, resumed with R, thrown away with N, refused when damaged or impossible',
  async () => {
    const expected = expectedSteps(resumeFolder);
    const { page, context, errors } = await newPage();
    await playResumeSteps(page, context, expected.steps);
    // The snapshot cut short is kept aside for a bug report.
    const cut = expected.steps.findIndex((step) => step.reload === 'cut');
    const whole = fs.readFileSync(path.join(resumeFolder, expected.steps[cut - 1].snapshot));
    assert.equal(snapshotDifference(await stored(page, STORE_GAME + '.damaged-1'),
      whole.subarray(0, CUT_BYTES).toString('base64')), '');
    // So is the impossible one, which the next visit no longer offers.
    const impossible = expected.steps.find((step) => step.reload === 'impossible');
    assert.equal(snapshotDifference(await stored(page, STORE_GAME + '.damaged-2'),
      fs.readFileSync(path.join(resumeFolder, impossible.planted)).toString('base64')), '');
    assert.equal(await stored(page, STORE_GAME), null);
    assert.equal((await settled(page)).keeping, '');
    assert.deepEqual(errors, []);
    await context.close();
  });

test('a kept snapshot too large to be in the storage twice is still set aside, and the next start is the title', async () => {
  // 4 MB of base64 that is no saved game.
  const { page, context, errors } = await newPage(undefined, 'virtual', () => {
    if (!sessionStorage.getItem('planted')) {
      localStorage.setItem('pawns-parade/game.snapshot', 'QUFB'.repeat(1000000));
      sessionStorage.setItem('planted', '1');
    }
  });
  assert.ok(await checkKeptAs(page, 'the large snapshot'), 'the screen of a snapshot that cannot be read');
  assert.equal(await stored(page, STORE_GAME), null);
  assert.equal((await stored(page, STORE_GAME + '.damaged-1')).length, 4000000);
  await page.reload();
  assert.equal((await settled(page)).ended, false);
  assert.equal((await page.evaluate(() => window.pawnsConsole.screen())).id, 'title');
  assert.deepEqual(errors, []);
  await context.close();
});

test('without Web Locks the tabs ask one another: the first keeps its game across a reload, a second none',
  async () => {
    const steps = expectedSteps(resumeFolder).steps;
    const { page, context, errors } = await newPage(undefined, 'virtual', () => {
      delete Navigator.prototype.locks;
    });
    assert.equal(await page.evaluate(() => 'locks' in navigator), false);
    // Up to R at the offer after the first reload.
    await playResumeSteps(page, context, steps.slice(0, steps.findIndex((step) => step.reload) + 1));
    assert.equal((await settled(page)).keeping, '');
    assert.deepEqual(errors, []);
    await context.close();
  });

test('a storage that takes no snapshot costs the game nothing and says so once', async () => {
  const expected = expectedSteps(gameFolder);
  const { page, context, errors } = await newPage(undefined, 'virtual', () => {
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
      if (key === 'pawns-parade/game.snapshot') throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      return setItem.call(this, key, value);
    };
  });
  const said = [];
  page.on('console', (message) => { if (/not kept/.test(message.text())) said.push(message.text()); });
  await playSteps(page, gameFolder, expected.steps);
  const end = await settled(page);
  assert.equal(end.notice, 'The game has ended.');
  assert.match(end.keeping, /^The game in progress is not kept: The quota has been exceeded/);
  assert.equal(said.length, 1, said.join('\n'));
  assert.deepEqual(errors, []);
  await context.close();
});
