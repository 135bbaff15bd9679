// Figures of an online table, in one run on this machine, for each mix of
// devices: a page host with two page guests (contexts of one headless
// chromium); a page host with the game's window and a page as guests; the
// window as host with two page guests; the window as host with a window and
// a page as guests. Each table plays a three-player game in real time over
// the repository's relay (one nats-server on loopback ports, its own for
// each table), each key pressed a moment after the game waits for it. Each
// window runs in an Xvfb of its own, watched by build/bench/table_window.
// - from a key on a guest to the changed picture drawn on every device;
// - the bytes per second the table's devices send while playing;
// - the bytes a guest (a page, or a window) that joins in the middle
//   receives until it shows the whole picture;
// - the CPU of each window while the table waits for a key;
// and it writes the all-page game's messages as bench/data/table_game.jsonl,
// the recording the relay's load benchmark replays, then runs that
// benchmark on it, so all the figures of an online table come side by side.
// Run from the source folder after `cmake --build --preset web` and the
// default build:
//   node bench/table_figures.mjs [TURN_BOXES] [--no-load] [--only=TABLE]
// (--only: one table of TABLES by its name, without the relay's load).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { chromium } from '../tests/web/node_modules/playwright-core/index.mjs';
import { startRelay } from '../tests/web/relay_harness.mjs';
import { serveSite } from '../tests/web/site_server.mjs';
import { carriedBetween, relayConnections, relayPorts } from './table_sockets.mjs';
import { drawnAtRest, monotonicMs, openWindow, takeWindowSeat, windowHost } from './table_window.mjs';

const SITE = path.resolve('build-web/site');
const RECORDING = path.resolve('bench/data/table_game.jsonl');
const CHROMIUM = '/usr/bin/chromium';
const TURN_BOXES = Number(process.argv.slice(2).find((a) => /^\d+$/.test(a)) || 15);
const WITH_LOAD = !process.argv.includes('--no-load');
const ONLY = (process.argv.find((a) => a.startsWith('--only=')) || '').slice('--only='.length);
const THINK_MS = 400;
// A guest's picture may trail the host's while it plays an animation at the
// host's spacing: each key waits until every device's picture has rested
// this long, so that the first picture after the key is its answer.
const REST_MS = 300;
const IDLE_MS = 10000;
const IDLE_AFTER_MS = 5000;
const WAIT_MS = 60000;
const TARGET_LATENCY_MS = 50;
const TARGET_PLAY_BYTES_PER_S = 2000;
const TARGET_JOIN_BYTES = 30000;
const TARGET_IDLE_PERCENT = 1;
const SEAT_GUEST = 2;
const SETUP_KEYS = ['ArrowUp', 's', 'Space', 'p', '3', 'Enter', ...'Ann', 'Enter', ...'Bob', 'Enter', ...'Cat', 'Enter'];

// The mixes of devices, each a table of its own.
const TABLES = [
  { name: 'pages', host: 'page', guests: ['page', 'page'], late: 'page', recorded: true },
  { name: 'window guest', host: 'page', guests: ['window', 'page'], late: 'window' },
  { name: 'window host', host: 'window', guests: ['page', 'page'] },
  { name: 'window host and guest', host: 'window', guests: ['window', 'page'] },
];

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function openPage(browser, address) {
  const context = await browser.newContext({ viewport: { width: 900, height: 900 } });
  const page = await context.newPage();
  await page.goto(address);
  await page.waitForFunction(() => window.pawnsTable && window.pawnsTable.report, null, { timeout: WAIT_MS });
  return {
    kind: 'page', page, context,
    press: (key) => page.keyboard.press(key),
    stop: () => context.close(),
  };
}

const report = (device) => device.page.evaluate(() => window.pawnsTable.report());

// A page's clock (the table's epochMs) against this process's monotonic
// one: the offset of the look with the shortest round trip, and half that
// trip, the most the offset can be off.
async function pageClock(device) {
  let best = { trip: Infinity };
  for (let k = 0; k < 20; ++k) {
    const before = monotonicMs();
    const epoch = await device.page.evaluate(() => performance.timeOrigin + performance.now());
    const after = monotonicMs();
    if (after - before < best.trip) best = { trip: after - before, offset: epoch - (before + after) / 2 };
  }
  return { offset: best.offset, error: best.trip / 2 };
}

