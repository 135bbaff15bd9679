// Debian's firefox-esr, driven over WebDriver BiDi by puppeteer-core (which
// downloads no browser: it starts the one it is given), behind the part of
// playwright's interface that the browser tests use, so that the same steps
// run in both browsers.
//   const firefox = await launchFirefox('/usr/bin/firefox-esr', { profile, prefs });
import puppeteer from 'puppeteer-core';

// Playwright's names of keys where WebDriver BiDi's differ.
const KEY_NAMES = { Space: ' ' };

async function pressKey(keyboard, combination) {
  const keys = combination === '+' ? ['+'] : combination.split('+').map((key) => KEY_NAMES[key] ?? key);
  const last = keys.pop();
  for (const key of keys) await keyboard.down(key);
  await keyboard.press(last);
  for (const key of keys.reverse()) await keyboard.up(key);
}

function asPlaywrightPage(page) {
  return {
    goto: (address) => page.goto(address),
    reload: () => page.reload(),
    url: () => page.url(),
    close: () => page.close(),
    on: (event, listener) => page.on(event, listener),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    // Polled on a timer: the animation frames of a tab in the background
    // come rarely, if at all.
    waitForFunction: (fn, arg, { timeout = 30000, polling = 50 } = {}) =>
      page.waitForFunction(fn, { timeout, polling }, arg),
    waitForSelector: (selector, { timeout = 30000 } = {}) => page.waitForSelector(selector, { timeout }),
    click: (selector) => page.click(selector),
    keyboard: { press: (key) => pressKey(page.keyboard, key) },
  };
}

// `profile`: a profile folder of the test's own (its certificates, say);
// `prefs`: Firefox preferences for this run.
export async function launchFirefox(executablePath, { profile = undefined, prefs = {} } = {}) {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath,
    headless: true,
    // A first start on a busy machine can take a while.
    timeout: 90000,
    userDataDir: profile,
    extraPrefsFirefox: prefs,
  });
  return {
    async newContext({ viewport = { width: 1280, height: 720 } } = {}) {
      const context = await browser.createBrowserContext();
      return {
        async newPage() {
          const page = await context.newPage();
          await page.setViewport(viewport);
          return asPlaywrightPage(page);
        },
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}
