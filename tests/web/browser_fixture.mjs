// What the browser tests share: the site served as scripts/web serves it and
// one headless browser for the whole file (chromium, unless the file gives
// its own launch, firefox.mjs's say), both ended after its tests, and the
// wait for the game to settle on a page.
import path from 'node:path';
import test from 'node:test';
import { chromium } from 'playwright-core';

import { serveSite } from './site_server.mjs';

// `server` and `browser` are there once the file's tests start. Every
// server started through `serve` is closed at the end too, so a failing
// test leaves none listening and the run still ends.
const launchChromium = (executablePath) => chromium.launch({ executablePath, args: ['--no-sandbox'] });

export function browserTests(site, browserPath, launch = launchChromium) {
  const shared = { server: null, browser: null, servers: new Set() };
  shared.serve = async (folder, options) => {
    const served = await serveSite(folder, options);
    shared.servers.add(served);
    return served;
  };
  test.before(async () => {
    shared.server = await shared.serve(path.resolve(site));
    shared.browser = await launch(browserPath);
  });
  test.after(async () => {
    if (shared.browser) await shared.browser.close();
    await Promise.all([...shared.servers].map((served) => served.close()));
  });
  return shared;
}

// The page's game once it waits for a key or has ended.
export async function settled(page) {
  const handle = await page.waitForFunction(() => {
    const state = window.pawnsConsole && window.pawnsConsole.state();
    return state && state.ready && (state.waiting || state.ended) ? state : null;
  }, null, { timeout: 60000, polling: 20 });
  return handle.jsonValue();
}
