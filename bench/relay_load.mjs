// How many online tables the relay carries, on loopback: one nats-server
// (relay/nats.conf) alone on one core, then the three-node cluster
// (relay/cluster) with each node alone on a core of its own and each table's
// devices on different nodes, as a multiple of one node. A table is a host
// and two guests on WebSocket connections of their own that replay a recorded
// game at its real pace, random payloads of the recorded lengths, each table
// at its own point of the game. A number of tables is carried when every
// message sent in the measured seconds arrives and the delivery p99 is under
// 250 ms. Each search grows by half while carried, then halves the gap, a
// bounded number of steps, each on a fresh relay (again when the load
// processes fell behind their own timers); then the cluster once more with each table's
// devices on one node, so no message crosses a route, to show what the
// routes cost. Past a node's open-file limit the devices share connections,
// and the figures say so. The load goes to 127.0.0.1 only, from processes on
// other cores, and the run stops by itself.
//   node bench/relay_load.mjs [--only one|cluster] [--start N] [--steps N]
//     [--seconds S] [--workers W] [--max-tables N] [--recording FILE]
//     [--transport ws|tcp] [--no-control]
import { execFileSync, fork } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { monitorEventLoopDelay } from 'node:perf_hooks';
import { fileURLToPath } from 'node:url';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const RECORDING = path.join(HERE, 'data/table_game.jsonl');
const TARGET_P99_MS = 250;
const TARGET_RATIO = 2.5;
const WARM_MS = 3000;
const DRAIN_MS = 2000;
const BUCKET_MS = 0.1;
const BUCKETS = 20000;
const TIMESTAMP_BYTES = 8;
const FEWEST_TABLES = 100;
const ROUNDING = 50;
const FAVOURED_NICE = -19;
const GROWTH = 1.5;
const LAG_LIMIT_MS = 50;
const LAGGED_ATTEMPTS = 3;
// Host streams reach both guests, except the direct one of one guest.
const DIRECT_STREAM = 'd';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const count = (n) => Math.round(n).toLocaleString('en');

// Where each table's host and two guests connect: node indexes.
const LAYOUTS = {
  one: { nodes: 1, name: 'one node', place: () => [0, 0, 0] },
  apart: { nodes: 3, name: 'three nodes, devices apart', place: (t) => [t % 3, (t + 1) % 3, (t + 2) % 3] },
  together: { nodes: 3, name: 'three nodes, devices together', place: (t) => [t % 3, t % 3, t % 3] },
};

// ---- the recording ----------------------------------------------------

function readRecording(file) {
  const lines = fs.readFileSync(file, 'utf8').split('\n').filter((line) => line.trim());
  const messages = lines.map((line, n) => {
    let m;
    try {
      m = JSON.parse(line);
    } catch {
      throw new Error(`${file}:${n + 1}: not JSON`);
    }
    if (!Number.isFinite(m.t_ms) || m.t_ms < 0 || !['host', 'guest'].includes(m.from) ||
        typeof m.subject !== 'string' || !/^[A-Za-z0-9_-]+$/.test(m.subject) ||
        !Number.isInteger(m.bytes) || m.bytes < TIMESTAMP_BYTES || m.bytes > 65536)
      throw new Error(`${file}:${n + 1}: expected {"t_ms", "from": "host"|"guest", "subject", "bytes": 8..65536}`);
    return { t: m.t_ms, from: m.from, stream: m.subject, bytes: m.bytes };
  });
  if (messages.length === 0) throw new Error(`${file}: no messages`);
  messages.sort((a, b) => a.t - b.t);
  return messages;
}

function describeRecording(messages) {
  const seconds = messages.at(-1).t / 1000;
  const bytes = messages.reduce((sum, m) => sum + m.bytes, 0);
  return { seconds, count: messages.length, perSecond: messages.length / seconds, bytesPerSecond: bytes / seconds };
}

// ---- the relay's side of the measurement -------------------------------

const CLOCK_TICKS = 100;

// User and system seconds of a process so far.
function cpuTimes(pid) {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return { user: Number(fields[11]) / CLOCK_TICKS, system: Number(fields[12]) / CLOCK_TICKS };
}

function cpuSeconds(pid) {
  const { user, system } = cpuTimes(pid);
  return user + system;
}

// The Go runtime's line for each garbage collection (GODEBUG=gctrace=1) in
// a node's log: when its marking ran alongside delivery, how long it took.
function collections(logFile) {
  const text = fs.existsSync(logFile) ? fs.readFileSync(logFile, 'utf8') : '';
  return [...text.matchAll(/^gc \d+ @[\d.]+s \d+%: ([\d.]+)\+([\d.]+)\+([\d.]+) ms clock.*?(\d+)->(\d+)->(\d+) MB/gm)]
    .map((m) => ({ pauses: Number(m[1]) + Number(m[3]), markMs: Number(m[2]), heapMiB: Number(m[4]) }));
}

