'use strict';
// Keeps the page's files, so that the page starts without the network once
// it has been loaded. Each build names its own version (scripts/web.sh
// writes it below), so a build served anew makes the browser install this
// worker again beside the running one: it keeps the new files apart and
// waits, never taking a page that runs. The browser makes it the one in use
// at the next start, once no page of the old version is open; the old
// files are dropped then.
const Version = 'unbuilt';
const Kept = `tonnager-${Version}`;
const Files = ['index.html', 'page.js', 'tonnager.js', 'tonnager.wasm', 'TONNAGER.GF',
  'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', event => {
  // Straight from the server, past the browser's own cache.
  const requests = Files.map(name => new Request(name, { cache: 'reload' }));
  event.waitUntil(caches.open(Kept).then(cache => cache.addAll(requests)));
});

self.addEventListener('activate', event => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('tonnager-') && name !== Kept) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The page's name of a request within the worker's scope ('' is the page
// itself); null for anything else.
function keptName(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  return Files.includes(name) ? name : null;
}

self.addEventListener('fetch', event => {
  const name = keptName(event.request);
  if (name === null) return;
  event.respondWith((async () => {
    const kept = await (await caches.open(Kept)).match(name);
    return kept || fetch(event.request);
  })());
});
