// SPDX-License-Identifier: MIT
// Keeps the page, its code and the asset pack for offline play. tools/web.sh writes the
// build's own version and file list in place of the two markers below; a new build is
// a new cache, and the old one is deleted once the new one is complete.
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "tidepool-salon-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names
        .filter((n) => n.startsWith("tidepool-salon-") && n !== CACHE)
        .map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// The page's own files come from the cache (a query string, as test runs use, picks the
// same page); anything else goes to the network.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((hit) => hit || fetch(request)));
});