function residentMiB(pid) {
  const line = fs.readFileSync(`/proc/${pid}/status`, 'utf8').split('\n').find((l) => l.startsWith('VmRSS:'));
  return Number(line.split(/\s+/)[1]) / 1024;
}

// Busy seconds of one core so far: its user, system and interrupt time, so
// the kernel's work for the relay's sockets on that core counts too.
function coreBusySeconds(core) {
  const line = fs.readFileSync('/proc/stat', 'utf8').split('\n').find((l) => l.startsWith(`cpu${core} `));
  const [user, nice, system, , , irq, softirq, steal] = line.trim().split(/\s+/).slice(1).map(Number);
  return (user + nice + system + irq + softirq + steal) / CLOCK_TICKS;
}

// Every thread of `pid`, and those it starts later, on these cores.
function pin(pid, cores) {
  execFileSync('taskset', ['--all-tasks', '--pid', '--cpu-list', cores, String(pid)], { stdio: 'ignore' });
}

// Every thread of `pid` first in line for its core against the machine's
// other programs (the threads it starts later inherit it); false when this
// user may not.
function favour(pid) {
  try {
    for (const task of fs.readdirSync(`/proc/${pid}/task`)) os.setPriority(Number(task), FAVOURED_NICE);
    return true;
  } catch {
    return false;
  }
}

function openFileLimit(pid) {
  const line = fs.readFileSync(`/proc/${pid}/limits`, 'utf8').split('\n').find((l) => l.startsWith('Max open files'));
  return Number(line.split(/\s+/)[3]);
}

// The node's own counters: messages in and out of all its connections, and
// of those its routes' share.
async function nodeCounters(monitorUrl) {
  const varz = await (await fetch(`${monitorUrl}/varz`)).json();
  const routez = await (await fetch(`${monitorUrl}/routez`)).json();
  const routes = routez.routes || [];
  return {
    in: varz.in_msgs,
    out: varz.out_msgs,
    routeIn: routes.reduce((sum, r) => sum + r.in_msgs, 0),
    routeOut: routes.reduce((sum, r) => sum + r.out_msgs, 0),
  };
}

// The times read at once, before the counters, which a busy node may
// answer late.
function nodeTimes(pid, core, logFile) {
  return { cpu: cpuTimes(pid), core: coreBusySeconds(core), gcs: collections(logFile).length };
}

function nodeFigures(before, after, wall, pid, logFile) {
  const cpu = after.cpu.user + after.cpu.system - before.cpu.user - before.cpu.system;
  const rate = (key) => (after.counters[key] - before.counters[key]) / wall;
  const handled = rate('in') + rate('out');
  const gcs = collections(logFile).slice(before.gcs, after.gcs);
  return {
    cpu: cpu / wall,
    kernelShare: (after.cpu.system - before.cpu.system) / Math.max(1e-9, cpu),
    gcs,
    markShare: gcs.reduce((sum, g) => sum + g.markMs, 0) / (wall * 1000),
    coreBusy: (after.core - before.core) / wall,
    rss: residentMiB(pid),
    clientIn: rate('in') - rate('routeIn'),
    clientOut: rate('out') - rate('routeOut'),
    routeIn: rate('routeIn'),
    routeOut: rate('routeOut'),
    handled,
    micros: handled > 0 ? (cpu / wall) * 1e6 / handled : Infinity,
  };
}

function percentile(histogram, total, fraction) {
  let seen = 0;
  for (let i = 0; i < histogram.length; ++i) {
    seen += histogram[i];
    if (seen >= total * fraction) return i === histogram.length - 1 ? Infinity : (i + 1) * BUCKET_MS;
  }
  return Infinity;
}

const fmt = (ms) => (Number.isFinite(ms) ? ms.toFixed(1) : `>${(BUCKETS * BUCKET_MS).toFixed(0)}`);

function serverVersion(binary) {
  return execFileSync(binary, ['--version'], { encoding: 'utf8' }).trim().replace(/^nats-server: /, '');
}

// ---- one step: a fresh relay carrying a number of tables ------------------

// Consecutive table indexes for each load process.
function shareTables(tables, processes) {
  let first = 0;
  return Array.from({ length: processes }, (_, w) => {
    const share = Math.floor(tables / processes) + (w < tables % processes ? 1 : 0);
    first += share;
    return { first: first - share, tables: share };
  });
}

