// The page's service worker: keeps one build's whole set of files, so that
// after one visit the game starts and plays with no network. publish.mjs puts
// BUILD in front of this file: { version, core: [the files every device
// needs], hd: [the sharper pictures, for large screens] }.
//
// A set is stored whole or not at all: a new worker (a new build) fills the
// cache of its own version while the old one goes on serving the old set,
// and takes over only when every file has arrived; an interrupted download
// fails its install and leaves the old set as it was. The page is asked for
// over the network first (so a new build is seen on the next visit with the
// network), and from the stored set when there is none.
const CACHE = `busyday-${BUILD.version}`;
const scoped = (path) => new URL(path, self.registration.scope).href;

// The sharper pictures are kept when an earlier set had them or the page left
// them on arriving: the device had asked for them.
async function deviceTakesHd() {
  for (const name of await caches.keys()) {
    if (!name.startsWith('busyday-') || name === CACHE) continue;
    const cache = await caches.open(name);
    for (const request of await cache.keys()) if (/\/hd\.[0-9a-f]+\.(js|data)$/.test(request.url)) return true;
  }
  return false;
}

// Stores every path in this version's cache, or none of them: each one is
// fetched first (taken from what the page left when it fetched it itself,
// else from the network), and only when all have come are they put in. A
// failure while putting them in takes out what was put (with `whole`, the
// version's whole cache: a new set is not used half stored).
async function storeAll(paths, whole) {
  const arrivedName = `${CACHE}-arrived`;
  const arrived = (await caches.has(arrivedName)) ? await caches.open(arrivedName) : null;
  const responses = await Promise.all(paths.map(async (path) => {
    const url = scoped(path);
    const response = (arrived && (await arrived.match(url))) || (await fetch(url));
    if (!response.ok) throw new Error(`${url}: ${response.status}`);
    return [url, response];
  }));
  const cache = await caches.open(CACHE);
  const done = [];
  try {
    for (const [url, response] of responses) {
      await cache.put(url, response);
      done.push(url);
    }
  } catch (error) {
    if (whole) await caches.delete(CACHE);
    else for (const url of done) await cache.delete(url);
    throw error;
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const hd = await deviceTakesHd();
    // An error here fails the install: nothing half-stored stays behind, and the worker of the set in use goes on.
    await storeAll(BUILD.core.concat(hd ? BUILD.hd : []), true);
    if (!hd) await caches.delete(`${CACHE}-arrived`);
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    // Other versions' sets go; what the page left for this one stays until a page on a large
    // screen has asked for the sharper pictures (or the next version comes).
    const keep = [CACHE, `${CACHE}-arrived`];
    for (const name of await caches.keys()) if (name.startsWith('busyday-') && !keep.includes(name)) await caches.delete(name);
    await self.clients.claim();
  })());
});

// A page on a large screen asks for the sharper pictures too.
self.addEventListener('message', (event) => {
  if (!event.data || event.data.keep !== 'hd') return;
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const have = await Promise.all(BUILD.hd.map((path) => cache.match(scoped(path))));
    if (!have.every(Boolean)) await storeAll(BUILD.hd, false);
    await caches.delete(`${CACHE}-arrived`);
  })().catch(() => {}));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(async () => {
      const cache = await caches.open(CACHE);
      return (await cache.match(scoped('./'))) || Response.error();
    }));
    return;
  }
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    return (await cache.match(request)) || fetch(request);
  })());
});