// The page as the table's host: its game waits for a key with every key
// delivered and every change sent.
function pageHost(device) {
  async function quiet() {
    const handle = await device.page.waitForFunction(() => {
      const state = window.pawnsConsole.state();
      const table = window.pawnsTable.report();
      return state.ready && state.waiting && !table.framePending && !table.keysPending ? table : null;
    }, null, { timeout: WAIT_MS, polling: 5 });
    return handle.jsonValue();
  }
  return {
    device,
    quiet,
    async press(from, key) {
      const before = (await report(device)).delivered;
      await from.press(key);
      await device.page.waitForFunction((n) => window.pawnsTable.report().delivered > n, before, { timeout: WAIT_MS });
      return quiet();
    },
    setUpKey: async (key) => {
      await device.press(key);
      return quiet();
    },
    seatHeld: async (seat) => ((await report(device)).seats[seat - 1] || {}).kind === SEAT_GUEST,
  };
}

// The window as host: its link hidden (F7) before the setup, as a host
// does once the guests have it.
function asWindowHost(device, someGuest) {
  const host = windowHost(device);
  return {
    ...host,
    setUpKey: (key) => host.press(device, key),
    seatHeld: (seat) => someGuest().page.evaluate(([s, guestKind]) => {
      const held = window.pawnsTable.seatState && window.pawnsTable.seatState.seats[s - 1];
      return Boolean(held && held.kind === guestKind);
    }, [seat, SEAT_GUEST]),
  };
}