// The load processes' reports of the measured seconds, together.
function deliveries(reports, wall) {
  const sum = (key) => reports.reduce((total, r) => total + r[key], 0);
  const histogram = new Array(BUCKETS + 1).fill(0);
  for (const r of reports) r.histogram.forEach((n, i) => { histogram[i] += n; });
  const timed = histogram.reduce((a, b) => a + b, 0);
  return {
    loadLag: Math.max(...reports.map((r) => r.lagP99)),
    sentPerSecond: sum('windowSent') / wall,
    deliveredPerSecond: sum('windowReceived') / wall,
    lost: sum('windowExpected') - sum('windowReceived'),
    errors: reports.flatMap((r) => r.errors),
    timed,
    p50: percentile(histogram, timed, 0.5),
    p99: percentile(histogram, timed, 0.99),
  };
}

function makeStepper({ startRelay, workers, recording, seconds, transport, cores }) {
  const ask = (worker, request) => new Promise((answer) => {
    worker.once('message', answer);
    worker.send(request);
  });
  const loadSeconds = () => workers.reduce((sum, w) => sum + cpuSeconds(w.pid), 0);

  async function measure(layoutName, tables) {
    const layout = LAYOUTS[layoutName];
    const relay = await startRelay({ nodes: layout.nodes, env: { GOMAXPROCS: '1', GODEBUG: 'gctrace=1' }, monitor: true });
    try {
      const nodes = Array.from({ length: layout.nodes }, (_, i) =>
        ({ pid: relay.pid(i), core: cores[i], log: path.join(relay.scratch, `node-${i + 1}.log`) }));
      for (const node of nodes) pin(node.pid, String(node.core));
      const favoured = nodes.every((node) => favour(node.pid));
      const limit = openFileLimit(nodes[0].pid);
      const budget = Math.min(40000, limit) - 200;
      const urls = transport === 'ws' ? relay.urls : relay.natsUrls;
      const shares = shareTables(tables, workers.length);
      const setupStart = Date.now();
      const ready = await Promise.all(workers.map((worker, w) => ask(worker, {
        start: {
          urls, layout: layoutName, recording, localAddress: `127.0.1.${w + 1}`,
          connectionLimit: Math.floor(budget / workers.length), ...shares[w],
        },
      })));
      const failed = ready.find((r) => r.error);
      if (failed) throw new Error(`a load process could not connect: ${failed.error}`);
      const setupSeconds = (Date.now() - setupStart) / 1000;
      const connections = ready.reduce((sum, r) => sum + r.connections, 0);
      await sleep(WARM_MS);
      const snapshot = async () => {
        const times = { nodes: nodes.map((node) => nodeTimes(node.pid, node.core, node.log)), load: loadSeconds(), at: performance.now() };
        const counters = await Promise.all(relay.monitorUrls.map(nodeCounters));
        times.nodes.forEach((node, i) => { node.counters = counters[i]; });
        return times;
      };
      const before = await snapshot();
      await Promise.all(workers.map((worker) => ask(worker, { mark: true })));
      await sleep(seconds * 1000);
      await Promise.all(workers.map((worker) => ask(worker, { mark: true })));
      const after = await snapshot();
      const wall = (after.at - before.at) / 1000;
      const nodeResults = nodes.map((node, i) => ({ ...nodeFigures(before.nodes[i], after.nodes[i], wall, node.pid, node.log), core: node.core }));
      const reports = await Promise.all(workers.map((worker) => ask(worker, { stop: true })));
      const result = {
        layout: layoutName,
        tables,
        devices: tables * 3,
        connections,
        limit,
        favoured,
        setupSeconds,
        loadAverage: os.loadavg()[0],
        nodes: nodeResults,
        loadCores: (after.load - before.load) / wall,
        ...deliveries(reports, wall),
      };
      // A load process late on its own timers would count its lateness as the relay's.
      result.lagged = result.loadLag > LAG_LIMIT_MS;
      result.carried = !result.lagged && result.lost === 0 && result.errors.length === 0 && result.timed > 0 &&
        result.p99 < TARGET_P99_MS;
      printStep(result);
      return result;
    } finally {
      await relay.stop();
    }
  }

  return async function step(layoutName, tables) {
    for (let attempt = 1; ; ++attempt) {
      const result = await measure(layoutName, tables);
      if (!result.lagged || attempt === LAGGED_ATTEMPTS) return result;
      console.log(`        the load processes fell behind (their timers late by ${result.loadLag.toFixed(0)} ms at p99): measured again`);
    }
  };
}

function describeCollections({ gcs, markShare }) {
  if (gcs.length === 0) return 'no garbage collection';
  const marks = gcs.map((g) => g.markMs);
  return `${gcs.length} garbage collection${gcs.length > 1 ? 's' : ''}, marking ${Math.min(...marks).toFixed(0)} to ` +
    `${Math.max(...marks).toFixed(0)} ms while delivering (${(markShare * 100).toFixed(1)} % of the time; heap up to ` +
    `${Math.max(...gcs.map((g) => g.heapMiB))} MB), stops up to ${Math.max(...gcs.map((g) => g.pauses)).toFixed(1)} ms`;
}

