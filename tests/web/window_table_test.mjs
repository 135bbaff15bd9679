// The game's window at a page's table: a page hosts in headless chromium
// (virtual time, a fixed seed), the window joins with the page's link over
// the relay's NATS port under a virtual X server, takes a seat with F7 and
// plays its turns with keys typed into it; at every turn box its native
// picture (Shift+F12) is the page's, pixel for pixel.
//   PP_PAWNS=build/bin/pawns node window_table_test.mjs SITE CHROMIUM
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

import { browserTests } from './browser_fixture.mjs';
import { startRelay } from './relay_harness.mjs';
import { tableDevices } from './table_devices.mjs';

const [site, chromiumPath] = process.argv.slice(2);
const pawnsPath = path.resolve(process.env.PP_PAWNS || 'build/bin/pawns');
const WAIT_MS = 30000;
const web = browserTests(site, chromiumPath);
const startSiteRelay = () => startRelay({ origins: [new URL(web.server.url).origin] });
const { openHost, hostQuiet, nativePicture, press, setUp, playTurns, report } = tableDevices(web);
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function startXvfb() {
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const number = await new Promise((resolve, reject) => {
    let text = '';
    server.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.trim());
    });
    server.once('exit', () => reject(new Error('Xvfb did not start')));
  });
  return { display: ':' + number, stop: () => server.kill() };
}

// The window as a device of the table: the keys the page's tests press
// typed into it, its native picture read from its screenshots.
async function joinWindow(x, link, natsUrl) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'pawns-window-guest-'));
  const env = { ...process.env, DISPLAY: x.display, SDL_AUDIODRIVER: 'dummy', HOME: home,
    XDG_CONFIG_HOME: path.join(home, '.config'), XDG_STATE_HOME: path.join(home, '.state') };
  const child = spawn(pawnsPath, ['--scale=1', `--relay=${natsUrl}`, `--join=${link}`],
    { cwd: home, env, stdio: ['ignore', 'pipe', 'inherit'] });
  let output = '';
  child.stdout.on('data', (chunk) => { output += chunk; });
  const xdotool = (...args) => execFileSync('xdotool', args, { env, encoding: 'utf8' }).trim();
  let window = '';
  for (let tries = 0; !window && tries < 100; ++tries) {
    await sleep(100);
    try {
      window = xdotool('search', '--pid', String(child.pid), '--name', '^PAWNS-PARADE$').split('\n')[0];
    } catch (error) {
      window = '';
    }
  }
  assert.ok(window, 'the guest window opened');
  const keyNames = { ' ': 'space', Enter: 'Return', Escape: 'Escape', F7: 'F7' };
  const device = {
    page: { keyboard: { press: async (key) => { xdotool('key', '--window', window, keyNames[key] || key); } } },
    async nativePicture() {
      const before = output.split('Screenshot written').length;
      xdotool('key', '--window', window, 'shift+F12');
      while (output.split('Screenshot written').length === before) await sleep(20);
      const file = /Screenshot written to (.*?)\.?\n[^]*$/.exec(output.slice(output.lastIndexOf('Screenshot written')))[1];
      const png = path.resolve(home, file);
      const size = execFileSync('identify', ['-format', '%wx%h', png], { encoding: 'utf8' });
      const rgba = execFileSync('convert', [png, '-depth', '8', 'rgba:-']);
      fs.rmSync(png);
      return { size, rgba: rgba.toString('base64') };
    },
    stop() {
      child.kill();
      fs.rmSync(home, { recursive: true, force: true });
    },
  };
  return device;
}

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
      guest = await joinWindow(x, host.link, relay.natsUrls[0]);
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
