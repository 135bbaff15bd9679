// The package of online tables as a server on the internet runs it: the
// package unpacked into the test's own root, the relay started from its
// installed configuration, Debian's Caddy in front of it with the installed
// Caddyfile (a test name on loopback in place of the server's, the
// certificate from Caddy's own authority, trusted in browser stores of this
// test alone), and tables played over https:// and wss://: the page installs
// its service worker, the guests, one of them in Firefox, see the host's
// pictures; then the relays of two machines as a cluster behind the same
// Caddy, the host on one and the guest on the other.
// The first test starts the browsers, trusting the authority Caddy keeps in
// the test's folder for every start.
//   node https_test.mjs PACKAGE_DIR CHROMIUM FIREFOX
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import https from 'node:https';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';
import { chromium } from 'playwright-core';

import { launchFirefox } from './firefox.mjs';
import { freePort, startRelay } from './relay_harness.mjs';
import { tableDevices } from './table_devices.mjs';

const [packageDir, chromiumPath, firefoxPath] = process.argv.slice(2);
// Names that only this test's browsers resolve, to 127.0.0.1: an origin on
// them is secure only by its certificate, as a server's is.
const NAMES = ['tables.test', 'tables-2.test'];
const READY_MS = 20000;
const ETC = 'etc/pawns-parade-tables';
const SITE = 'usr/share/pawns-parade-tables/site';

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'pp-https-'));
const root = path.join(scratch, 'root');
const running = new Set();
const browsers = {};

// ---- the package, Caddy and the browsers ---------------------------------------

// The package as installed in `root`: its links to /etc lead into root's /etc.
function unpackTables() {
  const deb = fs.readdirSync(packageDir).find((name) => /^pawns-parade-tables_.*_all\.deb$/.test(name));
  assert.ok(deb, `no pawns-parade-tables package in ${packageDir}`);
  execFileSync('dpkg-deb', ['-x', path.join(packageDir, deb), root]);
  const link = path.join(root, SITE, 'relay.json');
  const target = fs.readlinkSync(link);
  fs.rmSync(link);
  fs.symlinkSync(path.join(root, target), link);
}

function startProcess(command, args, log, env = {}) {
  const out = fs.openSync(log, 'a');
  // Ended with this process even when it is killed.
  const child = spawn('setpriv', ['--pdeathsig', 'TERM', '--', command, ...args],
    { stdio: ['ignore', out, out], env: { ...process.env, ...env } });
  fs.closeSync(out);
  child.exited = new Promise((done) => child.once('exit', done));
  running.add(child);
  return child;
}

async function stopProcess(child) {
  if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
  await child.exited;
  running.delete(child);
}