const nodeCpus = (r) => `${r.nodes.map((n) => (n.cpu * 100).toFixed(0)).join(', ')} %`;

// The nodes' garbage collections in a step, in short.
function marking(r) {
  const marks = r.nodes.flatMap((n) => n.gcs.map((g) => g.markMs));
  const share = Math.max(...r.nodes.map((n) => n.markShare));
  return marks.length ? `marking up to ${Math.max(...marks).toFixed(0)} ms, ${(share * 100).toFixed(1)} % of the time` : 'no collection';
}

function printStep(r) {
  console.log(`${String(r.tables).padStart(6)}  ${String(r.devices).padStart(7)}  ${String(r.connections).padStart(11)}  ` +
    `${fmt(r.p50).padStart(7)}/${fmt(r.p99).padStart(7)} ms  ${String(r.lost).padStart(6)}  ` +
    `${r.sentPerSecond.toFixed(0).padStart(7)}  ${r.deliveredPerSecond.toFixed(0).padStart(7)}  ` +
    `${(r.loadCores * 100).toFixed(0).padStart(5)} %, ${r.loadLag.toFixed(1).padStart(5)} ms  ${r.loadAverage.toFixed(1).padStart(5)}  ` +
    `${r.carried ? 'carried' : r.lagged ? 'not measured' : 'NOT carried'} (set up in ${r.setupSeconds.toFixed(1)} s)` +
    `${r.connections < r.devices ? `; devices share connections past the open-file limit of ${r.limit}` : ''}`);
  r.nodes.forEach((n, i) => {
    console.log(`        ${r.nodes.length > 1 ? `node-${i + 1}` : 'the node'} on core ${n.core}${r.favoured ? ` at nice ${FAVOURED_NICE}` : ''}: CPU ${(n.cpu * 100).toFixed(1)} % ` +
      `(${(n.kernelShare * 100).toFixed(0)} % of it in the kernel), the core ${(n.coreBusy * 100).toFixed(1)} % busy, ` +
      `RSS ${n.rss.toFixed(0)} MiB; messages a second from clients ` +
      `${n.clientIn.toFixed(0)}, to clients ${n.clientOut.toFixed(0)}, over routes in ${n.routeIn.toFixed(0)} and out ` +
      `${n.routeOut.toFixed(0)}: ${n.micros.toFixed(1)} µs of CPU a message; ${describeCollections(n)}`);
  });
  for (const error of r.errors.slice(0, 3)) console.log(`        relay said: ${error}`);
}

// ---- the search: step up while carried, then halve the gap ---------------

async function search(step, layoutName, first, { maxSteps, maxTables }) {
  const rounded = (n) => Math.min(maxTables, Math.max(FEWEST_TABLES, Math.round(n / ROUNDING) * ROUNDING));
  const steps = [];
  let carried = null;
  let refused = null;
  let next = rounded(first);
  while (steps.length < maxSteps) {
    const result = await step(layoutName, next);
    steps.push(result);
    if (result.carried) carried = result;
    else refused = result;
    if (!refused) {
      if (next >= maxTables) break;
      next = rounded(next * GROWTH);
    } else if (!carried) {
      if (next <= FEWEST_TABLES) break;
      next = rounded(next / GROWTH);
    } else {
      const gap = refused.tables - carried.tables;
      if (gap <= Math.max(2 * ROUNDING, carried.tables * 0.1)) break;
      next = rounded((carried.tables + refused.tables) / 2);
      if (next === carried.tables || next === refused.tables) break;
    }
  }
  return { carried, refused, steps, tables: carried ? carried.tables : 0 };
}

function describeSearch(name, found) {
  const above = found.refused ? `, not ${count(found.refused.tables)} (p99 ${fmt(found.refused.p99)} ms, ${found.refused.lost} lost; ` +
    `CPU ${nodeCpus(found.refused)}, ${marking(found.refused)})` : '';
  return found.carried
    ? `${name}: ${count(found.tables)} tables (p99 ${fmt(found.carried.p99)} ms, none lost; CPU ${nodeCpus(found.carried)}, ` +
      `${marking(found.carried)})${above}`
    : `${name}: not even ${count(found.refused.tables)} tables${above}`;
}

const TABLE_HEAD = 'tables  devices  connections  delivery p50/p99 ms    lost    in/s    out/s  load CPU, lag p99  load avg';

