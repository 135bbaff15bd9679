// Starts the repository's relay (relay/nats.conf, or the three nodes of
// relay/cluster) for a test or a benchmark: the configuration copied into a
// scratch folder with every port moved to a free loopback port, nats-server
// started from it and waited for until every node delivers to every other.
// Another folder's configuration, an installed one, starts the same way.
//   const relay = await startRelay({ nodes: 3 });
//   const relay = await startRelay({ source: '/etc/x', configs: ['nats.conf'], files: ['tables.conf'] });
//   startRelay({ origins: ['http://127.0.0.1:PORT'] }): the pages' origins the
//   relay takes, in place of the configuration's
//   startRelay({ monitor: true }): each node also serves its counters over
//   HTTP on a loopback port (relay.monitorUrls), for benchmarks
//   relay.urls             ws:// addresses, one per node
//   relay.natsUrls         the plain protocol's nats:// addresses, for tools
//   relay.monitorUrls      http:// addresses of /varz and /routez, with monitor
//   relay.stopNode(i)      stops node i (0-based) and waits for its end
//   relay.startNode(i)     starts it again on the same ports
//   relay.pid(i)           its process id, for reading its CPU in /proc
//   relay.allowOrigins(o)  the pages' origins the nodes take from now on (they restart)
//   relay.stop()           stops every node and removes the scratch folder
//   await freePort()       a free loopback port, for a server of the test's own
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const SOURCE = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../relay');
const READY_MS = 15000;

export function natsServerPath() {
  if (process.env.PP_NATS_SERVER) return process.env.PP_NATS_SERVER;
  for (const dir of [...(process.env.PATH || '').split(':'), '/usr/sbin', '/usr/local/sbin']) {
    const candidate = path.join(dir, 'nats-server');
    if (dir && fs.existsSync(candidate)) return candidate;
  }
  throw new Error('nats-server is missing: scripts/install-deps web installs it');
}

// A loopback port no one listens on now.
export async function freePort() {
  const server = net.createServer();
  await new Promise((ready, failed) => server.once('error', failed).listen(0, '127.0.0.1', ready));
  const { port } = server.address();
  await new Promise((done) => server.close(done));
  return port;
}

// Every "127.0.0.1:PORT" of the configuration files, each old port mapped
// to one new free port, so routes still name the ports nodes listen on.
async function copyWithFreePorts(source, files, scratch) {
  const texts = files.map((file) => fs.readFileSync(path.join(source, file), 'utf8'));
  const ports = new Map();
  for (const text of texts)
    for (const [, port] of text.matchAll(/127\.0\.0\.1:(\d+)/g))
      if (!ports.has(port)) ports.set(port, await freePort());
  files.forEach((file, i) => {
    const target = path.join(scratch, file);
    fs.mkdirSync(path.dirname(target), { recursive: true });
    fs.writeFileSync(target, texts[i].replace(/127\.0\.0\.1:(\d+)/g, (_, port) => `127.0.0.1:${ports.get(port)}`));
  });
  return ports;
}

function listenPort(text, block) {
  const scope = block ? text.slice(text.indexOf(`${block} {`)) : text;
  return Number(/listen:\s*"?127\.0\.0\.1:(\d+)/.exec(scope)[1]);
}

// A bare NATS client over TCP, enough to see that messages pass.
function probeClient(port) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    let text = '';
    socket.setEncoding('latin1');
    socket.on('data', (chunk) => { text += chunk; });
    socket.once('error', reject);
    socket.once('connect', () => {
      socket.write('CONNECT {"verbose":false,"pedantic":false}\r\n');
      resolve({
        send: (line) => socket.write(line),
        seen: (needle) => text.includes(needle),
        close: () => socket.destroy(),
      });
    });
  });
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Waits until a message published on each node reaches a subscriber on
// each node: the listeners are up and the routes carry interest.
async function waitUntilConnected(clientPorts, ended) {
  const deadline = Date.now() + READY_MS;
  for (;;) {
    if (ended()) throw new Error('a relay node ended at its start');
    const clients = await Promise.all(clientPorts.map((port) => probeClient(port).catch(() => null)));
    if (clients.every(Boolean)) {
      const tag = Math.random().toString(36).slice(2);
      clients.forEach((client, i) => client.send(`SUB pp.probe.${tag}.${i} 1\r\n`));
      await sleep(100);
      clients.forEach((client, from) =>
        clients.forEach((_, to) => client.send(`PUB pp.probe.${tag}.${to} 1\r\n${from}\r\n`)));
      await sleep(100);
      const all = clients.every((client, to) =>
        clients.every((_, from) => client.seen(`MSG pp.probe.${tag}.${to} 1 1\r\n${from}\r\n`)));
      clients.forEach((client) => client.close());
      if (all) return;
    } else {
      clients.forEach((client) => client && client.close());
    }
    if (Date.now() > deadline) throw new Error(`the relay did not come up within ${READY_MS} ms`);
    await sleep(100);
  }
}

