// Figures of the web page against the native window, in one run:
// - a first visit as scripts/web serves it (the build's brotli copies), up
//   to the title picture and the service worker keeping the page's files:
//   the bytes on the wire (every byte of its connections, either way, the
//   HTTP headers counted), the bodies alone, and the requests;
// - the time from navigation to the title picture waiting for a key, and
//   the same with the network cut after one visit (from the worker's cache);
// - the CPU used by the tab (chromium's renderer processes) while the title
//   waits for a key, beside the native window's (console host and pawns,
//   SDL's dummy audio) over the same span.
// Run from the source folder after `cmake --build --preset web` and the
// default build, under a display for the native window:
//   xvfb-run -a node bench/web_figures.mjs
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { chromium } from '../tests/web/node_modules/playwright-core/index.mjs';
import { serveSite } from '../tests/web/site_server.mjs';

const SITE = path.resolve('build-web/site');
const NATIVE = path.resolve('build/bin/pawns');
const CHROMIUM = '/usr/bin/chromium';
const VISITS = 5;
const IDLE_S = 10;
const SETTLE_MS = 3000;  // after the picture came, before measuring
const TARGET_BYTES = 200000;
const TARGET_TITLE_MS = 1000;
const TARGET_OFFLINE_TITLE_MS = 300;
const TARGET_CPU_PERCENT = 2;
const TICKS_PER_S = 100;  // USER_HZ

function cpuSeconds(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return (Number(fields[11]) + Number(fields[12])) / TICKS_PER_S;
  } catch (e) {
    return 0;  // gone
  }
}

function processes() {
  return fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name)).map((pid) => {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      const command = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0');
      return { pid: Number(pid), parent, command };
    } catch (e) {
      return null;
    }
  }).filter(Boolean);
}

function descendants(root) {
  const all = processes();
  const found = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const p of all) if (!found.has(p.pid) && found.has(p.parent)) { found.add(p.pid); grew = true; }
  }
  return all.filter((p) => found.has(p.pid));
}

async function cpuPercentOver(pids, seconds) {
  const before = pids.reduce((sum, pid) => sum + cpuSeconds(pid), 0);
  await new Promise((done) => setTimeout(done, seconds * 1000));
  const after = pids.reduce((sum, pid) => sum + cpuSeconds(pid), 0);
  return ((after - before) / seconds) * 100;
}

async function titleShown(page) {
  const handle = await page.waitForFunction(() => {
    const c = window.pawnsConsole;
    return c && c.firstPictureAt() !== null ? c.firstPictureAt() : null;
  }, null, { timeout: 30000, polling: 10 });
  return handle.jsonValue();
}

async function webFigures(browser, server) {
  const visits = [];
  for (let n = 0; n < VISITS; ++n) {
    const context = await browser.newContext();
    const page = await context.newPage();
    const sentBefore = server.sent.bytes;
    const wireBefore = server.sent.wire();
    const requestsBefore = server.sent.requests.length;
    await page.goto(server.url);
    const title_ms = await titleShown(page);
    await workerKeepsSite(page);
    const requests = server.sent.requests.slice(requestsBefore);
    // The browser's connections end with its context: their last bytes counted.
    if (n < VISITS - 1) await context.close();
    await new Promise((done) => setTimeout(done, 100));
    visits.push({ title_ms, bytes: server.sent.bytes - sentBefore, wire: server.sent.wire() - wireBefore, requests, context });
  }
  return visits;
}

// The worker has every file and controls the page.
async function workerKeepsSite(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((done) => navigator.serviceWorker.addEventListener('controllerchange', done, { once: true }));
  });
}

// After one visit, reloads with the network cut (a server of its own,
// gone, and the browser offline): the title from the worker's cache.
async function offlineTitles(browser) {
  const own = await serveSite(SITE);
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(own.url);
  await titleShown(page);
  await workerKeepsSite(page);
  await own.close();
  await context.setOffline(true);
  const titles = [];
  for (let n = 0; n < VISITS; ++n) {
    await page.reload();
    titles.push(await titleShown(page));
  }
  await context.close();
  return titles;
}