// What the routes cost: the same nodes and cores at the same tables, each
// table's devices apart against together, and the one node's cost a message.
function explainRoutes(one, apart, together) {
  const total = (r, key) => r.nodes.reduce((s, n) => s + n[key], 0);
  const perTable = (r, key) => total(r, key) / r.tables;
  const client = (r) => perTable(r, 'clientIn') + perTable(r, 'clientOut');
  const route = (r) => perTable(r, 'routeIn') + perTable(r, 'routeOut');
  const cost = (r) => total(r, 'cpu') * 1e6 / (total(r, 'handled') || 1);
  console.log(`What the routes cost, at ${count(apart.tables)} tables on the same three nodes and cores:`);
  for (const r of [apart, together]) {
    console.log(`  ${LAYOUTS[r.layout].name}: delivery p99 ${fmt(r.p99)} ms, ${r.lost} lost; the nodes' CPU ` +
      `${nodeCpus(r)}, ${marking(r)}; a table a second ${client(r).toFixed(1)} messages ` +
      `in and out of clients and ${route(r).toFixed(1)} over routes; ${cost(r).toFixed(1)} µs of CPU a message`);
  }
  if (one) {
    console.log(`  one node at ${count(one.tables)} tables: a table a second ${client(one).toFixed(1)} messages in and out, ` +
      `${cost(one).toFixed(1)} µs of CPU a message`);
  }
  // Clients' messages at the cost measured without routes; the rest is the routes'.
  const clientMicros = cost(together);
  const routeMicros = (total(apart, 'cpu') * 1e6 - clientMicros * (total(apart, 'clientIn') + total(apart, 'clientOut'))) /
    Math.max(1, total(apart, 'routeIn') + total(apart, 'routeOut'));
  const work = (r) => client(r) * clientMicros + route(r) * routeMicros;
  console.log(`  so a message over a route costs a node about ${routeMicros.toFixed(1)} µs against ${clientMicros.toFixed(1)} µs ` +
    `a client's; a table apart asks ${work(apart).toFixed(0)} µs of CPU a second against ${work(together).toFixed(0)} µs together: ` +
    `with the devices apart, three cores can carry at most ${(3 * work(together) / work(apart)).toFixed(2)} times what one carries ` +
    `(${(3 * client(together) / (client(apart) + route(apart))).toFixed(2)} if a route's message cost as much as a client's)`);
}

