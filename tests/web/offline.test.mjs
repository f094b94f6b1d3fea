// SPDX-License-Identifier: MIT
// Offline play and downloads: a first visit sends each file once (the page keeps what it
// downloads in the offline copy); a revisit is answered from that copy, and a reload with
// the server gone still reaches the title. A new build served at the same address replaces
// the old copy, fetching only the files that changed. One tree builds the same bytes.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";

import { assetsDir, launchBrowser, requireBuild, root, site, startServer } from "./support.mjs";

const makeSite = path.join(root, "hosts/web/make_site.py");
const codeDir = path.join(path.dirname(site), "hosts/web");
let top, browser;
before(async () => {
  requireBuild();
  top = mkdtempSync(path.join(os.tmpdir(), "tidepool-site-"));
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  if (top) rmSync(top, { recursive: true, force: true });
});

function build(into, assets = assetsDir) {
  execFileSync("python3", [makeSite, into, assets, codeDir, path.join(root, "hosts/web")], { stdio: "ignore" });
}
function filesOf(dir) {
  const out = [];
  const walk = (d) => {
    for (const n of readdirSync(d).sort()) {
      const p = path.join(d, n);
      if (statSync(p).isDirectory()) walk(p);
      else out.push(path.relative(dir, p));
    }
  };
  walk(dir);
  return out;
}

const pageLines = (page) => page.evaluate(() => Module.tidepool.lines.map((l) => l.line));
const waitLine = (page, line, timeout = 120000) => page.waitForFunction(
  (l) => window.Module && Module.tidepool && Module.tidepool.lines && Module.tidepool.lines.some((x) => x.line === l),
  { timeout, polling: 100 }, line);

test("one tree builds the same site twice; a changed picture changes its own name and the version", () => {
  const a = path.join(top, "a"), b = path.join(top, "b");
  build(a);
  build(b);
  const files = filesOf(a);
  assert.deepEqual(filesOf(b), files);
  for (const f of files) assert.ok(readFileSync(path.join(a, f)).equals(readFileSync(path.join(b, f))), f);

  // One picture changed (a byte after its end, which every decoder ignores).
  const assets = path.join(top, "assets");
  cpSync(assetsDir, assets, { recursive: true });
  writeFileSync(path.join(assets, "title.png"), Buffer.concat([readFileSync(path.join(assets, "title.png")), Buffer.from([0])]));
  const c = path.join(top, "c");
  build(c, assets);
  const changed = filesOf(c).filter((f) => !files.includes(f));
  assert.deepEqual(changed.filter((f) => f.startsWith("assets")), [changed.find((f) => /^assets.title\.[0-9a-f]{16}\.png$/.test(f))]);
  const version = (dir) => /const VERSION = "([0-9a-f]{16})"/.exec(readFileSync(path.join(dir, "sw.js"), "utf8"))[1];
  assert.notEqual(version(c), version(a));
  assert.equal(version(b), version(a));
});

test("a first visit sends each file once; a revisit comes from the offline copy, also with the server gone", async () => {
  const first = path.join(top, "first");
  cpSync(site, first, { recursive: true });
  const sent = [];
  let server = await startServer(first, 0, { onSent: (s) => sent.push(s) });
  const port = Number(new URL(server.address).port);
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(`${server.address}index.html?trace`);
  await waitLine(page, "scene: Main_screen");
  await waitLine(page, "web: offline copy complete");
  // Each file's bytes at most once: a second request for one is answered 304.
  const bodies = new Map();
  for (const s of sent) if (s.bytes > 0) bodies.set(s.path, (bodies.get(s.path) || 0) + 1);
  const twice = [...bodies].filter(([, n]) => n > 1);
  assert.deepEqual(twice, [], JSON.stringify(sent.filter((s) => twice.some(([p]) => p === s.path))));
  const assets = filesOf(path.join(first, "assets"));
  assert.equal(sent.filter((s) => s.path.startsWith("/assets/") && s.status === 200).length, assets.length);
  const total = sent.reduce((n, s) => n + s.bytes, 0);
  const size = filesOf(first).reduce((n, f) => n + statSync(path.join(first, f)).size, 0);
  assert.ok(total <= size, `${total} bytes sent for a site of ${size}`);
  // Installable: the manifest names the game, stands alone in portrait, and has icons of
  // each purpose that load.
  const manifest = await page.evaluate(async () => {
    const m = await (await fetch(document.querySelector("link[rel=manifest]").href)).json();
    const icons = await Promise.all(m.icons.map(async (i) => [i.purpose, i.sizes, (await fetch(i.src)).headers.get("content-type")]));
    return { name: m.name, display: m.display, orientation: m.orientation, icons };
  });
  assert.deepEqual(manifest, { name: "Tidepool Salon", display: "standalone", orientation: "portrait", icons: [
    ["any", "192x192", "image/png"], ["any", "512x512", "image/png"],
    ["maskable", "192x192", "image/png"], ["maskable", "512x512", "image/png"]] });

  // A revisit: the worker answers from the copy; at most the worker itself is asked again.
  sent.length = 0;
  await page.reload();
  await waitLine(page, "scene: Main_screen");
  assert.equal(await page.evaluate(() => !!navigator.serviceWorker.controller), true);
  assert.deepEqual(sent.filter((s) => s.bytes > 0 && s.path !== "/sw.js"), []);
  await server.close();
  await page.reload();
  await waitLine(page, "scene: Main_screen");
  const cacheNames = () => page.evaluate(() => caches.keys());
  const names = await cacheNames();
  assert.equal(names.length, 1);

  // A new build at the same address, with one picture changed: the new copy takes only it
  // (and the page's own files) from the server; the old copy goes.
  const assetsChanged = path.join(top, "assets2");
  cpSync(assetsDir, assetsChanged, { recursive: true });
  writeFileSync(path.join(assetsChanged, "play.png"), Buffer.concat([readFileSync(path.join(assetsChanged, "play.png")), Buffer.from([1])]));
  const next = path.join(top, "next");
  build(next, assetsChanged);
  sent.length = 0;
  server = await startServer(next, port, { onSent: (s) => sent.push(s) });
  try {
    await page.reload();
    await waitLine(page, "scene: Main_screen");
    await page.waitForFunction(async (old) => {
      const n = await caches.keys();
      return n.length === 1 && n[0] !== old;
    }, { timeout: 60000, polling: 200 }, names[0]);
    const fetched = sent.filter((s) => s.status === 200 && s.path.startsWith("/assets/")).map((s) => s.path);
    assert.equal(fetched.length, 1, JSON.stringify(fetched));
    assert.match(fetched[0], /^\/assets\/play\.[0-9a-f]{16}\.png$/);
    // The next start is the new build, from the new copy.
    await page.reload();
    await waitLine(page, "scene: Main_screen");
    const version = await page.evaluate(() => Module.tidepool.files.version);
    assert.equal(`tidepool-salon-${version}`, (await cacheNames())[0]);
  } finally {
    await server.close();
    await context.close();
  }
});
