// Figures of an online table, in one run on this machine: a host and two
// guests (browser contexts of one headless chromium) play a three-player
// game in real time over the repository's relay (one nats-server on
// loopback ports), each key pressed a moment after the game waits for it.
// - from a key on a guest to the changed picture drawn on every device;
// - the bytes per second the table's devices send while playing;
// - the bytes a guest that joins in the middle receives until it shows the
//   whole picture;
// and it writes the game's messages as bench/data/table_game.jsonl, the
// recording the relay's load benchmark replays, then runs that benchmark on
// it, so all the figures of an online table come side by side in one run.
// Run from the source folder after `cmake --build --preset web`:
//   node bench/table_figures.mjs [TURN_BOXES] [--no-load]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { chromium } from '../tests/web/node_modules/playwright-core/index.mjs';
import { startRelay } from '../tests/web/relay_harness.mjs';
import { serveSite } from '../tests/web/site_server.mjs';

const SITE = path.resolve('build-web/site');
const RECORDING = path.resolve('bench/data/table_game.jsonl');
const CHROMIUM = '/usr/bin/chromium';
const TURN_BOXES = Number(process.argv.slice(2).find((a) => /^\d+$/.test(a)) || 15);
const WITH_LOAD = !process.argv.includes('--no-load');
const THINK_MS = 400;
const WAIT_MS = 60000;
const TARGET_LATENCY_MS = 50;
const TARGET_PLAY_BYTES_PER_S = 2000;
const TARGET_JOIN_BYTES = 30000;

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function openDevice(browser, address) {
  const context = await browser.newContext({ viewport: { width: 900, height: 900 } });
  const page = await context.newPage();
  await page.goto(address);
  await page.waitForFunction(() => window.pawnsTable && window.pawnsTable.report, null, { timeout: WAIT_MS });
  return { page, context };
}

const report = (device) => device.page.evaluate(() => window.pawnsTable.report());

async function hostQuiet(host) {
  const handle = await host.page.waitForFunction(() => {
    const state = window.pawnsConsole.state();
    const table = window.pawnsTable.report();
    return state.ready && state.waiting && !table.framePending && !table.keysPending ? table : null;
  }, null, { timeout: WAIT_MS, polling: 5 });
  return handle.jsonValue();
}