async function main(argv) {
  const option = (name, fallback) => {
    const at = argv.indexOf(name);
    return at < 0 ? fallback : argv[at + 1];
  };
  const only = option('--only', 'both');
  const start = Number(option('--start', 3000));
  const maxSteps = Number(option('--steps', 5));
  const maxTables = Number(option('--max-tables', 20000));
  const seconds = Number(option('--seconds', 15));
  const cpus = os.cpus().length;
  const workerCount = Number(option('--workers', Math.min(8, Math.max(2, cpus - 6))));
  const recordingFile = option('--recording', RECORDING);
  const transport = option('--transport', 'ws');
  const control = !argv.includes('--no-control');
  if (!['both', 'one', 'cluster'].includes(only)) throw new Error('--only one or cluster');
  if (!['ws', 'tcp'].includes(transport)) throw new Error('--transport ws or tcp');
  if (!(start >= FEWEST_TABLES && start <= maxTables && maxTables <= 30000 && maxSteps >= 1 && maxSteps <= 12 &&
        seconds >= 1 && seconds <= 60 && workerCount >= 1 && workerCount <= 32))
    throw new Error(`--start ${FEWEST_TABLES}..--max-tables (at most 30000), --steps 1..12, --seconds 1..60, --workers 1..32`);
  if (cpus < 6) throw new Error('needs a machine of six cores or more: three for the nodes, the rest for the load');
  const recording = readRecording(recordingFile);
  const about = describeRecording(recording);

  const { startRelay, natsServerPath } = await import('../tests/web/relay_harness.mjs');
  // The nodes on the last three cores, one node on the last; the load on the others.
  const cores = [cpus - 1, cpus - 2, cpus - 3];
  const loadCores = `0-${cpus - 4}`;
  const workers = Array.from({ length: workerCount }, () => fork(fileURLToPath(import.meta.url), ['--worker']));
  for (const worker of workers) pin(worker.pid, loadCores);
  const loadFavoured = workers.every((worker) => favour(worker.pid));
  const step = makeStepper({ startRelay, workers, recording, seconds, transport, cores });

  console.log(`relay load: ${path.relative(process.cwd(), recordingFile)}: ` +
    `${about.count} messages over ${about.seconds.toFixed(1)} s, ${about.perSecond.toFixed(1)} messages/s and ` +
    `${(about.bytesPerSecond / 1000).toFixed(2)} kB/s per table`);
  console.log(`nats-server ${serverVersion(natsServerPath())}, each node alone on its core with GOMAXPROCS=1, 127.0.0.1, ` +
    `${transport === 'ws' ? 'WebSocket' : 'plain NATS (not what pages use)'}; ${workerCount} load processes on cores ${loadCores}` +
    `${loadFavoured ? `, they and the nodes at nice ${FAVOURED_NICE} against the machine's other programs` : ''}; ` +
    `a machine of ${cpus} cores with a load average of ${os.loadavg()[0].toFixed(1)} at the start; ${seconds} s measured ` +
    `a step after ${WARM_MS / 1000} s, a fresh relay each step; carried: every message sent in those seconds delivered, ` +
    `delivery p99 under ${TARGET_P99_MS} ms; past a node's open-file limit the devices share connections`);
  // Whatever happens, the run ends: every step is bounded, and so is the whole.
  const limitSeconds = (2 * maxSteps + 1) * LAGGED_ATTEMPTS * (seconds + 90) + 60;
  const watchdog = setTimeout(() => {
    console.error(`relay load: stopped after ${limitSeconds} s`);
    for (const worker of workers) worker.kill();
    process.exit(2);
  }, limitSeconds * 1000);
  let one = null;
  let three = null;
  let together = null;
  try {
    if (only !== 'cluster') {
      console.log(`One node (relay/nats.conf) on core ${cores[0]}:`);
      console.log(TABLE_HEAD);
      one = await search(step, 'one', start, { maxSteps, maxTables });
      console.log(`  ${describeSearch('one node', one)}`);
    }
    if (only !== 'one') {
      const goal = one ? one.tables * TARGET_RATIO : start;
      console.log(`Three nodes (relay/cluster/node-1..3.conf) on cores ${cores.join(', ')}, each table's host on one node ` +
        `and its guests on the other two, round robin${one ? `; the first step at ${TARGET_RATIO}x one node` : ''}:`);
      console.log(TABLE_HEAD);
      three = await search(step, 'apart', goal, { maxSteps, maxTables });
      console.log(`  ${describeSearch('three nodes', three)}`);
      const apart = three.steps[0];
      if (control) {
        console.log(`The same three nodes at ${count(apart.tables)} tables with each table's three devices on one node ` +
          '(tables round robin), so no message crosses a route:');
        console.log(TABLE_HEAD);
        together = await step('together', apart.tables);
        explainRoutes(one && one.carried, apart, together);
      }
    }
  } finally {
    clearTimeout(watchdog);
    for (const worker of workers) worker.kill();
  }
  if (one && three) {
    const ratio = one.tables > 0 ? three.tables / one.tables : 0;
    const met = ratio >= TARGET_RATIO;
    console.log(`target: three nodes carry at least ${TARGET_RATIO}x one node's tables (each node alone on a core, ` +
      `a table's devices on different nodes, delivery p99 under ${TARGET_P99_MS} ms, none lost): one node ` +
      `${count(one.tables)} tables, three nodes ${count(three.tables)} tables, ${ratio.toFixed(2)}x -> ${met ? 'MET' : 'NOT MET'}`);
    process.exitCode = met ? 0 : 1;
  }
}

// ---- a load process: a share of the tables on connections of its own ----

// A WebSocket client frame: binary, masked with a zero key (allowed, and the
// bytes stay as they are, so the load costs this process little).
function clientFrame(payload) {
  const length = payload.length;
  const header = length < 126 ? 2 : length < 65536 ? 4 : 10;
  const frame = Buffer.allocUnsafe(header + 4 + length);
  frame[0] = 0x82;
  if (length < 126) {
    frame[1] = 0x80 | length;
  } else if (length < 65536) {
    frame[1] = 0x80 | 126;
    frame.writeUInt16BE(length, 2);
  } else {
    frame[1] = 0x80 | 127;
    frame.writeBigUInt64BE(BigInt(length), 2);
  }
  frame.writeUInt32BE(0, header);
  payload.copy(frame, header + 4);
  return frame;
}

const CRLF = Buffer.from('\r\n');

