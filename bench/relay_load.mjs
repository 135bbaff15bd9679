// One nats-server (the repository's relay/nats.conf, on a loopback port)
// confined to one core, carrying tables that replay a recorded game's
// messages at their real pace: each table a host and two guests on
// WebSocket connections of their own, random payloads of the recorded
// lengths, so the relay sees the recorded traffic (past the relay's
// open-file limit the devices share connections, and the figures say so).
// Steps up to 10,000 tables, each bounded in time, and says whether the one
// core kept pace; the load goes to 127.0.0.1 only, on the other cores, and
// the run stops by itself.
//   node bench/relay_load.mjs [--max-tables N] [--seconds S] [--workers W]
//                             [--recording FILE] [--cores one|all] [--transport ws|tcp]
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
const TARGET_TABLES = 10000;
const TARGET_P99_MS = 100;
const WARM_MS = 3000;
const DRAIN_MS = 2000;
const BUCKET_MS = 0.1;
const BUCKETS = 20000;
const TIMESTAMP_BYTES = 8;
// Host streams reach both guests, except the direct one of one guest.
const DIRECT_STREAM = 'd';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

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
        !Number.isInteger(m.bytes) || m.bytes < 1 || m.bytes > 65536)
      throw new Error(`${file}:${n + 1}: expected {"t_ms", "from": "host"|"guest", "subject", "bytes"}`);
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

function openFileLimit(pid) {
  const line = fs.readFileSync(`/proc/${pid}/limits`, 'utf8').split('\n').find((l) => l.startsWith('Max open files'));
  return Number(line.split(/\s+/)[3]);
}

function percentile(histogram, total, fraction) {
  let seen = 0;
  for (let i = 0; i < histogram.length; ++i) {
    seen += histogram[i];
    if (seen >= total * fraction) return i === histogram.length - 1 ? Infinity : (i + 1) * BUCKET_MS;
  }
  return Infinity;
}

