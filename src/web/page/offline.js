// The page without the network: the service worker (service_worker.js)
// keeps every file of one version of the site. Each start looks for a new
// version; once the worker has all of it, the next start of the page takes
// it before the game begins, so a page never runs files of two versions.
// The table's files are fetched at a table's first use, of the page's own
// version; a page that a new version overtook meanwhile starts again in it.

const WORKER = 'service_worker.js';
const TAKE_OVER_WAIT_MS = 3000;
const NEW_VERSION_WAIT_MS = 10000;
const TABLE_WAIT_MS = 30000;
// A page started again for the table's files does not start again for them
// within this time: it says why instead.
const RESTART_KEY = 'pawns-parade/restarted-for-table';
const RESTART_AGAIN_MS = 60000;
const pageVersion = 'pawns-parade-' +
  /** @type {HTMLMetaElement} */ (document.querySelector('meta[name="pawns-version"]')).content;

function askWorker(worker, message) {
  return new Promise((resolve, reject) => {
    const channel = new MessageChannel();
    const timer = setTimeout(() => reject(new Error('the service worker does not answer')), TABLE_WAIT_MS);
    channel.port1.onmessage = (event) => {
      clearTimeout(timer);
      resolve(event.data);
    };
    worker.postMessage(message, [channel.port2]);
  });
}

// Once the worker has all of a version newer than the page's.
async function newVersionKept(registration) {
  await registration.update().catch(() => {});
  for (const end = Date.now() + NEW_VERSION_WAIT_MS; Date.now() < end;) {
    if (registration.waiting) return;
    await new Promise((done) => setTimeout(done, 100));
  }
}

// The page starts again with `hash`, once within RESTART_AGAIN_MS.
function startAgain(hash) {
  const last = Number(sessionStorage.getItem(RESTART_KEY) || 0);
  if (Date.now() - last < RESTART_AGAIN_MS)
    throw new Error('the table of this version of the page cannot be loaded; reload the page');
  sessionStorage.setItem(RESTART_KEY, String(Date.now()));
  location.hash = hash;
  location.reload();
}

// The table's files of the page's own version, kept by the worker (without
// a worker, as the server has them): their names, or null when the page
// starts again in a new version with `hash` (its game kept as at any
// reload).
async function keptTableFiles(hash) {
  const worker = 'serviceWorker' in navigator ? navigator.serviceWorker.controller : null;
  if (!worker) return [];
  const answer = await askWorker(worker, { tableFiles: pageVersion });
  if (answer.state === 'ready') return answer.files;
  if (answer.state === 'unreachable') throw new Error("the table's files cannot be fetched: is the network there?");
  // The server has a newer version than the worker: the worker takes it
  // first.
  if (answer.state === 'stale') await newVersionKept(await navigator.serviceWorker.getRegistration());
  startAgain(hash);
  return null;
}

// The table's module (table/table.js), or null when the page starts again
// in a new version with `hash`. Every script of the table is loaded at
// once, while the worker holds the page's version, so none comes later of
// another; a version that took over meanwhile starts the page again.
export async function importTable(hash) {
  const files = await keptTableFiles(hash);
  if (!files) return null;
  const [table] = await Promise.all([
    import('./table/table.js'),
    ...files.filter((file) => file.endsWith('.js')).map((file) => import(new URL(file, import.meta.url).href)),
  ]);
  return (await keptTableFiles(hash)) ? table : null;
}

export async function startOffline(statusLine) {
  if (!('serviceWorker' in navigator)) return;
  try {
    const registration = await navigator.serviceWorker.register(WORKER);
    // Each start looks for a new version; without the network it finds none.
    registration.update().catch(() => {});
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      if (!worker) return;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed' && navigator.serviceWorker.controller)
          statusLine.title = 'A new version of the page is ready: it starts at the next visit.';
      });
    });
  } catch (error) {
    console.warn('pawns: the page cannot work offline: ' + /** @type {Error} */ (error).message);
  }
}

// Before the game starts: a new version waiting is taken now, by a reload.
// Resolves to false when the page goes on with what it has.
export async function takeNewVersion() {
  if (!('serviceWorker' in navigator) || !navigator.serviceWorker.controller) return false;
  const registration = await navigator.serviceWorker.getRegistration();
  const waiting = registration && registration.waiting;
  if (!waiting) return false;
  return new Promise((resolve) => {
    // A worker that never takes over leaves the page as it is.
    const timer = setTimeout(() => resolve(false), TAKE_OVER_WAIT_MS);
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      clearTimeout(timer);
      location.reload();
      resolve(true);
    }, { once: true });
    waiting.postMessage('take-over');
  });
}
