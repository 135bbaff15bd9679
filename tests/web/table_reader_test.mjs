// The page's reading of the table's messages in node, without a browser:
// the built module's codec (as the page loads it) against the test vectors
// the C++ tests read, and the page's channel, module and WebCrypto together
// over a relay in memory: what a device's own key signed passes once, and
// what is changed, replayed, sent elsewhere, sealed with another table's key
// or signed by another device does not; then random and mutated messages.
//   node table_reader_test.mjs SITE
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

import { Channel } from '../../src/web/table/channel.js';
import { newTable, subjectOf } from '../../src/web/table/link.js';
import { DeviceKey, hex, importTableKey, seal } from '../../src/web/table/seal.js';
import { KIND, Wire } from '../../src/web/table/wire.js';

const [site] = process.argv.slice(2);
const ITERATIONS = 3000;
const VECTORS = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../data/table_vectors.txt');

// One instance of the page's module, as the page makes its own.
async function pageModule() {
  const context = vm.createContext({ console, WebAssembly, performance, setTimeout, clearTimeout, TextDecoder, TextEncoder, URL, crypto });
  context.self = context;
  context.window = context;
  vm.runInContext(fs.readFileSync(path.join(site, 'pawns.js'), 'utf8'), context);
  return context.createPawnsModule({ wasmBinary: fs.readFileSync(path.join(site, 'pawns.wasm')), print() {}, printErr() {} });
}

function bytesOf(text) {
  const out = [];
  for (const token of text.trim().split(/\s+/)) {
    const [byte, count = '1'] = token.split('*');
    for (let n = 0; n < Number(count); ++n) out.push(parseInt(byte, 16));
  }
  return Uint8Array.from(out);
}

function loadVectors() {
  const vectors = [];
  for (const line of fs.readFileSync(VECTORS, 'utf8').split('\n')) {
    if (line.startsWith('vector ')) vectors.push({ name: line.slice(7), hex: '', read: '' });
    else if (line.startsWith('bytes ')) vectors.at(-1).hex += ' ' + line.slice(6);
    else if (line.startsWith('read ')) vectors.at(-1).read = line.slice(5);
  }
  return vectors.map((v) => ({ ...v, bytes: bytesOf(v.hex), read: v.read === 'refused' ? null : JSON.parse(v.read) }));
}

const plainHex = (spaced) => hex(bytesOf(spaced));

// What the page reads of a body, from the vector's full reading.
function expectedFields(read) {
  const frame = (f) => ({
    number: f.number, whole: f.whole, hostNowUs: f.host_now_us,
    tones: f.tones.map((t) => ({ frequencyHz: t.frequency_hz, durationTicks: t.duration_ticks, startDeltaUs: t.start_delta_us })),
  });
  const fields = {
    hello: (r) => ({ startedMs: r.started_ms }),
    frame: (r) => ({ frame: frame(r.frame) }),
    frames: (r) => ({
      frames: r.frames.map(frame), catchUp: r.catch_up,
      seats: r.seats === 'none' ? null : { turn: r.seats.turn, seats: r.seats.seats },
      acks: r.acks,
    }),
    welcome: (r) => ({ nonce: plainHex(r.nonce), guest: r.guest, seat: r.seat, keys: r.keys, startedMs: r.started_ms }),
    notice: (r) => ({ code: r.code }),
    ack: (r) => ({ key: r.key }),
    join: (r) => ({ nonce: plainHex(r.nonce), seat: r.seat }),
    take: (r) => ({ seat: r.seat }),
    key: (r) => ({ number: r.number, key: Array.from(bytesOf(r.key)) }),
    bye: (r) => ({ forGood: r.for_good }),
  }[read.kind];
  return fields ? fields(read) : {};
}

const HOST_ID = bytesOf('a0 a1 a2 a3 a4 a5 a6 a7 a8 a9 aa ab ac ad ae af');

