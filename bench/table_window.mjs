// The game's window as a device of the table benchmark: the build's `pawns`
// in an Xvfb of its own, watched by build/bench/table_window, which presses
// its keys through XTest, stamps each drawing into it as its X server
// reports it, reads the game it hosts from its console segment and measures
// its CPU. Its times are on CLOCK_MONOTONIC, which monotonicMs() reads.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import readline from 'node:readline';
import path from 'node:path';

import { startWindow, startXvfb } from '../tests/web/window_device.mjs';

const WATCH = path.resolve('build/bench/table_window');
const WAIT_MS = 60000;
const KEYSYMS = { ' ': 'space', Space: 'space', Enter: 'Return', ArrowUp: 'Up', Escape: 'Escape' };

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

export const monotonicMs = () => Number(process.hrtime.bigint()) / 1e6;

function startWatch(display) {
  const child = spawn(WATCH, [display], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = readline.createInterface({ input: child.stdout });
  const waiting = [];
  let ended = null;
  lines.on('line', (line) => waiting.shift().answered(JSON.parse(line)));
  child.once('exit', (code) => {
    ended = new Error(`the window watch ended (${code})`);
    for (const { failed } of waiting.splice(0)) failed(ended);
  });
  const ask = (command) => new Promise((answered, failed) => {
    if (ended) throw ended;
    waiting.push({ answered, failed });
    if (command) child.stdin.write(command + '\n');
  });
  return { ready: ask(null), ask, stop: () => child.kill() };
}

// `options`: pawns's own (--join=LINK or --host --site=URL, --relay=...).
export async function openWindow(options) {
  const x = await startXvfb();
  const window = await startWindow(x, options);
  const watch = startWatch(x.display);
  const ready = await watch.ready;
  if (!ready.ready) throw new Error('the window watch did not start');
  const keys = [];
  const drawn = [];
  const device = {
    kind: 'window',
    keys,
    output: window.output,
    nativePicture: () => window.nativePicture(),
    // The key as a player types it; returns when it went to the X server.
    async press(key) {
      const { at_ms: at } = await watch.ask(`key ${KEYSYMS[key] || key}`);
      keys.push({ at_ms: at });
      return at;
    },
    // Every drawing into the window so far.
    async drawings() {
      drawn.push(...(await watch.ask('drawn')).at_ms);
      return drawn;
    },
    state: () => watch.ask('state'),
    cpu: (ms) => watch.ask(`cpu ${ms}`),
    pid: ready.pid,
    // The window ends before its X server, as when a player closes it.
    async stop() {
      watch.stop();
      window.stop();
      for (let tries = 0; tries < 100 && fs.existsSync(`/proc/${ready.pid}`); ++tries) await sleep(20);
      x.stop();
    },
  };
  return device;
}

// Once no drawing came into the window for `quietMs`: the time of its last
// drawing (-Infinity for none).
export async function drawnAtRest(device, quietMs) {
  const deadline = monotonicMs() + WAIT_MS;
  for (;;) {
    const drawn = await device.drawings();
    const last = drawn.length ? drawn[drawn.length - 1] : -Infinity;
    const left = quietMs - (monotonicMs() - last);
    if (left <= 0) return last;
    if (monotonicMs() > deadline) throw new Error('the window never came to rest');
    await sleep(left);
  }
}

// The window as the table's host, as the benchmark's loop asks a host: its
// game waits for a key with every key taken and its picture drawn.
export function windowHost(device) {
  async function quiet() {
    const deadline = monotonicMs() + WAIT_MS;
    for (;;) {
      const state = await device.state();
      if (state.error) throw new Error(`the window host's game: ${state.error}`);
      if (state.waiting || state.ended) {
        await drawnAtRest(device, 30);
        return state;
      }
      if (monotonicMs() > deadline) throw new Error(`the window host never came to wait: ${JSON.stringify(state)}`);
      await sleep(5);
    }
  }
  return {
    device,
    quiet,
    // A key on `from` that the host's game takes.
    async press(from, key) {
      const before = (await device.state()).keysTaken;
      await from.press(key);
      const deadline = monotonicMs() + WAIT_MS;
      while ((await device.state()).keysTaken === before) {
        if (monotonicMs() > deadline) throw new Error(`the key ${JSON.stringify(key)} never reached the window's game`);
        await sleep(2);
      }
      return quiet();
    },
  };
}

// A window guest takes `seat` as a player does: F7 lists the seats, the
// digit takes one, Escape closes the list (again while the host had not
// listed the seats yet). `held(seat)` asks whether a guest holds it.
export async function takeWindowSeat(guest, seat, held) {
  for (let tries = 0; tries < 5; ++tries) {
    for (const key of ['F7', String(seat), 'Escape']) await guest.press(key);
    for (let wait = 0; wait < 20; ++wait) {
      await sleep(100);
      if (await held(seat)) return;
    }
  }
  throw new Error(`the window did not take seat ${seat}`);
}
