// Keeps every file of one version of the site, so that after one visit the
// page starts without the network. The build writes the version (a hash of
// all the site's files) and the list of files in; a cache holds one whole
// version, made complete before it is used, and a new version is taken
// only by a page that starts after it is complete (offline.js).
const VERSION = 'pawns-parade-@SITE_VERSION@';
const FILES = ['@SITE_FILES@'];
const CACHE_PREFIX = 'pawns-parade-';

self.addEventListener('install', (event) => {
  // addAll keeps nothing unless every file came: a version is whole or absent.
  event.waitUntil(caches.open(VERSION).then((cache) =>
    cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith(CACHE_PREFIX) && name !== VERSION)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// A page that starts while this version waits asks for it.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

// The site's own files from this version's cache (the page by any query,
// the folder as its index.html), anything else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const file = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!FILES.includes(file)) return;
  event.respondWith(caches.open(VERSION)
    .then((cache) => cache.match(file))
    .then((kept) => kept || fetch(request)));
});
