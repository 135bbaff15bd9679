// The game's window as a device of an online table, under a virtual X
// server: the keys the page's tests press typed into it with xdotool, its
// native picture read from its screenshots (Shift+F12).
//   const x = await startXvfb();
//   const window = await startWindow(x, ['--relay=...', '--host']);
//   await window.page.keyboard.press('F7'); await window.nativePicture();
//   await window.end();  // its exit status; window.errors() what it wrote on stderr
// `pawns` is PP_PAWNS's program (build/bin/pawns without it) unless given.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const WAIT_MS = 30000;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The window's screenshots: 8-bit RGBA, not interlaced, each row filtered.
function readRgbaPng(bytes) {
  let at = 8;
  let width = 0;
  let height = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      [width, height] = [body.readUInt32BE(0), body.readUInt32BE(4)];
      assert.deepEqual([...body.subarray(8, 13)], [8, 6, 0, 0, 0], 'a screenshot of 8-bit RGBA rows');
    }
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const filtered = zlib.inflateSync(Buffer.concat(data));
  const stride = width * 4;
  const rgba = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = filtered[y * (stride + 1)];
    const row = filtered.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= 4 ? rgba[y * stride + x - 4] : 0;
      const up = y > 0 ? rgba[(y - 1) * stride + x] : 0;
      const upLeft = x >= 4 && y > 0 ? rgba[(y - 1) * stride + x - 4] : 0;
      rgba[y * stride + x] = row[x] + [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
    }
  }
  return { width, height, rgba };
}

function paeth(left, up, upLeft) {
  const p = left + up - upLeft;
  const [a, b, c] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
  return a <= b && a <= c ? left : b <= c ? up : upLeft;
}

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
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'pawns-window-'));
  const env = { ...process.env, DISPLAY: x.display, SDL_AUDIODRIVER: 'dummy', HOME: home,
    XDG_CONFIG_HOME: path.join(home, '.config'), XDG_STATE_HOME: path.join(home, '.state') };
  const child = spawn(path.resolve(pawns), ['--scale=1', ...options],
    { cwd: home, env, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  let errors = '';
  child.stdout.on('data', (chunk) => { output += chunk; });
  child.stderr.on('data', (chunk) => {
    errors += chunk;
    process.stderr.write(chunk);
  });
  const exited = new Promise((done) => child.once('exit', (code, signal) => done(signal || code)));
  const xdotool = (...args) => execFileSync('xdotool', args, { env, encoding: 'utf8' }).trim();
  // Its own window: xdotool takes a window of either condition without --all.
  let window = '';
  for (let tries = 0; !window && tries < 100; ++tries) {
    await sleep(100);
    try {
      window = xdotool('search', '--all', '--pid', String(child.pid), '--name', '^PAWNS-PARADE$').split('\n')[0];
    } catch (error) {
      window = '';
    }
  }
  assert.ok(window, 'the guest window opened');
  const keyNames = { ' ': 'space', Enter: 'Return', Escape: 'Escape', F7: 'F7' };
  const device = {
    output: () => output,
    errors: () => errors,
    window,
    page: { keyboard: { press: async (key) => { xdotool('key', '--window', window, keyNames[key] || key); } } },
    async nativePicture() {
      const before = output.split('Screenshot written').length;
      xdotool('key', '--window', window, 'shift+F12');
      for (let waited = 0; output.split('Screenshot written').length === before; waited += 20) {
        assert.ok(waited < WAIT_MS, `the window ${window} wrote no screenshot`);
        await sleep(20);
      }
      const file = /Screenshot written to (.*?)\.?\n[^]*$/.exec(output.slice(output.lastIndexOf('Screenshot written')))[1];
      const png = path.resolve(home, file);
      const { width, height, rgba } = readRgbaPng(fs.readFileSync(png));
      fs.rmSync(png);
      return { size: `${width}x${height}`, rgba: rgba.toString('base64') };
    },
    // Closed as a player closes it: its exit status, or its signal's name.
    async end() {
      child.kill('SIGTERM');
      const status = await Promise.race([exited, sleep(WAIT_MS).then(() => 'no end')]);
      device.stop();
      return status;
    },
    stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill();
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
