// The game's window as a device of an online table, under a virtual X
// server: the keys the page's tests press typed into it with xdotool, its
// native picture read from its screenshots (Shift+F12).
//   const x = await startXvfb();
//   const window = await startWindow(x, ['--relay=...', '--host']);
//   await window.page.keyboard.press('F7'); await window.nativePicture();
// `pawns` is PP_PAWNS's program (build/bin/pawns without it) unless given.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

export async function startXvfb() {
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

export async function startWindow(x, options, { pawns = process.env.PP_PAWNS || 'build/bin/pawns' } = {}) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'pawns-window-guest-'));
  const env = { ...process.env, DISPLAY: x.display, SDL_AUDIODRIVER: 'dummy', HOME: home,
    XDG_CONFIG_HOME: path.join(home, '.config'), XDG_STATE_HOME: path.join(home, '.state') };
  const child = spawn(path.resolve(pawns), ['--scale=1', ...options],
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
    output: () => output,
    window,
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

// The window's picture stays the same for a while.
export async function windowSettled(device) {
  let last = await device.nativePicture();
  for (let still = 0, tries = 0; still < 8 && tries < 100; ++tries) {
    await sleep(250);
    const now = await device.nativePicture();
    still = now.rgba === last.rgba ? still + 1 : 0;
    last = now;
  }
  return last;
}
