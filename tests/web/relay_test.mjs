// The site's relay.js in headless chromium against a real nats-server
// started from the repository's configuration: bytes carried between two
// browsers, the relay's limits refused by the server itself, and the
// three-node cluster losing a node under a sender and a receiver.
//   node relay_test.mjs SITE CHROMIUM
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';
import { chromium } from 'playwright-core';

import http from 'node:http';

import { startRelay } from './relay_harness.mjs';
import { serveSite } from './site_server.mjs';

const [site, chromiumPath] = process.argv.slice(2);
const MAX_PAYLOAD = 65536;

let browser;
let server;
let folder;

// The relay takes the pages of the test's site only, as a real one its site's.
const startSiteRelay = (options = {}) => startRelay({ ...options, origins: [new URL(server.url).origin] });

// The site's relay.js beside a blank page, served from loopback: chromium
// lets only a page that came from a local address open the local relay.
test.before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'pp-relay-page-'));
  fs.copyFileSync(path.join(site, 'relay.js'), path.join(folder, 'relay.js'));
  fs.writeFileSync(path.join(folder, 'index.html'), '<!doctype html><title>relay</title>');
  server = await serveSite(folder);
  browser = await chromium.launch({ executablePath: chromiumPath, headless: true });
});

test.after(async () => {
  await browser.close();
  await server.close();
  fs.rmSync(folder, { recursive: true, force: true });
});

// A device: a fresh browser context on the blank page, with
// relay.js imported as the table imports it.
async function device() {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(server.url);
  await page.evaluate(async () => {
    window.relayModule = await import('/relay.js');
    window.received = [];
    window.statuses = [];
  });
  return page;
}

async function connect(page, urls, options = {}) {
  await page.evaluate(async ({ urls, options }) => {
    window.relay = await window.relayModule.connectRelay(urls, options);
    window.relay.onStatus((status) => window.statuses.push(status));
  }, { urls, options });
}

function subscribe(page, subject) {
  return page.evaluate((subject) => {
    window.unsubscribe = window.relay.subscribe(subject, (data, from) =>
      window.received.push({ subject: from, bytes: Array.from(data) }));
  }, subject);
}

const waitFor = (page, predicate, arg) =>
  page.waitForFunction(predicate, arg, { timeout: 20000, polling: 20 });

// A subscription is at the relay once the page's own message on it comes
// back: another page's message may otherwise overtake it and go nowhere.
async function subscribed(page, subject, probe) {
  await subscribe(page, subject);
  await page.evaluate((probe) => window.relay.publish(probe, new Uint8Array([1])), probe);
  await waitFor(page, () => window.received.length > 0);
  await page.evaluate(() => { window.received = []; });
}

test('relay.js carries the exact bytes from one browser to another, and refuses what the relay would', async () => {
  const relay = await startSiteRelay();
  try {
    const [host, guest] = [await device(), await device()];
    await connect(host, relay.urls);
    await connect(guest, relay.urls);
    await subscribed(guest, 'pp.t.abc.*', 'pp.t.abc.ready');
    const sent = [[], Array.from({ length: 256 }, (_, i) => i),
      Array.from({ length: MAX_PAYLOAD }, (_, i) => (i * 7919) % 256)];
    await host.evaluate((sent) => sent.forEach((bytes, i) =>
      window.relay.publish(`pp.t.abc.s${i}`, Uint8Array.from(bytes))), sent);
    await waitFor(guest, (count) => window.received.length >= count, sent.length);
    assert.deepEqual(await guest.evaluate(() => window.received),
      sent.map((bytes, i) => ({ subject: `pp.t.abc.s${i}`, bytes })));

    const refusals = await host.evaluate((max) => {
      const refused = (call) => { try { call(); return 'sent'; } catch (error) { return error.name; } };
      return {
        outside: refused(() => window.relay.publish('other.abc', new Uint8Array(1))),
        oversize: refused(() => window.relay.publish('pp.t.abc.big', new Uint8Array(max + 1))),
        notBytes: refused(() => window.relay.publish('pp.t.abc.text', 'text')),
        subscribeOutside: refused(() => window.relay.subscribe('>', () => {})),
      };
    }, MAX_PAYLOAD);
    assert.deepEqual(refusals,
      { outside: 'TypeError', oversize: 'RangeError', notBytes: 'TypeError', subscribeOutside: 'TypeError' });

    // Unsubscribed, the guest gets nothing more; closed, it says so.
    await guest.evaluate(() => { window.unsubscribe(); window.received = []; });
    await subscribed(guest, 'pp.t.abc.after', 'pp.t.abc.after');
    await host.evaluate(() => {
      window.relay.publish('pp.t.abc.s0', new Uint8Array([9]));
      window.relay.publish('pp.t.abc.after', new Uint8Array([8]));
    });
    await waitFor(guest, () => window.received.length > 0);
    assert.deepEqual(await guest.evaluate(() => window.received), [{ subject: 'pp.t.abc.after', bytes: [8] }]);
    await guest.evaluate(() => window.relay.close());
    assert.deepEqual(await guest.evaluate(() => window.statuses), ['disconnected']);

    // Where no relay listens, connecting fails at once and says where.
    const unreachable = await guest.evaluate(() =>
      window.relayModule.connectRelay(['ws://127.0.0.1:1']).then(() => 'connected', (error) => error.message));
    assert.match(unreachable, /^no relay answered at ws:\/\/127\.0\.0\.1:1 /);
  } finally {
    await relay.stop();
  }
});

