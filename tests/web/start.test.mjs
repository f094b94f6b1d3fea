// SPDX-License-Identifier: MIT
// The page's start in browsers that make it hard: one that holds sound back until a gesture
// (the touch that unlocks it plays its own sound, and the title's jingle plays then); one
// without WebGL (a plain message, and nothing downloaded for nothing); and a server that
// fails the downloads (a message with a button that tries again).
import assert from "node:assert/strict";
import { cpSync, mkdtempSync, readdirSync, renameSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";

import { launchBrowser, places, requireBuild, site, startServer } from "./support.mjs";

let server;
const sent = [];
before(async () => {
  requireBuild();
  server = await startServer(site, 0, { onSent: (s) => sent.push(s) });
});
after(async () => { await server?.close(); });

const reached = (page, line, timeout = 60000) => page.waitForFunction((l) => window.Module && Module.tidepool &&
  Module.tidepool.lines && Module.tidepool.lines.some((x) => x.line === l), { timeout, polling: 50 }, line);

test("with sound held back until a gesture, the first touch plays its own sound and the title's jingle", async () => {
  // Headless Chromium plays sound without a gesture (its switch for the rule has no effect
  // there), so the page applies the rule itself: sound held back, resume() allowed only in a
  // gesture.
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 768, height: 1024, hasTouch: true });
    await page.goto(`${server.address}index.html?trace&hold-sound`);
    await reached(page, "scene: Main_screen");
    await reached(page, 'audio: effect "title.mp3"');
    await new Promise((r) => setTimeout(r, 2500));  // the title's buttons have come in
    assert.equal(await page.evaluate(() => Module.tidepool.audio.state()), "suspended");
    // Only the music has been handed to the held-back sound; no effect yet.
    assert.deepEqual(await page.evaluate(() => Module.tidepool.audio.started.map((s) => s.name)), ["BG.mp3"]);
    await page.touchscreen.tap(places.kPlay.x, places.kPlay.y);
    await page.waitForFunction(() => {
      const names = Module.tidepool.audio.started.map((s) => s.name);
      return names.includes("Tap_Sound.mp3") && names.includes("title.mp3");
    }, { timeout: 5000, polling: 50 });
    assert.equal(await page.evaluate(() => Module.tidepool.audio.state()), "running");
    const lines = await page.evaluate(() => Module.tidepool.lines.map((l) => l.line));
    assert.ok(lines.includes('web: sound held back until the first touch: "title.mp3"'), lines.join("\n"));
  } finally {
    await browser.close();
  }
});

test("without WebGL the page says so at once, and downloads nothing more", async () => {
  const browser = await launchBrowser(["--disable-webgl", "--disable-3d-apis"]);
  try {
    const page = await browser.newPage();
    sent.length = 0;
    const start = Date.now();
    await page.goto(`${server.address}index.html?trace`);
    await page.waitForSelector("#message[data-kind=no-webgl]:not([hidden])", { timeout: 5000 });
    assert.ok(Date.now() - start < 5000);
    const text = await page.$eval("#message-text", (el) => el.textContent);
    assert.match(text, /WebGL/);
    assert.match(text, /another browser/i);
    assert.match(text, /hardware acceleration/);
    assert.equal(await page.$eval("#loading", (el) => el.hidden), true);
    await new Promise((r) => setTimeout(r, 2500));  // the title's buttons have come in
    const fetched = sent.map((s) => s.path).filter((p) => !["/index.html", "/favicon.ico", "/manifest.webmanifest"].includes(p) && !p.startsWith("/icon"));
    assert.deepEqual(fetched, []);
  } finally {
    await browser.close();
  }
});

// What is missing, and how the page is brought to need it: the first download, or the
// activity selection's backdrop, needed once Play is touched.
const failures = [
  ["the first download", (copy) => [path.join(copy, "assets"), path.join(copy, "gone")], null],
  ["a later screen's picture", (copy) => {
    const f = readdirSync(path.join(copy, "assets")).find((n) => /^Level_background\.[0-9a-f]{16}\.png$/.test(n));
    return [path.join(copy, "assets", f), path.join(copy, f)];
  }, async (page) => {
    await reached(page, "scene: Main_screen");
    // Play, until the game takes it (its button slides in first).
    for (let i = 0; i < 40 && !(await page.$("#message:not([hidden])")); i++) {
      await page.touchscreen.tap(places.kPlay.x, places.kPlay.y);
      await new Promise((r) => setTimeout(r, 500));
    }
  }],
];
for (const [what, missing, bring] of failures) {
  test(`a download that fails (${what}) shows a message with a button that tries again`, async () => {
    const copy = mkdtempSync(path.join(os.tmpdir(), "tidepool-site-"));
    cpSync(site, copy, { recursive: true });
    const [from, to] = missing(copy);
    renameSync(from, to);
    const broken = await startServer(copy);
    const browser = await launchBrowser();
    try {
      const page = await browser.newPage();
      await page.setViewport({ width: 768, height: 1024, hasTouch: true });
      await page.goto(`${broken.address}index.html?trace`);
      if (bring) await bring(page);
      await page.waitForSelector("#message[data-kind=failed]:not([hidden])", { timeout: 30000 });
      assert.match(await page.$eval("#message-text", (el) => el.textContent), /could not be downloaded/);
      assert.equal(await page.$eval("#message-retry", (el) => el.hidden), false);
      renameSync(to, from);
      await page.click("#message-retry");
      await reached(page, bring ? "scene: Level_screen" : "scene: Main_screen");
      assert.equal(await page.$eval("#message", (el) => el.hidden), true);
    } finally {
      await browser.close();
      await broken.close();
      rmSync(copy, { recursive: true, force: true });
    }
  });
}