async function nativeIdlePercent() {
  if (!process.env.DISPLAY) return null;
  if (!fs.existsSync(NATIVE)) return null;
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'pawns-bench-'));
  const child = spawn(NATIVE, [], {
    cwd: home,
    env: { ...process.env, HOME: home, XDG_CONFIG_HOME: home, XDG_STATE_HOME: home, SDL_AUDIODRIVER: 'dummy' },
    stdio: 'ignore',
  });
  await new Promise((done) => setTimeout(done, 3000));  // to the title, waiting for a key
  const pids = descendants(child.pid).map((p) => p.pid);
  const percent = await cpuPercentOver(pids, IDLE_S);
  child.kill('SIGTERM');
  await new Promise((done) => child.once('exit', done));
  fs.rmSync(home, { recursive: true, force: true });
  return { percent, processes: pids.length };
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const server = await serveSite(SITE);
const browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox'] });
try {
  const visits = await webFigures(browser, server);
  const last = visits[visits.length - 1];
  // Chromium renames its child processes; a renderer keeps its client id.
  await new Promise((done) => setTimeout(done, SETTLE_MS));
  const renderers = () => descendants(process.pid)
    .filter((p) => p.command.join(' ').includes('--renderer-client-id')).map((p) => p.pid);
  const browserPids = descendants(process.pid)
    .filter((p) => /chrom/.test(p.command.join(' '))).map((p) => p.pid);
  const [tab, whole, native] = await Promise.all([
    cpuPercentOver(renderers(), IDLE_S),
    cpuPercentOver(browserPids, IDLE_S),
    nativeIdlePercent(),
  ]);
  // The board with the menu: a still picture waiting for a key.
  const page = last.context.pages()[0];
  for (const key of ['Space', 's', 'Space']) await page.keyboard.press(key);
  await page.waitForTimeout(SETTLE_MS);
  const board = await cpuPercentOver(renderers(), IDLE_S);
  await last.context.close();
  const off = await offlineTitles(browser);

  const bytes = median(visits.map((v) => v.bytes));
  const wire = median(visits.map((v) => v.wire));
  const requestCount = median(visits.map((v) => v.requests.length));
  const title = visits.map((v) => v.title_ms);
  const met = [];
  const mark = (ok) => { met.push(ok); return ok ? 'ok' : 'MISSED'; };
  console.log(`first visit as scripts/web serves it, with the worker keeping the page: ${wire} bytes on the wire, headers counted (target: under ${TARGET_BYTES}) ${mark(wire < TARGET_BYTES)}; bodies ${bytes} bytes; ${requestCount} requests`);
  const sentOf = (r) => (r.unchanged ? 'unchanged (304)' : `${r.bytes} bytes${r.encoding ? ' ' + r.encoding : ''}`);
  for (const r of last.requests) console.log(`  ${r.name}: ${sentOf(r)}`);
  console.log(`navigation to the title picture: median ${median(title).toFixed(0)} ms, slowest ${Math.max(...title).toFixed(0)} ms of ${VISITS} fresh visits (target: under ${TARGET_TITLE_MS} ms) ${mark(median(title) < TARGET_TITLE_MS)}`);
  console.log(`the same with the network cut after one visit: median ${median(off).toFixed(0)} ms, slowest ${Math.max(...off).toFixed(0)} ms of ${VISITS} reloads (target: under ${TARGET_OFFLINE_TITLE_MS} ms) ${mark(median(off) < TARGET_OFFLINE_TITLE_MS)}`);
  console.log(`title (with blinking text) waiting for a key, ${IDLE_S} s: tab ${tab.toFixed(2)} % of one core (target: under ${TARGET_CPU_PERCENT} %) ${mark(tab < TARGET_CPU_PERCENT)}; whole headless browser ${whole.toFixed(2)} %`);
  if (native)
    console.log(`  native window at the same time: host + program ${native.percent.toFixed(2)} % of one core (${native.processes} processes)`);
  else
    console.log('  native window: left out (no DISPLAY, or the default build is missing)');
  console.log(`board with the menu (a still picture) waiting for a key: tab ${board.toFixed(2)} % of one core`);
  console.log(met.every(Boolean) ? 'MET' : 'NOT MET');
} finally {
  await browser.close();
  await server.close();
}
