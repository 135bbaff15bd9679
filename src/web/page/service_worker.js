// Keeps every file of one version of the site, so that after one visit the
// page starts without the network. The build writes the version (a hash of
// all the site's files), the files and their SHA-256 digests in. A cache
// holds one version: the page's files made complete before it is used, the
// table's added when a table is first used (a table needs the network
// anyway). A new version is taken only by a page that starts after it is
// complete (offline.js), and no file of another version is ever served: a
// copy whose digest is not this version's is refused.
const VERSION = 'pawns-parade-@SITE_VERSION@';
const FILES = ['@SITE_FILES@'];
const TABLE_FILES = ['@TABLE_FILES@'];
const DIGESTS = { '@DIGESTS@': '' };
const CACHE_PREFIX = 'pawns-parade-';
// This script runs as the page's service worker.
const worker = /** @type {ServiceWorkerGlobalScope} */ (/** @type {unknown} */ (self));

// A file of this version from the network, `mode` as fetch's cache mode.
// Throws when none comes or the copy is another version's.
async function fetchOwn(file, mode) {
  const response = await fetch(new Request(file, { cache: mode, integrity: DIGESTS[file] }));
  if (!response.ok) throw new Error(`${file}: ${response.status}`);
  return response;
}

// What the page loaded moments ago is in the browser's cache: taken from
// there when it is this version's, else asked of the server again.
function fetchForKeeping(file) {
  return fetchOwn(file, 'force-cache').catch(() => fetchOwn(file, 'no-cache'));
}

worker.addEventListener('install', (event) => {
  // A version is whole or absent: nothing is kept unless every file came.
  event.waitUntil((async () => {
    const responses = await Promise.all(FILES.map(fetchForKeeping));
    const cache = await caches.open(VERSION);
    try {
      await Promise.all(FILES.map((file, n) => cache.put(file, responses[n])));
    } catch (error) {
      await caches.delete(VERSION);
      throw error;
    }
  })());
});

worker.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith(CACHE_PREFIX) && name !== VERSION)
      .map((name) => caches.delete(name))))
    .then(() => worker.clients.claim()));
});

// The table's files of this version, each kept once it came. What the page
// is told: 'ready', 'other-version' (the page runs another version than
// this worker's), 'stale' (the server holds another version now) or
// 'unreachable'.
async function keepTableFiles(pageVersion) {
  if (pageVersion !== VERSION) return 'other-version';
  const cache = await caches.open(VERSION);
  try {
    await Promise.all(TABLE_FILES.map(async (file) => {
      if (!(await cache.match(file))) await cache.put(file, await fetchOwn(file, 'no-cache'));
    }));
    return 'ready';
  } catch (error) {
    // A copy that came but is not this version's fails its digest.
    const reachable = await fetch(new Request(FILES[0], { method: 'HEAD', cache: 'no-store' }))
      .then((response) => response.ok, () => false);
    return reachable ? 'stale' : 'unreachable';
  }
}

worker.addEventListener('message', (event) => {
  // A page that starts while this version waits asks for it.
  if (event.data === 'take-over') worker.skipWaiting();
  if (event.data && event.data.tableFiles && event.ports[0]) {
    const answer = event.ports[0];
    event.waitUntil(keepTableFiles(event.data.tableFiles)
      .then((state) => answer.postMessage({ state, files: TABLE_FILES })));
  }
});

// The site's own files from this version's cache (the page by any query,
// the folder as its index.html), a table's file that is not kept yet from
// the network when it is this version's; anything else from the network.
worker.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(worker.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const file = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!FILES.includes(file) && !TABLE_FILES.includes(file)) return;
  event.respondWith(caches.open(VERSION).then(async (cache) => {
    const kept = await cache.match(file);
    if (kept) return kept;
    if (!TABLE_FILES.includes(file)) return fetch(request);
    const response = await fetchOwn(file, 'no-cache');
    await cache.put(file, response.clone());
    return response;
  }));
});