// The vector's bytes as the page reads them: a header for them to come
// under, then the inner message, then the body.
async function pageReading(wire, bytes) {
  wire.readHeader(Uint8Array.of(2, ...new Uint8Array(8), 0, 0, 0, 1, ...new Uint8Array(16)));
  const head = wire.readInner(bytes, 'pp.t.x.g');
  if (typeof head === 'string') return null;
  let inflated = null;
  if (head.deflated) {
    try {
      const stream = new Blob([head.body]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
      inflated = new Uint8Array(await new Response(stream).arrayBuffer());
    } catch (error) {
      return null;
    }
  }
  const body = wire.readBody(inflated);
  return body ? { head, body } : null;
}

test('the page reads every test vector as the C++ codec does', async () => {
  const wire = new Wire(await pageModule());
  wire.start(HOST_ID, new Uint8Array(16), new Uint8Array(8));
  const vectors = loadVectors();
  assert.ok(vectors.length > 20);
  for (const v of vectors) {
    const read = await pageReading(wire, v.bytes);
    if (!v.read) {
      assert.equal(read, null, v.name);
      continue;
    }
    assert.ok(read, v.name);
    assert.equal(read.head.kind, KIND[v.read.kind], v.name);
    assert.equal(read.head.device, plainHex(v.read.device), v.name);
    assert.equal(read.head.peer, plainHex(v.read.peer), v.name);
    assert.equal(hex(read.head.signature), plainHex(v.read.signature), v.name);
    const key = v.read.host_key || v.read.device_key;
    assert.equal(read.head.carriedKey ? hex(read.head.carriedKey) : undefined, key && plainHex(key), v.name);
    assert.deepEqual(read.body, expectedFields(v.read), v.name);
  }
});

// Devices over a relay in memory, each with its own module and key.
function memoryRelay() {
  const listeners = new Map();
  const sent = [];
  return {
    sent,
    publish(subject, data) {
      sent.push({ subject, data });
      for (const listen of listeners.get(subject) || []) listen(data);
    },
    subscribe(subject, listen) {
      listeners.set(subject, [...(listeners.get(subject) || []), listen]);
    },
  };
}

async function device(relay, table, key, deviceKey) {
  const channel = new Channel(relay, table, key, deviceKey, new Wire(await pageModule()));
  const heard = [];
  channel.listen('h', (message, session) => heard.push({ message, session }));
  channel.listen('g', (message, session) => heard.push({ message, session }));
  return { channel, heard };
}

async function settled(...devices) {
  for (const d of devices) await d.channel.outgoing;
  for (const d of devices) await d.channel.incoming;
}

test('a message passes once, signed by its sender; changed, replayed, moved, foreign or forged ones are dropped', async () => {
  const relay = memoryRelay();
  const hostKey = await DeviceKey.make();
  const table = newTable(hostKey.id);
  const key = await importTableKey(table.key);
  const host = await device(relay, table, key, hostKey);
  const guestKey = await DeviceKey.make();
  const guest = await device(relay, table, key, guestKey);
  host.channel.send('h', KIND.hello, { startedMs: 1, hostKey: hostKey.publicRaw });
  await settled(host, guest);
  assert.deepEqual(guest.heard.map((h) => h.message.kind), [KIND.hello]);
  assert.equal(guest.heard[0].message.device, hostKey.idHex);

  const send = async (subject, data) => {
    await Promise.all([host, guest].map((d) => d.channel.receive(subject, data, (message) => d.heard.push({ message }))));
  };
  const hello = relay.sent[0];
  const count = () => [host, guest].map((d) => ({ ...d.channel.dropped }));
  await send(hello.subject, hello.data);
  assert.equal(guest.channel.dropped.replayed, 1, 'replayed');
  const changed = hello.data.slice();
  changed[changed.length - 20] ^= 1;
  await send(hello.subject, changed);
  assert.equal(guest.channel.dropped.unauthentic, 1, 'changed');
  await send(subjectOf(table, 'g'), hello.data);
  assert.equal(guest.channel.dropped.unauthentic, 2, 'on another stream');

  // A guest with the link speaks as the host, under the host's session and
  // a number far ahead: its own key cannot sign for the host's id, and a
  // host's kind from its own id is refused; the host's numbering stays.
  const forged = async (deviceId) => {
    const wire = new Wire(await pageModule());
    wire.start(hostKey.id, deviceId, host.channel.sessionBytes);
    const subject = subjectOf(table, 'h');
    const body = wire.body(KIND.hello, { startedMs: 2, hostKey: hostKey.publicRaw });
    const prepared = wire.prepare(KIND.hello, 0, new Uint8Array(8), subject, body);
    const header = Uint8Array.of(2, ...host.channel.sessionBytes, 0x7f, 0xff, 0xff, 0xff);
    const signed = Uint8Array.of(...header, ...prepared.signed.subarray(header.length));
    const inner = Uint8Array.of(...prepared.inner, ...(await guestKey.sign(signed)));
    return seal(key, header, subject, inner);
  };
  const before = count();
  await send(subjectOf(table, 'h'), await forged(hostKey.id));
  await send(subjectOf(table, 'h'), await forged(guestKey.id));
  assert.equal(guest.channel.dropped.unauthentic, before[1].unauthentic + 2, 'forged hellos');
  assert.equal(guest.heard.length, 1, 'nothing more heard');
  host.channel.send('h', KIND.hello, { startedMs: 1, hostKey: hostKey.publicRaw });
  await settled(host, guest);
  assert.equal(guest.heard.length, 2, "the host's next message still passes");

  // A foreign table's message.
  const foreignHost = await DeviceKey.make();
  const foreignTable = { ...newTable(foreignHost.id), id: table.id };
  const foreign = await device(memoryRelay(), foreignTable, await importTableKey(foreignTable.key), foreignHost);
  const foreignRelay = foreign.channel.relay;
  foreign.channel.send('h', KIND.hello, { startedMs: 1, hostKey: foreignHost.publicRaw });
  await settled(foreign);
  await send(foreignRelay.sent[0].subject, foreignRelay.sent[0].data);
  assert.equal(guest.channel.dropped.unauthentic, before[1].unauthentic + 3, 'another table');
});

function seeded(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function mutate(message, random) {
  const m = message.slice();
  const how = random() * 4 | 0;
  if (how === 0) {
    for (let i = 0, n = 1 + (random() * 4 | 0); i < n; ++i) m[random() * m.length | 0] = random() * 256 | 0;
    return m;
  }
  if (how === 1) return m.subarray(0, random() * m.length | 0);
  if (how === 2) return Uint8Array.of(...m, ...Array.from({ length: 1 + (random() * 8 | 0) }, () => random() * 256 | 0));
  return Uint8Array.from({ length: random() * 64 | 0 }, () => random() * 256 | 0);
}

test(`the page's reading survives ${ITERATIONS} random and mutated messages`, async () => {
  const wire = new Wire(await pageModule());
  wire.start(HOST_ID, new Uint8Array(16), new Uint8Array(8));
  const random = seeded(22);
  const seeds = loadVectors().filter((v) => v.read && !v.name.includes('deflated')).map((v) => v.bytes);
  let read = 0;
  for (let i = 0; i < ITERATIONS; ++i) {
    if (await pageReading(wire, mutate(seeds[i % seeds.length], random))) ++read;
  }
  assert.ok(read > 0, 'some mutations still read');
});