async function main(argv) {
  const option = (name, fallback) => {
    const at = argv.indexOf(name);
    return at < 0 ? fallback : argv[at + 1];
  };
  const maxTables = Number(option('--max-tables', TARGET_TABLES));
  const seconds = Number(option('--seconds', 10));
  const workerCount = Number(option('--workers', Math.min(8, Math.max(2, os.cpus().length - 4))));
  const recordingFile = option('--recording', RECORDING);
  if (!(maxTables >= 1 && maxTables <= 20000 && seconds >= 1 && seconds <= 60 && workerCount >= 1 && workerCount <= 32))
    throw new Error('--max-tables 1..20000, --seconds 1..60, --workers 1..32');
  const recording = readRecording(recordingFile);
  const about = describeRecording(recording);
  const steps = [1000, 2500, 5000, 7500, 10000, 12500, 15000, 20000].filter((n) => n < maxTables).concat(maxTables);

  const { startRelay, natsServerPath } = await import('../tests/web/relay_harness.mjs');
  const transport = option('--transport', 'ws');
  if (!['ws', 'tcp'].includes(transport)) throw new Error('--transport ws or tcp');
  const oneCore = option('--cores', 'one') === 'one';
  const cpus = os.cpus().length;
  if (oneCore && cpus < 2) throw new Error('--cores one needs a machine of two cores or more');
  // The relay on the last core, and the Go runtime told there is one.
  const relayCore = cpus - 1;
  const relay = await startRelay({ env: oneCore ? { GOMAXPROCS: '1' } : {} });
  const pid = relay.pid(0);
  if (oneCore) pin(pid, String(relayCore));
  const budget = Math.min(40000, openFileLimit(pid)) - 200;
  const workers = Array.from({ length: workerCount }, () => fork(fileURLToPath(import.meta.url), ['--worker']));
  if (oneCore) for (const worker of workers) pin(worker.pid, `0-${relayCore - 1}`);
  const ask = (worker, request) => new Promise((answer) => {
    worker.once('message', answer);
    worker.send(request);
  });

  console.log(`relay load: ${path.relative(process.cwd(), recordingFile)}: ` +
    `${about.count} messages over ${about.seconds.toFixed(1)} s, ${about.perSecond.toFixed(1)} messages/s and ` +
    `${(about.bytesPerSecond / 1000).toFixed(2)} kB/s per table`);
  console.log(`one nats-server ${serverVersion(natsServerPath())} ` +
    `${oneCore ? `on core ${relayCore} alone (GOMAXPROCS=1, the load on the other cores)` : 'on any core'}, 127.0.0.1, ` +
    `${transport === 'ws' ? 'WebSocket' : 'plain NATS (not what pages use)'}, ${workerCount} load processes, machine of ${os.cpus().length} cores with a load average of ${os.loadavg()[0].toFixed(1)} at the start, ` +
    `${seconds} s measured per step after ${WARM_MS / 1000} s; at most ${budget} connections (open-file limit ` +
    `${openFileLimit(pid)}): beyond that the devices share connections`);
  console.log('tables  devices  connections  relay CPU  per 1,000 tables  its core busy  relay RSS  messages in/s  out/s   lost  delivery p50/p99   load CPU, its lag p99');
  const results = [];
  // Whatever happens, the run ends: every step is bounded, and so is the whole.
  const limitSeconds = steps.length * (seconds + 60) + 60;
  const watchdog = setTimeout(async () => {
    console.error(`relay load: stopped after ${limitSeconds} s`);
    for (const worker of workers) worker.kill();
    await relay.stop();
    process.exit(2);
  }, limitSeconds * 1000);
  try {
    for (const tables of steps) {
      const connections = Math.min(tables * 3, budget);
      const shares = workers.map((_, w) => ({
        tables: Math.floor(tables / workerCount) + (w < tables % workerCount ? 1 : 0),
        connections: Math.floor(connections / workerCount) + (w < connections % workerCount ? 1 : 0),
      }));
      const setupStart = Date.now();
      const ready = await Promise.all(workers.map((worker, w) => ask(worker, {
        start: { url: transport === 'ws' ? relay.urls[0] : relay.natsUrls[0], recording, localAddress: `127.0.1.${w + 1}`, ...shares[w] },
      })));
      const failed = ready.find((r) => r.error);
      if (failed) throw new Error(`a load process could not connect: ${failed.error}`);
      const setupSeconds = (Date.now() - setupStart) / 1000;
      await sleep(WARM_MS);
      const before = { core: coreBusySeconds(relayCore), relay: cpuSeconds(pid), system: cpuTimes(pid).system, load: workers.reduce((sum, w) => sum + cpuSeconds(w.pid), 0), at: performance.now() };
      await Promise.all(workers.map((worker) => ask(worker, { mark: true })));
      await sleep(seconds * 1000);
      await Promise.all(workers.map((worker) => ask(worker, { mark: true })));
      const after = { core: coreBusySeconds(relayCore), relay: cpuSeconds(pid), system: cpuTimes(pid).system, load: workers.reduce((sum, w) => sum + cpuSeconds(w.pid), 0), at: performance.now() };
      const rss = residentMiB(pid);
      const reports = await Promise.all(workers.map((worker) => ask(worker, { stop: true })));
      const wall = (after.at - before.at) / 1000;
      const sum = (key) => reports.reduce((total, r) => total + r[key], 0);
      const histogram = new Array(BUCKETS + 1).fill(0);
      for (const r of reports) r.histogram.forEach((count, i) => { histogram[i] += count; });
      const timed = histogram.reduce((a, b) => a + b, 0);
      const result = {
        tables,
        devices: tables * 3,
        connections,
        setupSeconds,
        relayCores: (after.relay - before.relay) / wall,
        coreBusy: (after.core - before.core) / wall,
        systemShare: (after.system - before.system) / Math.max(1e-9, after.relay - before.relay),
        loadCores: (after.load - before.load) / wall,
        rss,
        inPerSecond: sum('windowSent') / wall,
        outPerSecond: sum('windowReceived') / wall,
        lost: sum('expected') - sum('received'),
        errors: reports.flatMap((r) => r.errors),
        p50: percentile(histogram, timed, 0.5),
        p99: percentile(histogram, timed, 0.99),
        loadLag: Math.max(...reports.map((r) => r.lagP99)),
      };
      results.push(result);
      console.log(`${String(tables).padStart(6)}  ${String(result.devices).padStart(7)}  ${String(connections).padStart(11)}  ` +
        `${(result.relayCores * 100).toFixed(1).padStart(7)} %  ${(result.relayCores * 100000 / tables).toFixed(2).padStart(13)} %  ` +
        `${oneCore ? `${(result.coreBusy * 100).toFixed(1).padStart(11)} %` : '            -'}  ` +
        `${result.rss.toFixed(0).padStart(5)} MiB  ${result.inPerSecond.toFixed(0).padStart(13)}  ${result.outPerSecond.toFixed(0).padStart(6)}  ` +
        `${String(result.lost).padStart(5)}  ${fmt(result.p50)}/${fmt(result.p99)} ms  ${(result.loadCores * 100).toFixed(0).padStart(5)} %, ${result.loadLag.toFixed(1)} ms` +
        `   (set up in ${setupSeconds.toFixed(1)} s)`);
      console.log(`        the relay's CPU ${(result.systemShare * 100).toFixed(0)} % in the kernel (its sockets, and on loopback the receivers' side of TCP too)`);
      for (const error of result.errors.slice(0, 3)) console.log(`        relay said: ${error}`);
    }
  } finally {
    clearTimeout(watchdog);
    for (const worker of workers) worker.kill();
    await relay.stop();
  }
  const atTarget = results.find((r) => r.tables >= TARGET_TABLES);
  const met = Boolean(atTarget) && atTarget.relayCores < 1 && atTarget.lost === 0 && atTarget.errors.length === 0 &&
    atTarget.p99 < TARGET_P99_MS;
  const how = oneCore ? 'the relay alone on one core' : 'the relay on any core, its CPU under 100 % of one';
  console.log(`target: ${TARGET_TABLES.toLocaleString('en')} tables on one core (${how}, ` +
    `keeping pace: every message delivered, delivery p99 under ${TARGET_P99_MS} ms): ` +
    (atTarget ? `${(atTarget.relayCores * 100).toFixed(1)} % relay CPU` +
      `${oneCore ? `, its core ${(atTarget.coreBusy * 100).toFixed(1)} % busy` : ''} at ${atTarget.tables.toLocaleString('en')} tables, ` +
      `${atTarget.lost} lost, p99 ${fmt(atTarget.p99)} ms` : 'not reached') + ` -> ${met ? 'MET' : 'NOT MET'}`);
  process.exitCode = met ? 0 : 1;
}