// One connection speaking NATS, over WebSocket (ws://) as the pages do, or
// the plain protocol (nats://) for comparison: `onMessage(sid, payload)`.
class Connection {
  constructor(url, localAddress, onMessage, onError) {
    const { protocol, hostname, port } = new URL(url);
    this.framed = protocol === 'ws:';
    this.onMessage = onMessage;
    this.onError = onError;
    this.pending = Buffer.alloc(0);
    this.protocol = Buffer.alloc(0);
    this.upgraded = false;
    this.pongs = [];
    this.opened = new Promise((resolve, reject) => {
      this.socket = net.connect({ host: hostname, port: Number(port), localAddress });
      this.socket.setNoDelay(true);
      this.socket.once('error', reject);
      this.socket.once('connect', () => {
        if (!this.framed) {
          this.send('CONNECT {"verbose":false,"pedantic":false,"protocol":1}\r\n');
          resolve();
          return;
        }
        const key = crypto.randomBytes(16).toString('base64');
        this.socket.write(`GET / HTTP/1.1\r\nHost: ${hostname}:${port}\r\nUpgrade: websocket\r\n` +
          `Connection: Upgrade\r\nSec-WebSocket-Key: ${key}\r\nSec-WebSocket-Version: 13\r\n\r\n`);
      });
      this.socket.on('data', (chunk) => this.read(chunk, resolve));
    });
  }

  send(text, data) {
    const bytes = data ? Buffer.concat([Buffer.from(text), data, CRLF]) : Buffer.from(text);
    this.socket.write(this.framed ? clientFrame(bytes) : bytes);
  }

  ping() {
    return new Promise((resolve) => {
      this.pongs.push(resolve);
      this.send('PING\r\n');
    });
  }

  read(chunk, upgraded) {
    if (!this.framed) {
      this.readProtocol(chunk);
      return;
    }
    this.pending = this.pending.length ? Buffer.concat([this.pending, chunk]) : chunk;
    if (!this.upgraded) {
      const end = this.pending.indexOf('\r\n\r\n');
      if (end < 0) return;
      if (!this.pending.subarray(0, 12).toString().includes('101')) {
        this.onError(`no WebSocket: ${this.pending.subarray(0, end).toString()}`);
        this.socket.destroy();
        return;
      }
      this.upgraded = true;
      this.pending = this.pending.subarray(end + 4);
      this.send('CONNECT {"verbose":false,"pedantic":false,"protocol":1}\r\n');
      upgraded();
    }
    this.readFrames();
  }

  readFrames() {
    for (;;) {
      const p = this.pending;
      if (p.length < 2) return;
      let length = p[1] & 0x7f;
      let at = 2;
      if (length === 126) {
        if (p.length < 4) return;
        length = p.readUInt16BE(2);
        at = 4;
      } else if (length === 127) {
        if (p.length < 10) return;
        length = Number(p.readBigUInt64BE(2));
        at = 10;
      }
      if (p.length < at + length) return;
      const opcode = p[0] & 0x0f;
      const body = p.subarray(at, at + length);
      this.pending = p.subarray(at + length);
      if (opcode === 0x2 || opcode === 0x1 || opcode === 0x0) this.readProtocol(body);
      else if (opcode === 0x8) this.socket.end();
    }
  }

  readProtocol(body) {
    this.protocol = this.protocol.length ? Buffer.concat([this.protocol, body]) : body;
    for (;;) {
      const p = this.protocol;
      const end = p.indexOf(CRLF);
      if (end < 0) return;
      const c = p[0];
      if (c === 0x4d) { // MSG subject sid size
        const line = p.toString('latin1', 4, end).split(' ');
        const size = Number(line[line.length - 1]);
        if (p.length < end + 2 + size + 2) return;
        this.onMessage(Number(line[1]), p.subarray(end + 2, end + 2 + size));
        this.protocol = p.subarray(end + 2 + size + 2);
        continue;
      }
      const line = p.toString('latin1', 0, end);
      this.protocol = p.subarray(end + 2);
      if (line === 'PING') this.send('PONG\r\n');
      else if (line === 'PONG') this.pongs.shift()?.();
      else if (line.startsWith('-ERR')) this.onError(line);
    }
  }

  close() {
    this.socket.destroy();
  }
}

const now = () => performance.timeOrigin + performance.now();

