// A static server for the web build's folder, as a real static host serves
// one: each file with its type, precompressed (brotli, else gzip) when the
// browser takes it and the build made the copy, never cached without asking
// again (an unchanged file is answered 304 by its tag), so a new version of
// the site is seen. It counts what it sends: the bodies, and every byte
// its connections carry either way (the HTTP headers too). Given relay
// addresses, it answers the site's relay.json with them, as a host's own
// file would.
//   node scripts/web-server.mjs FOLDER PORT [RELAY...]   serves on 127.0.0.1:PORT
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];

function fileIn(root, url) {
  let name;
  try {
    name = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch (e) {
    return null;
  }
  const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
  if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) return null;
  return { name, file };
}

// The copy to send: the first encoding the browser accepts that the build made.
function encodedCopy(file, accepted) {
  const takes = new Set((accepted || '').split(',').map((part) => part.trim().split(';')[0]));
  for (const [encoding, suffix] of ENCODINGS) {
    if (takes.has(encoding) && fs.existsSync(file + suffix)) return { encoding, body: fs.readFileSync(file + suffix) };
  }
  return { encoding: null, body: fs.readFileSync(file) };
}

function relaySettings(relay) {
  return Buffer.from(JSON.stringify({ servers: relay }) + '\n');
}

export async function serveSite(root, { port = 0, host = '127.0.0.1', relay = null } = {}) {
  root = path.resolve(root);
  const sent = { bytes: 0, requests: [], wire: () => wireBytes() };
  const open = new Set();
  let closedBytes = 0;
  const wireBytes = () => [...open].reduce((sum, socket) => sum + socket.bytesWritten + socket.bytesRead, closedBytes);
  const server = http.createServer((request, response) => {
    if (relay && new URL(request.url, 'http://localhost').pathname === '/relay.json') {
      response.writeHead(200, { 'content-type': 'application/json', 'cache-control': 'no-cache' });
      response.end(relaySettings(relay));
      return;
    }
    const found = fileIn(root, request.url);
    if (!found || (request.method !== 'GET' && request.method !== 'HEAD')) {
      response.writeHead(found ? 405 : 404);
      response.end();
      return;
    }
    const { encoding, body } = encodedCopy(found.file, request.headers['accept-encoding']);
    const tag = '"' + crypto.createHash('sha256').update(body).digest('base64url').slice(0, 22) + '"';
    const headers = {
      'content-type': TYPES[path.extname(found.file)] || 'application/octet-stream',
      'cache-control': 'no-cache',
      etag: tag,
      vary: 'Accept-Encoding',
    };
    if (encoding) headers['content-encoding'] = encoding;
    if ((request.headers['if-none-match'] || '').split(',').map((t) => t.trim()).includes(tag)) {
      response.writeHead(304, headers);
      response.end();
      sent.requests.push({ name: found.name, bytes: 0, encoding, unchanged: true });
      return;
    }
    headers['content-length'] = body.length;
    response.writeHead(200, headers);
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    sent.bytes += body.length;
    sent.requests.push({ name: found.name, bytes: body.length, encoding });
    response.end(body);
  });
  server.on('connection', (socket) => {
    open.add(socket);
    socket.on('close', () => {
      open.delete(socket);
      closedBytes += socket.bytesWritten + socket.bytesRead;
    });
  });
  await new Promise((ready) => server.listen(port, host, ready));
  return {
    url: `http://${host}:${server.address().port}/`,
    sent,
    // Cuts every connection at once, as a lost network does.
    close: () => new Promise((done) => {
      server.close(done);
      server.closeAllConnections();
    }),
  };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder, port, ...relay] = process.argv.slice(2);
  const served = await serveSite(folder, { port: Number(port), relay: relay.length ? relay : null });
  console.log(`Serving ${folder} at ${served.url}`);
}