const fmt = (ms) => (Number.isFinite(ms) ? ms.toFixed(1) : `>${(BUCKETS * BUCKET_MS).toFixed(0)}`);

function serverVersion(binary) {
  return execFileSync(binary, ['--version'], { encoding: 'utf8' }).trim().replace(/^nats-server: /, '');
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

function runWorker() {
  process.on('disconnect', () => process.exit(0));
  let state = null;
  const random = crypto.randomBytes(65536 + 16);

  async function start({ url, recording, localAddress, tables, connections }) {
    const errors = [];
    const histogram = new Uint32Array(BUCKETS + 1);
    const counts = { sent: 0, expected: 0, received: 0, windowSent: 0, windowReceived: 0, marks: 0 };
    const inWindow = () => counts.marks === 1;
    const onMessage = (sid, payload) => {
      ++counts.received;
      if (inWindow()) ++counts.windowReceived;
      if (payload.length >= TIMESTAMP_BYTES) {
        const ms = now() - payload.readDoubleLE(0);
        ++histogram[Math.min(BUCKETS, Math.max(0, Math.floor(ms / BUCKET_MS)))];
      }
    };
    const onError = (text) => { if (errors.length < 20) errors.push(text); };
    const pool = [];
    for (let i = 0; i < connections; i += 200) {
      const batch = Array.from({ length: Math.min(200, connections - i) }, () => new Connection(url, localAddress, onMessage, onError));
      await Promise.all(batch.map((c) => c.opened));
      pool.push(...batch);
    }
    const hostStreams = [...new Set(recording.filter((m) => m.from === 'host').map((m) => m.stream))];
    const guestStreams = [...new Set(recording.filter((m) => m.from === 'guest').map((m) => m.stream))];
    const period = recording.at(-1).t + 1000;
    let device = 0;
    const nextConnection = () => pool[device++ % pool.length];
    let sids = 0;
    const subscribe = (connection, subject) => connection.send(`SUB ${subject} ${++sids}\r\n`);
    const list = [];
    for (let t = 0; t < tables; ++t) {
      const id = crypto.randomBytes(8).toString('hex');
      const subject = (stream) => `pp.t.${id}.${stream}`;
      const host = nextConnection();
      const guests = [nextConnection(), nextConnection()];
      for (const stream of guestStreams) subscribe(host, subject(stream));
      guests.forEach((guest, g) => {
        for (const stream of hostStreams) subscribe(guest, stream === DIRECT_STREAM ? subject(`${stream}.g${g}`) : subject(stream));
      });
      // Each table at its own point of the game, the game played again and again.
      const offset = Math.random() * period;
      list.push({ subject, host, guests, index: 0, base: -offset, turn: 0 });
      while (list.at(-1).base + recording[list.at(-1).index].t < 0) advance(list.at(-1), recording, period);
    }
    await Promise.all(pool.map((c) => c.ping()));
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
    state = { pool, counts, histogram, errors, timer: setInterval(tick, 5), lag: monitorEventLoopDelay({ resolution: 10 }) };
  }

  process.on('message', async (request) => {
    if (request.start) {
      try {
        await start(request.start);
        process.send({ ready: true });
      } catch (error) {
        process.send({ error: String(error.message || error) });
      }
    } else if (request.mark) {
      ++state.counts.marks;
      if (state.counts.marks === 1) state.lag.enable();
      else state.lag.disable();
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
  if (data.length >= TIMESTAMP_BYTES) data.writeDoubleLE(now(), 0);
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
  ++counts.sent;
  if (counts.marks === 1) ++counts.windowSent;
  counts.expected += receivers;
}

if (process.argv.includes('--worker')) runWorker();
else main(process.argv.slice(2)).catch((error) => {
  console.error(`relay load: ${error.message}`);
  process.exitCode = 2;
});