async function windowLink(device) {
  for (let tries = 0; tries < 100; ++tries) {
    const link = (/^(http\S*#table=\S+)$/m.exec(device.output()) || [])[1];
    if (link) return link;
    await sleep(100);
  }
  throw new Error('the window host printed no link');
}

async function openTable(browser, server, relay, mix) {
  const relayParameter = 'relay=' + encodeURIComponent(relay.urls.join(','));
  const natsRelay = `--relay=${relay.natsUrls[0]}`;
  const guests = [];
  let host;
  let link;
  if (mix.host === 'page') {
    const device = await openPage(browser, `${server.url}index.html?seed=1&${relayParameter}#host`);
    link = await device.page.evaluate(() => window.pawnsTable.link);
    host = pageHost(device);
  } else {
    const device = await openWindow([natsRelay, '--host', `--site=${server.url}index.html?${relayParameter}`]);
    link = await windowLink(device);
    host = asWindowHost(device, () => guests.find((g) => g.kind === 'page'));
    await device.press('F7');
  }
  const openGuest = (kind) => (kind === 'page' ? openPage(browser, link) : openWindow([natsRelay, `--join=${link}`]));
  for (const kind of mix.guests) guests.push(await openGuest(kind));
  await host.quiet();
  for (const key of SETUP_KEYS) await host.setUpKey(key);
  for (const [i, guest] of guests.entries()) {
    const seat = i + 2;
    if (guest.kind === 'page') {
      await guest.page.click(`#table li[data-seat="${seat}"] button`);
      await guest.page.waitForFunction((s) => window.pawnsTable.report().seat === s, seat, { timeout: WAIT_MS });
    } else {
      await takeWindowSeat(guest, seat, host.seatHeld);
    }
  }
  return { host, guests, devices: [host.device, ...guests], link, openGuest, natsRelay };
}

// A page's record of its keys, of the frames it drew and of its messages,
// from now on.
function startTracing(device, isHost) {
  return device.page.evaluate((host) => {
    window.pawnsTable.trace = host ? { delivered: [], shown: [] } : { keys: [], shown: [] };
    window.pawnsTable.channel.log = [];
  }, isHost);
}

// Once nothing was drawn on the device for `ms`.
async function atRest(device, ms) {
  if (device.kind === 'window') {
    await drawnAtRest(device, ms);
    return;
  }
  await device.page.waitForFunction((rest) => {
    const { shown } = window.pawnsTable.trace;
    const last = shown.length ? shown[shown.length - 1].at_ms : -Infinity;
    return performance.timeOrigin + performance.now() - last >= rest;
  }, ms, { timeout: WAIT_MS, polling: 20 });
}

// Each device's keys and drawings, on this process's monotonic clock.
async function timeline(device, isHost, since) {
  if (device.kind === 'window') {
    const drawn = (await device.drawings()).filter((t) => t >= since);
    return { kind: 'window', keys: isHost ? [] : device.keys.map((k) => k.at_ms).filter((t) => t >= since), drawn };
  }
  const { trace, log } = await device.page.evaluate(() => ({ trace: window.pawnsTable.trace, log: window.pawnsTable.channel.log }));
  const clock = device.clock;
  const mono = (t) => t - clock.offset;
  return {
    kind: 'page',
    keys: (trace.keys || []).map((k) => mono(k.at_ms)),
    delivered: (trace.delivered || []).map((d) => ({ ...d, at_ms: mono(d.at_ms) })),
    shown: trace.shown.map((s) => ({ ...s, at_ms: mono(s.at_ms) })),
    log,
  };
}

// From each guest's key to the first picture after it drawn on every
// device: on a page the first frame after the one the host's page had when
// it delivered the key (any frame after the key where the host is a
// window), in a window its first drawing after the key. A key is left out
// when a device drew nothing after it.
function latencies(lines) {
  const [host] = lines;
  const samples = [];
  const each = lines.map(() => []);
  let missed = 0;
  for (const pressed of lines.slice(1).flatMap((line) => line.keys).sort((a, b) => a - b)) {
    let frame = -Infinity;
    if (host.kind === 'page') {
      const delivered = host.delivered.find((d) => d.at_ms >= pressed);
      if (!delivered) { ++missed; continue; }
      frame = delivered.frame + 1;
    }
    const times = lines.map((line) => (line.kind === 'window'
      ? line.drawn.find((t) => t >= pressed)
      : (line.shown.find((s) => s.frame >= frame && s.at_ms >= pressed) || {}).at_ms));
    if (times.some((t) => t === undefined)) { ++missed; continue; }
    samples.push(Math.max(...times) - pressed);
    times.forEach((t, i) => each[i].push(t - pressed));
  }
  return { samples, missed, each };
}

// A guest that joins now and leaves once it shows the host's whole picture:
// the bytes it received until then, counted at its connection (a page's
// also as its own count of the sealed messages).
async function lateJoin(table, mix, relay) {
  const ports = relayPorts(relay);
  if (mix.late === 'page') {
    const known = new Set(relayConnections(ports).map((c) => c.local));
    const late = await table.openGuest('page');
    await late.page.waitForFunction(() => window.pawnsTable.report().frame >= 0, null, { timeout: WAIT_MS });
    const sealed = (await report(late)).received.bytes;
    const wire = relayConnections(ports).filter((c) => !known.has(c.local)).reduce((n, c) => n + c.received, 0);
    await late.stop();
    return { wire, sealed };
  }
  const late = await table.openGuest('window');
  // The connection's count as it grows, to read it at the drawing that
  // completed the picture.
  const counts = [];
  let watching = true;
  const watcher = (async () => {
    while (watching) {
      const mine = relayConnections(ports).filter((c) => c.pid === late.pid);
      counts.push({ at_ms: monotonicMs(), received: mine.reduce((n, c) => n + c.received, 0) });
      await sleep(10);
    }
  })();
  try {
    const expected = await hostPicture(table.host.device);
    for (let tries = 0; tries < 20; ++tries) {
      // Its drawings come to rest; the last one, before any screenshot
      // draws its own notice, completed the picture if the picture is the
      // host's.
      const completed = await drawnAtRest(late, 500);
      if (completed === -Infinity) continue;
      const shown = await late.nativePicture();
      if (shown.size !== expected.size || shown.rgba !== expected.rgba) continue;
      watching = false;
      await watcher;
      return { wire: (counts.find((c) => c.at_ms >= completed) || counts[counts.length - 1]).received };
    }
    throw new Error('the late window never showed the host\'s picture');
  } finally {
    watching = false;
    await late.stop();
  }
}

async function hostPicture(device) {
  if (device.kind === 'window') return device.nativePicture();
  const picture = await device.page.evaluate(() => window.pawnsConsole.nativePicture());
  return { size: `${picture.width}x${picture.height}`, rgba: picture.rgba };
}

async function playTable(browser, server, mix) {
  const relay = await startRelay({ origins: [new URL(server.url).origin] });
  let table = null;
  try {
    table = await openTable(browser, server, relay, mix);
    const { host, devices } = table;
    for (const [i, device] of devices.entries()) {
      if (device.kind !== 'page') continue;
      device.clock = await pageClock(device);
      await startTracing(device, i === 0);
    }
    const ports = relayPorts(relay);
    const started = monotonicMs();
    const wireBefore = relayConnections(ports);
    let state = await host.quiet();
    let boxes = 0;
    let letter = 0;
    let joined = null;
    const press = async (device, key) => {
      const waited = monotonicMs();
      await Promise.all(devices.map((d) => atRest(d, REST_MS)));
      await sleep(THINK_MS - (monotonicMs() - waited));
      return host.press(device, key);
    };
    while (boxes < TURN_BOXES) {
      const device = devices[state.turn - 1];
      if (!state.lineInput) {
        if (state.program === 'PAWNS') {
          ++boxes;
          letter = 0;
          if (mix.late && boxes === Math.ceil(TURN_BOXES / 2) && !joined) joined = await lateJoin(table, mix, relay);
        }
        state = await press(device, ' ');
        continue;
      }
      await press(device, 'ABCD'[letter++ % 4]);
      state = await press(device, 'Enter');
    }
    const playedS = (monotonicMs() - started) / 1000;
    const wire = carriedBetween(wireBefore, relayConnections(ports));
    const windows = devices.filter((d) => d.kind === 'window');
    const windowSent = windows.reduce((n, w) => n + carriedBetween(wireBefore, relayConnections(ports), w.pid).sent, 0);
    const lines = [];
    for (const [i, device] of devices.entries()) lines.push(await timeline(device, i === 0, started));
    // Idle: the table waits for the next turn's key, the last tone's audio
    // device closed.
    await sleep(IDLE_AFTER_MS);
    const idle = await Promise.all(windows.map(async (w) => ({ role: w === host.device ? 'host' : 'guest', ...(await w.cpu(IDLE_MS)) })));
    for (const device of devices) if (device.clock) device.clock.after = await pageClock(device);
    const clockError = Math.max(0, ...devices.filter((d) => d.clock).map((d) =>
      d.clock.error + Math.abs(d.clock.after.offset - d.clock.offset)));
    if (mix.recorded) writeRecording(lines);
    return { mix, playedS, wire, windowSent, lines, joined, idle, clockError, ...latencies(lines) };
  } finally {
    if (table) for (const device of table.devices) await device.stop();
    await relay.stop();
  }
}

// The all-page game's messages, for the relay's load benchmark.
function writeRecording(lines) {
  const messages = lines.flatMap((line, i) => line.log.map((m) => ({ ...m, from: i === 0 ? 'host' : 'guest' })))
    .sort((a, b) => a.at_ms - b.at_ms);
  const first = messages[0].at_ms;
  fs.mkdirSync(path.dirname(RECORDING), { recursive: true });
  fs.writeFileSync(RECORDING, messages.map((m) => JSON.stringify({
    t_ms: Math.round(m.at_ms - first), from: m.from, subject: m.stream, bytes: m.bytes,
  })).join('\n') + '\n');
}

// The figure lines of one table: [what, measured, target, met].
function rowsOf(result) {
  const { mix, samples, each, missed, playedS, wire, windowSent, lines, joined, idle, clockError } = result;
  const names = [`${mix.host} host`, ...mix.guests.map((kind, i) => `${kind} guest ${i + 1}`)];
  const devices = names.join(', ');
  const latency = median(samples);
  const worst = Math.max(...samples);
  const perSecond = wire.sent / playedS;
  const rows = [[
    `from a key on a guest to the changed picture drawn on every device (${devices})`,
    `median ${latency.toFixed(1)} ms, slowest ${worst.toFixed(1)} ms over ${samples.length} keys` +
      `${missed ? `, ${missed} keys with no picture after them left out` : ''}; on each device: median ` +
      names.map((name, i) => `${name} ${median(each[i]).toFixed(1)} ms (slowest ${Math.max(...each[i]).toFixed(1)})`).join(', ') +
      ` (clocks matched within ${clockError.toFixed(2)} ms)`,
    `under ${TARGET_LATENCY_MS} ms median`, latency < TARGET_LATENCY_MS,
  ]];
  let sent = `${perSecond.toFixed(0)} B/s on the devices' connections`;
  if (windowSent) sent += `, of it the windows' ${(windowSent / playedS).toFixed(0)} B/s`;
  if (mix.recorded) {
    const sealed = lines.reduce((n, line) => n + line.log.reduce((m, s) => m + s.bytes, 0), 0);
    const messages = lines.reduce((n, line) => n + line.log.length, 0);
    const host = lines[0].log.reduce((m, s) => m + s.bytes, 0);
    sent += `; sealed messages ${(sealed / playedS).toFixed(0)} B/s, of it the host's ${(host / playedS).toFixed(0)} B/s, ${messages} messages`;
  }
  rows.push([`bytes a second the three devices send while playing (${devices})`, `${sent} over ${playedS.toFixed(0)} s`,
    `under ${TARGET_PLAY_BYTES_PER_S} B/s`, perSecond < TARGET_PLAY_BYTES_PER_S]);
  if (joined) {
    rows.push([`bytes a ${mix.late} guest joining in the middle receives until it shows the whole picture`,
      `${joined.wire} bytes on its connection${joined.sealed ? ` (${joined.sealed} bytes of sealed messages)` : ''}`,
      `under ${TARGET_JOIN_BYTES} bytes`, joined.wire < TARGET_JOIN_BYTES]);
  }
  for (const use of idle) {
    const total = use.window + use.x_server;
    rows.push([`the window ${use.role}'s CPU while the table waits for a key, ${IDLE_MS / 1000} s (${devices})`,
      `${total.toFixed(2)} % of one core (its processes ${use.window.toFixed(2)} %, its X server ${use.x_server.toFixed(2)} %` +
        `${use.ended_threads ? `; ${use.ended_threads} threads ended meanwhile, their share not counted` : ''})`,
      `under ${TARGET_IDLE_PERCENT} %`, total < TARGET_IDLE_PERCENT]);
  }
  return rows;
}

async function tableFigures() {
  const server = await serveSite(SITE);
  const browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'] });
  const rows = [];
  try {
    console.log(`Online tables of three devices on this machine (load average ${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} cores), ` +
      `${TURN_BOXES} turn boxes each in real time, a key ${THINK_MS} ms after the game waits and ${REST_MS} ms after every device's last drawing:`);
    for (const mix of TABLES.filter((t) => !ONLY || t.name === ONLY)) {
      const result = await playTable(browser, server, mix);
      console.log(`The table of ${mix.name}:`);
      for (const [what, measured, target, met] of rowsOf(result)) {
        console.log(`  ${what}: ${measured} (target ${target}) ${met ? 'MET' : 'NOT MET'}`);
        rows.push([`${mix.name}: ${what}`, measured, target, met]);
      }
    }
    console.log(`  the recording of the all-page game's messages: ${path.relative(process.cwd(), RECORDING)}`);
    return rows;
  } finally {
    await browser.close();
    await server.close();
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
  return ['the relay: three nodes against one node, in tables carried', measured, '', / -> MET$/.test(target)];
}

const rows = await tableFigures();
if (WITH_LOAD && !ONLY) rows.push(relayLoad());
console.log('Side by side:');
for (const [what, measured, , met] of rows) console.log(`  ${met ? 'MET    ' : 'NOT MET'}  ${what}: ${measured}`);
console.log(rows.every((r) => r[3]) ? 'MET' : 'NOT MET');
process.exitCode = rows.every((r) => r[3]) ? 0 : 1;
