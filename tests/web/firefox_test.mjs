// The page in Debian's firefox-esr, driven over WebDriver BiDi: a whole game
// from the title to the end screen, the page's native picture compared at
// every step with the test console's after the same keys and seed, and the
// page starting from its service worker once its server is gone.
//   node firefox_test.mjs SITE GAME_EXPECTED FIREFOX
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

import { browserTests, settled } from './browser_fixture.mjs';
import { launchFirefox } from './firefox.mjs';
import { checkPicture, expectedSteps, playSteps } from './pictures.mjs';

const [site, gameFolder, firefoxPath] = process.argv.slice(2);
const STORE_SPEED = 'pawns-parade/SPEED.DAT';

const web = browserTests(site, firefoxPath, (executablePath) => launchFirefox(executablePath));

async function openPage(base) {
  const context = await web.browser.newContext({ viewport: { width: 1000, height: 800 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${base}index.html?seed=1&time=virtual`);
  await settled(page);
  await page.evaluate(() => window.pawnsConsole.holdBlinkVisible(true));
  return { page, context, errors };
}

test('a game from the title to the end screen shows the test console\'s pictures', async () => {
  const expected = expectedSteps(gameFolder);
  const { page, context, errors } = await openPage(web.server.url);
  await playSteps(page, gameFolder, expected.steps);
  const end = await settled(page);
  assert.equal(end.notice, 'The game has ended.');
  assert.equal(await page.evaluate((key) => localStorage.getItem(key), STORE_SPEED), expected.speed_file);
  assert.deepEqual(errors, []);
  await context.close();
});

test('after one visit the page starts from its service worker with its server gone', async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'pawns-site-'));
  fs.cpSync(path.resolve(site), folder, { recursive: true });
  const own = await web.serve(folder);
  const { page, context, errors } = await openPage(own.url);
  const versions = await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((done) => navigator.serviceWorker.addEventListener('controllerchange', done, { once: true }));
    return caches.keys();
  });
  assert.match(versions.join(), /^pawns-parade-[0-9a-f]{16}$/);
  await own.close();
  await page.reload();
  assert.ok((await settled(page)).waiting);
  await page.evaluate(() => window.pawnsConsole.holdBlinkVisible(true));
  await checkPicture(page, gameFolder, expectedSteps(gameFolder).steps[0], 'the title, offline');
  assert.deepEqual(errors, []);
  await context.close();
  fs.rmSync(folder, { recursive: true, force: true });
});