// The installed Caddyfile, as a host edits it: its name replaced, here with
// a test name at a free port on loopback and Caddy's own authority, and the
// relay's port and the site's folder as they are in the test's root.
function siteBlock(name, port, relayPort) {
  const installed = fs.readFileSync(path.join(root, ETC, 'Caddyfile'), 'utf8');
  assert.match(installed, /^tables\.example\.org \{$/m);
  assert.match(installed, /reverse_proxy 127\.0\.0\.1:8016$/m);
  return installed
    .replace(/^tables\.example\.org \{$/m, `${name}:${port} {\n\tbind 127.0.0.1\n\ttls internal`)
    .replace(/127\.0\.0\.1:8016$/m, `127.0.0.1:${relayPort}`)
    .replaceAll('/usr/share/pawns-parade-tables/site', path.join(root, SITE));
}

function get(port, name, file, ca) {
  return new Promise((done, failed) => {
    https.get({ host: '127.0.0.1', port, path: file, servername: name, headers: { host: `${name}:${port}` }, ca },
      (response) => {
        const parts = [];
        response.on('data', (part) => parts.push(part));
        response.on('end', () => done({ status: response.statusCode, headers: response.headers, body: Buffer.concat(parts).toString() }));
      }).on('error', failed);
  });
}

// Caddy serving each of `sites` ({ name, relayPort }) on one https port; a
// free port that another program took before Caddy bound it is one reason
// to start again on another.
async function startCaddy(sites) {
  for (let attempt = 1; ; ++attempt) {
    try {
      return await startCaddyOnce(sites);
    } catch (error) {
      if (attempt === 3 || !/address already in use/.test(error.message)) throw error;
    }
  }
}

async function startCaddyOnce(sites) {
  const port = await freePort();
  const data = path.join(scratch, 'caddy');
  const config = path.join(scratch, 'Caddyfile');
  fs.writeFileSync(config, [
    `{\n\tadmin off\n\tauto_https disable_redirects\n\tskip_install_trust\n\thttp_port ${await freePort()}\n` +
      `\thttps_port ${port}\n\tstorage file_system ${data}\n}\n`,
    ...sites.map(({ name, relayPort }) => siteBlock(name, port, relayPort)),
  ].join('\n'));
  const log = path.join(scratch, 'caddy.log');
  fs.rmSync(log, { force: true });
  const caddy = startProcess('caddy', ['run', '--config', config, '--adapter', 'caddyfile'], log,
    { HOME: scratch, XDG_DATA_HOME: data, XDG_CONFIG_HOME: data });
  const authority = path.join(data, 'pki/authorities/local/root.crt');
  for (const end = Date.now() + READY_MS; ;) {
    if (caddy.exitCode !== null) throw new Error(`caddy ended at its start:\n${fs.readFileSync(log, 'utf8')}`);
    const ca = fs.existsSync(authority) ? fs.readFileSync(authority) : null;
    const answers = ca && await Promise.all(sites.map(({ name }) => get(port, name, '/relay.json', ca).catch(() => null)));
    if (answers && answers.every((answer) => answer && answer.status === 200)) {
      assert.deepEqual(JSON.parse(answers[0].body), { servers: ['/relay'] }, 'the installed relay.json');
      return { caddy, port, authority, url: (name) => `https://${name}:${port}/` };
    }
    if (Date.now() > end) {
      await stopProcess(caddy);
      throw new Error(`caddy did not serve within ${READY_MS} ms:\n${fs.readFileSync(log, 'utf8')}`);
    }
    await new Promise((done) => setTimeout(done, 100));
  }
}

// An NSS store of this test's own that trusts Caddy's authority, as both
// browsers keep them.
function trustingStore(folder, authority) {
  fs.mkdirSync(folder, { recursive: true });
  execFileSync('certutil', ['-N', '-d', `sql:${folder}`, '--empty-password']);
  execFileSync('certutil', ['-A', '-d', `sql:${folder}`, '-n', 'caddy-test-authority', '-t', 'C,,', '-i', authority]);
}

async function launchBrowsers(authority) {
  const chromiumHome = path.join(scratch, 'chromium-home');
  trustingStore(path.join(chromiumHome, '.pki/nssdb'), authority);
  browsers.chromium = await chromium.launch({
    executablePath: chromiumPath,
    args: ['--no-sandbox', `--host-resolver-rules=${NAMES.map((name) => `MAP ${name} 127.0.0.1`).join(', ')}`],
    env: { ...process.env, HOME: chromiumHome },
  });
  const profile = path.join(scratch, 'firefox-profile');
  trustingStore(profile, authority);
  browsers.firefox = await launchFirefox(firefoxPath, { profile, prefs: { 'network.dns.localDomains': NAMES.join(',') } });
}

async function closeBrowsers() {
  for (const name of Object.keys(browsers)) {
    await browsers[name].close();
    delete browsers[name];
  }
}

test.before(unpackTables);

test.after(async () => {
  await closeBrowsers();
  await Promise.all([...running].map(stopProcess));
  fs.rmSync(scratch, { recursive: true, force: true });
});

// ---- a table over https ---------------------------------------------------------

function devicesAt(browser, url) {
  return tableDevices({ browser, server: { url } });
}

// The page came over https and its service worker keeps the site.
async function workerInstalled(device) {
  const { protocol, controlled, caches } = await device.page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((done) => navigator.serviceWorker.addEventListener('controllerchange', done, { once: true }));
    return { protocol: location.protocol, controlled: Boolean(navigator.serviceWorker.controller), caches: await window.caches.keys() };
  });
  assert.equal(protocol, 'https:');
  assert.ok(controlled, 'the service worker controls the page');
  assert.match(caches.join(), /pawns-parade-[0-9a-f]{16}/);
}

// Chromium that notes the address of every WebSocket its pages open.
function watchedChromium(sockets) {
  return {
    async newContext(options) {
      const context = await browsers.chromium.newContext(options);
      context.on('page', (page) => page.on('websocket', (socket) => sockets.push(socket.url())));
      return context;
    },
  };
}

function onlyRelayOf(sockets, site) {
  const relay = new URL('relay', site).href.replace(/^https:/, 'wss:');
  assert.ok(sockets.length > 0 && sockets.every((url) => url === relay), `sockets to ${sockets.join(', ')}, not only ${relay}`);
}