// A share of the tables, table indexes `first` on, so the layout spreads
// the whole run's tables round robin; the devices on each node share at most
// `connectionLimit` connections to it.
async function openTables({ urls, layout, recording, localAddress, first, tables, connectionLimit }, onMessage, onError) {
  const place = LAYOUTS[layout].place;
  const devicesOn = urls.map(() => 0);
  for (let t = 0; t < tables; ++t) for (const node of place(first + t)) ++devicesOn[node];
  const pools = [];
  for (let node = 0; node < urls.length; ++node) {
    const size = Math.min(devicesOn[node], connectionLimit);
    const pool = [];
    for (let i = 0; i < size; i += 200) {
      const batch = Array.from({ length: Math.min(200, size - i) }, () => new Connection(urls[node], localAddress, onMessage, onError));
      await Promise.all(batch.map((c) => c.opened));
      pool.push(...batch);
    }
    pools.push({ pool, next: 0 });
  }
  const connectionOn = (node) => {
    const p = pools[node];
    return p.pool[p.next++ % p.pool.length];
  };
  const hostStreams = [...new Set(recording.filter((m) => m.from === 'host').map((m) => m.stream))];
  const guestStreams = [...new Set(recording.filter((m) => m.from === 'guest').map((m) => m.stream))];
  const period = recording.at(-1).t + 1000;
  let sids = 0;
  const subscribe = (connection, subject) => connection.send(`SUB ${subject} ${++sids}\r\n`);
  const list = [];
  for (let t = 0; t < tables; ++t) {
    const id = crypto.randomBytes(8).toString('hex');
    const subject = (stream) => `pp.t.${id}.${stream}`;
    const [hostNode, ...guestNodes] = place(first + t);
    const host = connectionOn(hostNode);
    const guests = guestNodes.map(connectionOn);
    for (const stream of guestStreams) subscribe(host, subject(stream));
    guests.forEach((guest, g) => {
      for (const stream of hostStreams) subscribe(guest, stream === DIRECT_STREAM ? subject(`${stream}.g${g}`) : subject(stream));
    });
    // Each table at its own point of the game, the game played again and again.
    const table = { subject, host, guests, index: 0, base: -Math.random() * period, turn: 0 };
    while (table.base + recording[table.index].t < 0) advance(table, recording, period);
    list.push(table);
  }
  const all = pools.flatMap((p) => p.pool);
  await Promise.all(all.map((c) => c.ping()));
  return { list, all, period };
}

function runWorker() {
  process.on('disconnect', () => process.exit(0));
  let state = null;
  const random = crypto.randomBytes(65536 + 16);

  async function start(request) {
    const errors = [];
    const histogram = new Uint32Array(BUCKETS + 1);
    // Sent and delivered count the messages sent between the two marks.
    const counts = { windowSent: 0, windowExpected: 0, windowReceived: 0, marks: 0, from: Infinity, until: Infinity };
    const onMessage = (sid, payload) => {
      const sent = payload.readDoubleLE(0);
      if (sent < counts.from || sent >= counts.until) return;
      ++counts.windowReceived;
      ++histogram[Math.min(BUCKETS, Math.max(0, Math.floor((now() - sent) / BUCKET_MS)))];
    };
    const onError = (text) => { if (errors.length < 20) errors.push(text); };
    const { recording } = request;
    const { list, all, period } = await openTables(request, onMessage, onError);
    const origin = performance.now();
    const tick = () => {
      const elapsed = performance.now() - origin;
      for (const table of list) {
        while (table.base + recording[table.index].t <= elapsed) {
          sendOne(table, recording[table.index], counts, random);
          advance(table, recording, period);
        }
      }
    };
    state = { pool: all, counts, histogram, errors, timer: setInterval(tick, 5), lag: monitorEventLoopDelay({ resolution: 10 }) };
    return all.length;
  }

  process.on('message', async (request) => {
    if (request.start) {
      try {
        process.send({ connections: await start(request.start) });
      } catch (error) {
        process.send({ error: String(error.message || error) });
      }
    } else if (request.mark) {
      const { counts, lag } = state;
      if (++counts.marks === 1) {
        counts.from = now();
        lag.enable();
      } else {
        counts.until = now();
        lag.disable();
      }
      process.send({ marked: true });
    } else if (request.stop) {
      clearInterval(state.timer);
      await sleep(DRAIN_MS);
      const { counts, histogram, errors, pool, lag } = state;
      for (const connection of pool) connection.close();
      state = null;
      process.send({ ...counts, histogram: Array.from(histogram), errors, lagP99: lag.percentile(99) / 1e6 });
    }
  });
}

function advance(table, recording, period) {
  if (++table.index === recording.length) {
    table.index = 0;
    table.base += period;
  }
}

function sendOne(table, message, counts, random) {
  const data = Buffer.allocUnsafe(message.bytes);
  random.copy(data, 0, Math.floor(Math.random() * 16), message.bytes);
  data.writeDoubleLE(now(), 0);
  let connection;
  let subject;
  let receivers;
  if (message.from === 'host') {
    connection = table.host;
    const direct = message.stream === DIRECT_STREAM;
    subject = table.subject(direct ? `${message.stream}.g${table.turn++ % 2}` : message.stream);
    receivers = direct ? 1 : 2;
  } else {
    connection = table.guests[table.turn++ % 2];
    subject = table.subject(message.stream);
    receivers = 1;
  }
  connection.send(`PUB ${subject} ${data.length}\r\n`, data);
  if (counts.marks === 1) {
    ++counts.windowSent;
    counts.windowExpected += receivers;
  }
}

if (process.argv.includes('--worker')) runWorker();
else main(process.argv.slice(2)).catch((error) => {
  console.error(`relay load: ${error.message}`);
  process.exitCode = 2;
});