async function press(host, device, key) {
  const before = (await report(host)).delivered;
  await sleep(THINK_MS);
  await device.page.keyboard.press(key);
  await host.page.waitForFunction((n) => window.pawnsTable.report().delivered > n, before, { timeout: WAIT_MS });
  return hostQuiet(host);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function startTracing(device, role) {
  return device.page.evaluate((host) => {
    window.pawnsTable.trace = host ? { delivered: [], shown: [] } : { keys: [], shown: [] };
    window.pawnsTable.channel.log = [];
  }, role === 'host');
}

const traceOf = (device) => device.page.evaluate(() => ({ trace: window.pawnsTable.trace, log: window.pawnsTable.channel.log }));

// From each guest key to the first frame after it drawn on every device.
function latencies(host, guests, keysOf) {
  const samples = [];
  for (const { device, at_ms: pressed } of keysOf) {
    const delivered = host.trace.delivered.find((d) => d.at_ms >= pressed);
    if (!delivered) continue;
    const frame = delivered.frame + 1;
    const shownAt = (trace) => (trace.shown.find((s) => s.frame >= frame && s.at_ms >= pressed) || {}).at_ms;
    const times = [shownAt(host.trace), ...guests.map((g) => shownAt(g.trace))];
    if (times.some((t) => t === undefined)) continue;
    samples.push({ device, ms: Math.max(...times) - pressed });
  }
  return samples;
}

async function main() {
  const server = await serveSite(SITE);
  const relay = await startRelay({ origins: [new URL(server.url).origin] });
  const browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'] });
  try {
    const relayParameter = 'relay=' + encodeURIComponent(relay.urls.join(','));
    const host = await openDevice(browser, `${server.url}index.html?seed=1&${relayParameter}#host`);
    const link = await host.page.evaluate(() => window.pawnsTable.link);
    const guests = [await openDevice(browser, link), await openDevice(browser, link)];
    await hostQuiet(host);
    for (const key of ['ArrowUp', 's', 'Space', 'p', '3', 'Enter', ...'Ann', 'Enter', ...'Bob', 'Enter', ...'Cat', 'Enter']) {
      await host.page.keyboard.press(key);
      await hostQuiet(host);
    }
    for (const [i, guest] of guests.entries()) {
      await guest.page.click(`#table li[data-seat="${i + 2}"] button`);
      await guest.page.waitForFunction((s) => window.pawnsTable.report().seat === s, i + 2, { timeout: WAIT_MS });
    }
    const devices = [host, ...guests];
    await startTracing(host, 'host');
    for (const guest of guests) await startTracing(guest, 'guest');
    const started = Date.now();
    let state = await hostQuiet(host);
    let boxes = 0;
    let letter = 0;
    let joined = null;
    while (boxes < TURN_BOXES) {
      const device = devices[state.turn - 1];
      if (!state.lineInput) {
        if (state.program === 'PAWNS') {
          ++boxes;
          letter = 0;
          // A late guest joins at the middle of the game.
          if (boxes === Math.ceil(TURN_BOXES / 2) && !joined) {
            const late = await openDevice(browser, link);
            await late.page.waitForFunction(() => window.pawnsTable.report().frame >= 0, null, { timeout: WAIT_MS });
            joined = (await report(late)).received.bytes;
            await late.context.close();
          }
        }
        state = await press(host, device, ' ');
        continue;
      }
      await press(host, device, 'ABCD'[letter++ % 4]);
      state = await press(host, device, 'Enter');
    }
    const playedS = (Date.now() - started) / 1000;
    const hostTrace = await traceOf(host);
    const guestTraces = await Promise.all(guests.map(traceOf));
    const keys = guestTraces.flatMap((g, i) => g.trace.keys.map((k) => ({ device: i + 1, at_ms: k.at_ms })));
    const samples = latencies(hostTrace, guestTraces, keys);
    const messages = [
      ...hostTrace.log.map((m) => ({ ...m, from: 'host' })),
      ...guestTraces.flatMap((g) => g.log.map((m) => ({ ...m, from: 'guest' }))),
    ].sort((a, b) => a.at_ms - b.at_ms);
    const sentBytes = messages.reduce((n, m) => n + m.bytes, 0);
    const hostBytes = hostTrace.log.reduce((n, m) => n + m.bytes, 0);
    const first = messages[0].at_ms;
    fs.mkdirSync(path.dirname(RECORDING), { recursive: true });
    fs.writeFileSync(RECORDING, messages.map((m) => JSON.stringify({
      t_ms: Math.round(m.at_ms - first), from: m.from, subject: m.stream, bytes: m.bytes,
    })).join('\n') + '\n');

    const latency = median(samples.map((s) => s.ms));
    const worst = Math.max(...samples.map((s) => s.ms));
    const perSecond = sentBytes / playedS;
    const rows = [
      ['from a key on a guest to the changed picture drawn on all three devices, localhost',
        `median ${latency.toFixed(1)} ms, slowest ${worst.toFixed(1)} ms over ${samples.length} keys`, `under ${TARGET_LATENCY_MS} ms median`, latency < TARGET_LATENCY_MS],
      ['bytes per second the table\'s three devices send while playing (the host\'s share)',
        `${perSecond.toFixed(0)} B/s (${(hostBytes / playedS).toFixed(0)} B/s) over ${playedS.toFixed(0)} s, ${messages.length} messages`, `under ${TARGET_PLAY_BYTES_PER_S} B/s`, perSecond < TARGET_PLAY_BYTES_PER_S],
      ['bytes a guest joining in the middle receives until it shows the whole picture',
        `${joined} bytes`, `under ${TARGET_JOIN_BYTES} bytes`, joined !== null && joined < TARGET_JOIN_BYTES],
    ];
    console.log(`An online table of three devices on this machine, ${TURN_BOXES} turn boxes in real time, a key ${THINK_MS} ms after the game waits:`);
    for (const [what, measured, target, met] of rows) console.log(`  ${what}: ${measured} (target ${target}) ${met ? 'MET' : 'NOT MET'}`);
    console.log(`  the recording of the game's messages: ${path.relative(process.cwd(), RECORDING)}`);
    return rows;
  } finally {
    await browser.close();
    await server.close();
    await relay.stop();
  }
}

// The relay's load on this recording, its lines as it prints them.
function relayLoad() {
  console.log('The relay carrying many such tables (bench/relay_load.mjs on this recording):');
  const run = spawnSync(process.execPath, [path.resolve('bench/relay_load.mjs'), '--recording', RECORDING],
    { encoding: 'utf8', timeout: 15 * 60 * 1000 });
  const out = (run.stdout || '') + (run.stderr || '');
  for (const line of out.trim().split('\n')) console.log('  ' + line);
  const target = out.split('\n').find((line) => line.startsWith('target:')) || 'target: no figure';
  const measured = target.replace(/^target: .*?\): /, '').replace(/ -> (NOT )?MET$/, '');
  return ['10,000 tables on one core, keeping pace', measured, '', / -> MET$/.test(target)];
}

const rows = await main();
if (WITH_LOAD) rows.push(relayLoad());
console.log('Side by side:');
for (const [what, measured, , met] of rows) console.log(`  ${met ? 'MET    ' : 'NOT MET'}  ${what}: ${measured}`);
console.log(rows.every((r) => r[3]) ? 'MET' : 'NOT MET');
process.exitCode = rows.every((r) => r[3]) ? 0 : 1;