test('over https and wss through Caddy, a chromium host and guests in chromium and Firefox play a table', { timeout: 300000 },
  async () => {
    const relay = await startRelay({ source: path.join(root, ETC), configs: ['nats.conf'], files: ['tables.conf'] });
    const relayPort = new URL(relay.urls[0]).port;
    const served = await startCaddy([{ name: NAMES[0], relayPort }]);
    const site = served.url(NAMES[0]);
    // The site's name in nats.conf, as README has it done beside the Caddyfile's.
    await relay.allowOrigins([new URL(site).origin]);
    await launchBrowsers(served.authority);
    const ca = fs.readFileSync(served.authority);
    for (const [file, type] of [['/pawns.wasm', 'application/wasm'], ['/manifest.webmanifest', 'application/manifest+json']])
      assert.equal((await get(served.port, NAMES[0], file, ca)).headers['content-type'], type, file);
    const sockets = [];
    const table = devicesAt(watchedChromium(sockets), site);
    const host = await table.openHost();
    await workerInstalled(host);
    const guests = [await table.openGuest(host), await devicesAt(browsers.firefox, site).openGuest(host)];
    for (const guest of guests) await workerInstalled(guest);
    await table.setUp(host, ['Ann', 'Bob', 'Cat']);
    await table.takeSeat(guests[0], 2);
    await table.takeSeat(guests[1], 3);
    const devices = [host, ...guests];
    await table.playTurns(host, (seat) => devices[seat - 1], {
      turns: 6,
      atTurnBox: (state, n) => table.samePictures(host, guests, `turn box ${n} (seat ${state.turn})`),
    });
    onlyRelayOf(sockets, site);
    for (const device of devices) assert.deepEqual(device.errors, []);
    await stopProcess(served.caddy);
    await relay.stop();
  });

// The cluster of README's "Host tables for your friends" on one machine: the
// installed nats.conf with the example cluster.conf included, for two
// machines whose routes listen on loopback.
function clusterOfTwo() {
  const folder = path.join(scratch, 'cluster');
  const installed = fs.readFileSync(path.join(root, ETC, 'nats.conf'), 'utf8');
  const example = fs.readFileSync(path.join(root, 'usr/share/doc/pawns-parade-tables/examples/cluster.conf'), 'utf8');
  const ownPort = (text, n) => text.replace(/127\.0\.0\.1:(\d+)/g, (_, port) => `127.0.0.1:${Number(port) + n}`);
  for (const n of [0, 1]) {
    const node = path.join(folder, `node-${n + 1}`);
    fs.mkdirSync(node, { recursive: true });
    fs.writeFileSync(path.join(node, 'nats.conf'), ownPort(installed, n) + '\ninclude "cluster.conf"\n');
    fs.copyFileSync(path.join(root, ETC, 'tables.conf'), path.join(node, 'tables.conf'));
    fs.writeFileSync(path.join(node, 'cluster.conf'), example
      .replace(/^server_name: tables-1$/m, `server_name: tables-${n + 1}`)
      .replace('"10.0.0.1:6222"', `"127.0.0.1:${6222 + n}"`)
      .replace('nats-route://10.0.0.2:6222', `nats-route://127.0.0.1:${6223 - n}`));
  }
  return startRelay({
    source: folder,
    configs: ['node-1/nats.conf', 'node-2/nats.conf'],
    files: ['node-1/tables.conf', 'node-1/cluster.conf', 'node-2/tables.conf', 'node-2/cluster.conf'],
  });
}

test('two machines\' relays as a cluster behind Caddy: a host on one and a guest on the other play', { timeout: 300000 },
  async () => {
    const relay = await clusterOfTwo();
    const served = await startCaddy(NAMES.map((name, i) => ({ name, relayPort: new URL(relay.urls[i]).port })));
    const [first, second] = NAMES.map((name) => served.url(name));
    // Both machines' relays take the pages of both names.
    await relay.allowOrigins([first, second].map((url) => new URL(url).origin));
    const [hostSockets, guestSockets] = [[], []];
    const table = devicesAt(watchedChromium(hostSockets), first);
    const host = await table.openHost();
    const guest = await devicesAt(watchedChromium(guestSockets), first).openGuest(host, null, undefined, second);
    await workerInstalled(guest);
    await table.setUp(host, ['Ann', 'Bob']);
    await table.takeSeat(guest, 2);
    await table.playTurns(host, (seat) => [host, guest][seat - 1], {
      turns: 6,
      atTurnBox: (state, n) => table.samePictures(host, [guest], `turn box ${n} (seat ${state.turn})`),
    });
    // The host's machine's relay stops for a while and starts again: the
    // host comes back through its own site, never at an address that the
    // other node told it of.
    await relay.stopNode(0);
    await new Promise((done) => setTimeout(done, 2000));
    await relay.startNode(0);
    await table.playTurns(host, (seat) => [host, guest][seat - 1], {
      turns: 2,
      atTurnBox: (state, n) => table.samePictures(host, [guest], `turn box ${n} after the host's relay came back`),
    });
    onlyRelayOf(hostSockets, first);
    onlyRelayOf(guestSockets, second);
    assert.deepEqual([...host.errors, ...guest.errors], []);
    await stopProcess(served.caddy);
    await relay.stop();
  });