// The server's own answers to a client that ignores the page's checks: raw
// NATS protocol over the WebSocket, as any program could send it.
test('the relay itself refuses subjects outside pp.> and payloads over its limit', async () => {
  const relay = await startSiteRelay();
  try {
    const page = await device();
    const replies = await page.evaluate(async ({ url, max }) => {
      const socket = new WebSocket(url);
      socket.binaryType = 'arraybuffer';
      let text = '';
      socket.onmessage = (event) => { text += new TextDecoder().decode(event.data); };
      const closed = new Promise((done) => { socket.onclose = done; });
      await new Promise((done) => { socket.onopen = done; });
      const send = (line) => socket.send(new TextEncoder().encode(line));
      send('CONNECT {"verbose":false,"pedantic":false,"protocol":1}\r\n');
      send('SUB > 1\r\nSUB $SYS.> 2\r\nPUB other.subject 1\r\nx\r\nSUB pp.t.x 3\r\nPUB pp.t.x 2\r\nok\r\nPING\r\n');
      const deadline = Date.now() + 5000;
      while (!text.includes('PONG') && Date.now() < deadline) await new Promise((done) => setTimeout(done, 20));
      const before = text;
      send(`PUB pp.t.x ${max + 1}\r\n${'a'.repeat(max + 1)}\r\n`);
      await Promise.race([closed, new Promise((done) => setTimeout(done, 5000))]);
      return { before, after: text.slice(before.length), open: socket.readyState === WebSocket.OPEN };
    }, { url: relay.urls[0], max: MAX_PAYLOAD });
    for (const refusal of ['Permissions Violation for Subscription to ">"',
      'Permissions Violation for Subscription to "$SYS.>"', 'Permissions Violation for Publish to "other.subject"'])
      assert.ok(replies.before.includes(refusal), `"${refusal}" in ${JSON.stringify(replies.before)}`);
    assert.match(replies.before, /MSG pp\.t\.x 3 2\r\nok\r\n/);
    assert.match(replies.after, /Maximum Payload Violation/);
    assert.equal(replies.open, false);
  } finally {
    await relay.stop();
  }
});

// The status of a WebSocket handshake that names `origin`.
function handshake(url, origin) {
  return new Promise((done, failed) => {
    const request = http.get(url.replace(/^ws/, 'http'), {
      headers: {
        Connection: 'Upgrade', Upgrade: 'websocket', 'Sec-WebSocket-Version': '13',
        'Sec-WebSocket-Key': 'dGhlIHNhbXBsZSBub25jZQ==', Origin: origin,
      },
    });
    request.on('upgrade', (response, socket) => { socket.destroy(); done(response.statusCode); });
    request.on('response', (response) => { response.resume(); done(response.statusCode); });
    request.on('error', failed);
  });
}

test("the relay opens a socket only to the pages of the site's own origin", async () => {
  const relay = await startSiteRelay();
  try {
    assert.equal(await handshake(relay.urls[0], new URL(server.url).origin), 101);
    for (const origin of ['https://elsewhere.example', 'http://127.0.0.1:1', 'http://localhost:' + new URL(server.url).port, 'null'])
      assert.equal(await handshake(relay.urls[0], origin), 403, origin);
  } finally {
    await relay.stop();
  }
});

