// Serves the game from the copy the page keeps in the Cache API, so that after the first visit
// it plays without a network. Files fetched with ?v=VERSION never change: they come from the
// copy first, unless the page asks past it (a request that may not be answered from a cache:
// the copy failed the page's check). The page keeps only files that passed that check. The
// page, its script and bundle.json come from the network while it answers, so a new version
// is found, else from the copy.
'use strict';

self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (url.searchParams.has('v')) {
    if (request.cache === 'no-store' || request.cache === 'reload') {
      event.respondWith(fetch(request));
      return;
    }
    event.respondWith(caches.match(request).then((kept) => kept || fetch(request)));
    return;
  }
  event.respondWith(fetch(request).catch(async () => {
    const kept = await caches.match(request, {ignoreSearch: true});
    if (kept) return kept;
    if (request.mode === 'navigate') {
      const page = await caches.match('index.html', {ignoreSearch: true});
      if (page) return page;
    }
    return Response.error();
  }));
});
