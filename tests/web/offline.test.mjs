// SPDX-License-Identifier: MIT
// Offline play: after a first visit the service worker holds the page, its code and the
// asset pack, so a reload with the server gone still reaches the title. A new build
// served at the same address replaces the old cache, leaving one.
import assert from "node:assert/strict";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";

import { launchBrowser, requireBuild, site, startServer } from "./support.mjs";

let copy, browser;
before(async () => {
  requireBuild();
  copy = mkdtempSync(path.join(os.tmpdir(), "tidepool-site-"));
  cpSync(site, copy, { recursive: true });
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  if (copy) rmSync(copy, { recursive: true, force: true });
});

const reachedTitle = (page) => page.waitForFunction(
  () => window.Module && Module.tidepool && Module.tidepool.lines.some((l) => l.line === "scene: Main_screen"),
  { timeout: 120000, polling: 100 });
const cacheNames = (page) => page.evaluate(() => caches.keys());

test("a reload with the server stopped reaches the title; a new build replaces the cache", async () => {
  let server = await startServer(copy);
  const port = new URL(server.address).port;
  const page = await browser.newPage();
  await page.goto(`${server.address}index.html?trace`);
  await reachedTitle(page);
  // The worker is active once every file is in its cache.
  await page.evaluate(() => navigator.serviceWorker.ready);
  const first = await cacheNames(page);
  assert.equal(first.length, 1);
  // Installable: the manifest names the game, stands alone in portrait, and its icons load.
  const manifest = await page.evaluate(async () => {
    const m = await (await fetch(document.querySelector("link[rel=manifest]").href)).json();
    const icons = await Promise.all(m.icons.map(async (i) => (await fetch(i.src)).headers.get("content-type")));
    return { name: m.name, display: m.display, orientation: m.orientation, icons, sizes: m.icons.map((i) => i.sizes) };
  });
  assert.deepEqual(manifest, { name: "Tidepool Salon", display: "standalone", orientation: "portrait",
                               icons: ["image/png", "image/png"], sizes: ["192x192", "512x512"] });
  await server.close();

  await page.reload();
  await reachedTitle(page);
  assert.equal(await page.evaluate(() => !!navigator.serviceWorker.controller), true);

  // A new build: another version of the worker.
  const sw = path.join(copy, "sw.js");
  writeFileSync(sw, readFileSync(sw, "utf8").replace(/const VERSION = "[^"]*"/, 'const VERSION = "next-build"'));
  server = await startServer(copy, Number(port));
  try {
    await page.reload();
    await reachedTitle(page);
    await page.waitForFunction(async () => {
      const names = await caches.keys();
      return names.length === 1 && names[0] === "tidepool-salon-next-build";
    }, { timeout: 60000, polling: 200 });
    assert.notDeepEqual(await cacheNames(page), first);
  } finally {
    await server.close();
  }
});