// A free port can be taken by another program before nats-server binds it:
// then the relay is started again on other ports.
const ATTEMPTS = 3;

// `configs` are the nodes' files in `source`, `files` what they include.
function repositoryRelay(nodes) {
  if (nodes === 1) return { configs: ['nats.conf'], files: ['tables.conf'] };
  if (nodes === 3) return { configs: [1, 2, 3].map((n) => `cluster/node-${n}.conf`), files: ['tables.conf'] };
  throw new Error('the repository has a relay of 1 node or a cluster of 3');
}

export async function startRelay({ nodes = 1, env = {}, source = SOURCE, configs = null, files = [], origins = null, monitor = false } = {}) {
  const layout = configs ? { configs, files } : repositoryRelay(nodes);
  for (let attempt = 1; ; ++attempt) {
    try {
      return await startNodes(source, layout, env, origins, monitor);
    } catch (error) {
      if (attempt === ATTEMPTS || !/address already in use/.test(error.message)) throw error;
    }
  }
}

async function startNodes(source, { configs, files }, env, origins, monitor) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'pp-relay-'));
  const nodes = configs.length;
  await copyWithFreePorts(source, [...configs, ...files], scratch);
  if (origins) setOrigins(scratch, configs, origins);
  const monitorUrls = monitor ? await addMonitoring(scratch, configs) : [];
  const texts = configs.map((file) => fs.readFileSync(path.join(scratch, file), 'utf8'));
  const clientPorts = texts.map((text) => listenPort(text.replace(/websocket \{[^}]*\}|cluster \{[^}]*\}/g, '')));
  const urls = texts.map((text) => `ws://127.0.0.1:${listenPort(text, 'websocket')}`);
  const binary = natsServerPath();
  const running = new Array(nodes).fill(null);

  function spawnNode(i) {
    const log = fs.openSync(path.join(scratch, `node-${i + 1}.log`), 'a');
    // Ended with this process even when it is killed, so a timed-out test
    // leaves no relay behind.
    const child = spawn('setpriv', ['--pdeathsig', 'TERM', '--', binary, '-c', path.join(scratch, configs[i])], {
      stdio: ['ignore', log, log],
      env: { ...process.env, ...env },
    });
    fs.closeSync(log);
    child.exited = new Promise((done) => child.once('exit', done));
    running[i] = child;
  }

  async function stopNode(i) {
    const child = running[i];
    if (!child) return;
    running[i] = null;
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
    await child.exited;
  }

  async function stop() {
    await Promise.all(running.map((_, i) => stopNode(i)));
    fs.rmSync(scratch, { recursive: true, force: true });
  }

  const livePorts = () => clientPorts.filter((_, i) => running[i]);
  const ended = () => running.some((child) => child && child.exitCode !== null);
  try {
    for (let i = 0; i < nodes; ++i) spawnNode(i);
    await waitUntilConnected(clientPorts, ended);
  } catch (error) {
    const logs = configs.map((_, i) => fs.readFileSync(path.join(scratch, `node-${i + 1}.log`), 'utf8')).join('\n');
    await stop();
    throw new Error(`${error.message}\n${logs}`);
  }
  return {
    urls,
    natsUrls: clientPorts.map((port) => `nats://127.0.0.1:${port}`),
    monitorUrls,
    scratch,
    pid: (i) => running[i] && running[i].pid,
    stopNode,
    async startNode(i) {
      if (running[i]) return;
      spawnNode(i);
      await waitUntilConnected(livePorts(), ended);
    },
    async allowOrigins(origins) {
      setOrigins(scratch, configs, origins);
      for (let i = 0; i < nodes; ++i) await stopNode(i);
      for (let i = 0; i < nodes; ++i) spawnNode(i);
      await waitUntilConnected(clientPorts, ended);
    },
    stop,
  };
}

// Each node's counters on an HTTP port of loopback.
async function addMonitoring(scratch, configs) {
  const urls = [];
  for (const file of configs) {
    const port = await freePort();
    fs.appendFileSync(path.join(scratch, file), `\nhttp: "127.0.0.1:${port}"\n`);
    urls.push(`http://127.0.0.1:${port}`);
  }
  return urls;
}

// The pages' origins each node's websocket block takes.
function setOrigins(scratch, configs, origins) {
  for (const file of configs) {
    const at = path.join(scratch, file);
    fs.writeFileSync(at, fs.readFileSync(at, 'utf8').replace(/^(\s*allowed_origins:).*$/m, `$1 ${JSON.stringify(origins)}`));
  }
}
