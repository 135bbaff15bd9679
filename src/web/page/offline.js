// The page without the network: the service worker (service_worker.js)
// keeps every file of one version of the site. Each start looks for a new
// version; once the worker has all of it, the next start of the page takes
// it before the game begins, so a page never runs files of two versions.

const WORKER = 'service_worker.js';
const TAKE_OVER_WAIT_MS = 3000;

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
    console.warn('pawns: the page cannot work offline: ' + error.message);
  }
}

// Before the game starts: a new version waiting is taken now, by a reload.
// Resolves to false when the page goes on with what it has.
export async function takeNewVersion() {
  if (!('serviceWorker' in navigator) || !navigator.serviceWorker.controller) return false;
  const registration = await navigator.serviceWorker.getRegistration();
  if (!registration || !registration.waiting) return false;
  return new Promise((resolve) => {
    // A worker that never takes over leaves the page as it is.
    const timer = setTimeout(() => resolve(false), TAKE_OVER_WAIT_MS);
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      clearTimeout(timer);
      location.reload();
      resolve(true);
    }, { once: true });
    registration.waiting.postMessage('take-over');
  });
}
