// SPDX-License-Identifier: MIT
// Keeps the page, its code and the assets for offline play. hosts/web/make_site.py writes
// the build's version (a digest of its files) and its file list in place of the two
// markers below; one tree always gives the same version.
//
// Each file is downloaded once. On a first visit the page itself puts what it downloads
// into this version's cache, so the worker fetches nothing then. A new version (an update)
// makes its cache complete before it takes over: the assets, named by their content, are
// copied from the old cache when their name is unchanged, and only the rest is fetched.
// The old cache is deleted once the new one has taken over.
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@;
const PREFIX = "tidepool-salon-";
const CACHE = PREFIX + VERSION;
const CONTENT_NAMED = /\.[0-9a-f]{16}\.[a-z0-9]+$/;

const scoped = (file) => new URL(file, self.registration.scope).href;

async function completeFromOlder(older) {
  const cache = await caches.open(CACHE);
  const todo = [];
  for (const file of FILES) {
    const url = scoped(file);
    if (await cache.match(url)) continue;
    todo.push(async () => {
      let copy = null;
      if (CONTENT_NAMED.test(file))
        for (const name of older) if ((copy = await (await caches.open(name)).match(url))) break;
      if (!copy) {
        copy = await fetch(url, { cache: "no-cache" });
        if (!copy.ok) throw new Error(`${file}: HTTP ${copy.status}`);
      }
      await cache.put(url, copy);
    });
  }
  // A few at a time, as a browser does.
  const run = async () => { for (let job; (job = todo.shift());) await job(); };
  await Promise.all([run(), run(), run(), run()]);
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const older = (await caches.keys()).filter((n) => n.startsWith(PREFIX) && n !== CACHE);
    if (older.length) await completeFromOlder(older);
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    const names = await caches.keys();
    await Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n)));
    await self.clients.claim();
  })());
});

// The page's own files come from the cache (a query string, as test runs use, picks the
// same page, and the folder itself is its index.html); anything else goes to the network.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const key = url.href.split(/[?#]/)[0] === self.registration.scope ? scoped("index.html") : request;
  event.respondWith((async () => {
    const hit = await (await caches.open(CACHE)).match(key, { ignoreSearch: true });
    return hit || fetch(request);
  })());
});