// Published while the relay is away, messages wait for it, up to 1 MiB: a
// page that hears itself sees which of them went out once the relay is back.
test('a page away from the relay sends what it published meanwhile once back, up to 1 MiB', async () => {
  const relay = await startSiteRelay();
  const SIZE = 60000;
  try {
    const page = await device();
    await connect(page, relay.urls);
    await subscribed(page, 'pp.t.away.*', 'pp.t.away.ready');
    await relay.stopNode(0);
    await waitFor(page, () => window.statuses.join() === 'reconnecting');
    await page.evaluate((size) => {
      for (let n = 1; n <= 40; ++n) window.relay.publish('pp.t.away.frame', new Uint8Array(size).fill(n));
    }, SIZE);
    await relay.startNode(0);
    await waitFor(page, () => window.statuses.join() === 'reconnecting,connected');
    await page.evaluate(() => window.relay.publish('pp.t.away.back', new Uint8Array([41])));
    await waitFor(page, () => window.received.some((m) => m.subject === 'pp.t.away.back'));
    const firsts = await page.evaluate(() => window.received.map((m) => m.bytes[0]));
    const kept = Math.floor((1 << 20) / SIZE);
    assert.deepEqual(firsts, [...Array.from({ length: kept }, (_, i) => i + 1), 41]);
  } finally {
    await relay.stop();
  }
});

// The sender numbers its messages and re-sends every one not yet answered,
// as the table does with keys; the receiver answers the highest number it
// holds every one up to.
async function startSender(page, count) {
  await page.evaluate((count) => {
    window.answered = 0;
    window.resent = 0;
    window.relay.subscribe('pp.t.cluster.answer', (data) => {
      window.answered = Math.max(window.answered, new DataView(data.buffer, data.byteOffset).getUint32(0));
    });
    const send = (n) => {
      const data = new Uint8Array(4);
      new DataView(data.buffer).setUint32(0, n);
      window.relay.publish('pp.t.cluster.keys', data);
    };
    let next = 1;
    let lastResend = Date.now();
    window.sending = setInterval(() => {
      if (next <= count) send(next++);
      if (Date.now() - lastResend > 300) {
        lastResend = Date.now();
        for (let n = window.answered + 1; n < next; ++n, ++window.resent) send(n);
      }
    }, 15);
  }, count);
}

async function startReceiver(page) {
  await page.evaluate(() => {
    window.order = [];
    window.held = new Set();
    window.upTo = 0;
    window.relay.subscribe('pp.t.cluster.keys', (data) => {
      const n = new DataView(data.buffer, data.byteOffset).getUint32(0);
      if (!window.held.has(n)) window.order.push(n);
      window.held.add(n);
      while (window.held.has(window.upTo + 1)) ++window.upTo;
      const answer = new Uint8Array(4);
      new DataView(answer.buffer).setUint32(0, window.upTo);
      window.relay.publish('pp.t.cluster.answer', answer);
    });
  });
}

test('a three-node cluster loses the receiver\'s node, then the sender\'s, and no message is lost', async () => {
  const relay = await startSiteRelay({ nodes: 3 });
  const COUNT = 150;
  try {
    const [sender, receiver] = [await device(), await device()];
    // In the order given, so the sender starts on node 0 and the receiver on node 1.
    const [a, b, c] = relay.urls;
    await connect(sender, [a, c, b], { noRandomize: true });
    await connect(receiver, [b, c, a], { noRandomize: true });
    await startReceiver(receiver);
    await startSender(sender, COUNT);

    await waitFor(receiver, () => window.upTo >= 40);
    await relay.stopNode(1);
    await waitFor(receiver, () => window.statuses.join() === 'reconnecting,connected');
    await waitFor(receiver, () => window.upTo >= 100);
    await relay.startNode(1);
    await relay.stopNode(0);
    await waitFor(sender, () => window.statuses.join() === 'reconnecting,connected');
    await waitFor(sender, (count) => window.answered === count, COUNT);

    const order = await receiver.evaluate(() => window.order);
    assert.equal(order.length, COUNT);
    assert.deepEqual([...order].sort((x, y) => x - y), Array.from({ length: COUNT }, (_, i) => i + 1));
    const resent = await sender.evaluate(() => { clearInterval(window.sending); return window.resent; });
    console.log(`# ${COUNT} numbered messages through two stopped nodes, ${resent} re-sent`);
  } finally {
    await relay.stop();
  }
});
