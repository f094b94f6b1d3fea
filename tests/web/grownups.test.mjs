// SPDX-License-Identifier: MIT
// Leaving the game, with the browser's real history: Leave goes back to the page before the
// game after a reload and after the back button was used, always past the grown-up's check;
// a fresh tab has nowhere to go back to and says so. The check itself: its keys are laid
// out anew each time, and a wrong answer shows a new task only after a wait.
import assert from "node:assert/strict";
import { test } from "node:test";

import { useServedBrowser } from "./support.mjs";

const WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"];
const served = useServedBrowser();

const count = (page, line) => page.evaluate((l) => Module.tidepool.lines.filter((x) => x.line === l).length, line);
function waitCount(page, line, n, timeout = 60000) {
  return page.waitForFunction((l, k) => window.Module && Module.tidepool && Module.tidepool.lines &&
    Module.tidepool.lines.filter((x) => x.line === l).length >= k, { timeout, polling: 50 }, line, n);
}
const gate = ".overlay[data-kind=gate]";
async function task(page) {
  await page.waitForSelector(`${gate}[data-state=task]`);
  const words = await page.$eval(`${gate} .gate-words`, (el) => el.textContent);
  return words.split("\u00b7").map((w) => WORDS.indexOf(w.trim()));
}
async function press(page, digits) {
  for (const d of digits) await page.click(`${gate} .gate-pad button[data-digit="${d}"]`);
}
const padOrder = (page) => page.$$eval(`${gate} .gate-pad button`, (bs) => bs.map((b) => b.dataset.digit).join(""));

// Back at the title (the browser's own back button), Leave, and the grown-up's task.
async function backAndLeave(page, how) {
  const asked = await count(page, "host: showExitDialog");
  if (how === "back button") await page.goBack({ timeout: 2000 }).catch(() => {});
  else await page.keyboard.press("Escape");
  await waitCount(page, "host: showExitDialog", asked + 1);
  const [, leave] = await page.$$(".overlay[data-kind=exit] button");
  await leave.click();
  await press(page, await task(page));
}

test("Leave goes back to the page before the game after a reload and after the back button, past the check", async () => {
  const page = await served.browser.newPage();
  await page.goto(`${served.server.address}manifest.webmanifest`);  // the page before the game
  await page.goto(`${served.server.address}index.html?trace`);
  await waitCount(page, "scene: Main_screen", 1);
  await page.reload();
  await waitCount(page, "scene: Main_screen", 1);
  await page.reload();
  await waitCount(page, "scene: Main_screen", 1);
  // Back twice with Stay: each time the question, never a silent leave.
  for (let i = 1; i <= 2; i++) {
    await page.goBack({ timeout: 2000 }).catch(() => {});
    await waitCount(page, "host: showExitDialog", i);
    const [stay] = await page.$$(".overlay[data-kind=exit] button");
    await stay.click();
    assert.match(page.url(), /index\.html\?trace$/);
  }
  await backAndLeave(page, "back button");
  await page.waitForFunction(() => location.pathname.endsWith("manifest.webmanifest"), { timeout: 20000 });

  // Forward into the game again (a new load, or the kept page), then Leave by the Back key.
  await page.goForward();
  await page.waitForFunction(() => window.Module && Module.tidepool && Module.tidepool.lines &&
    Module.tidepool.lines.some((l) => l.line === "scene: Main_screen"), { timeout: 60000 });
  await backAndLeave(page, "key");
  await page.waitForFunction(() => location.pathname.endsWith("manifest.webmanifest"), { timeout: 20000 });
  await page.close();
});

test("from a fresh tab there is nowhere to go back to: the page says it may be closed", async () => {
  // A tab opened at the game's address (a new page would start at about:blank).
  const context = await served.browser.createBrowserContext();
  const url = `${served.server.address}index.html?trace`;
  const cdp = await served.browser.target().createCDPSession();
  await cdp.send("Target.createTarget", { url, browserContextId: context.id });
  const page = await (await context.waitForTarget((t) => t.url() === url)).page();
  await waitCount(page, "scene: Main_screen", 1);
  assert.equal(await page.evaluate(() => history.length), 2);  // its own two entries
  await backAndLeave(page, "key");
  await page.waitForSelector(".overlay[data-kind=closed]");
  assert.match(await page.$eval(".overlay[data-kind=closed]", (el) => el.textContent), /You can close this page now/);
  assert.match(page.url(), /index\.html\?trace$/);
  // The game goes on, and Back asks again.
  await page.click(".overlay[data-kind=closed] button");
  const asked = await count(page, "host: showExitDialog");
  await page.goBack({ timeout: 2000 }).catch(() => {});
  await waitCount(page, "host: showExitDialog", asked + 1);
  await context.close();
});

test("the check's keys move each time; a wrong answer waits before a new task; the right one passes", async () => {
  const page = await served.browser.newPage();
  await page.goto(`${served.server.address}index.html?trace`);
  await waitCount(page, "scene: Main_screen", 1);
  await page.evaluate(() => { Module.tidepool.passed = 0; });
  const open = () => page.evaluate(() => Module.tidepool.gate(() => Module.tidepool.passed++));
  const orders = new Set();
  for (let i = 0; i < 4; i++) {
    await open();
    const digits = await task(page);
    assert.equal(digits.length, 3);
    assert.ok(digits.every((d) => d >= 0 && d <= 9), String(digits));
    orders.add(await padOrder(page));
    await page.click(".overlay[data-kind=gate] .buttons button");  // back to the game
    assert.equal(await page.$(gate), null);
  }
  assert.ok(orders.size > 1, "the same key layout every time");
  for (const o of orders) assert.equal([...o].sort().join(""), "0123456789");

  await open();
  const right = await task(page);
  const wrong = right.map((d, i) => (i === 2 ? (d + 1) % 10 : d));
  await press(page, wrong);
  assert.equal(await page.$eval(gate, (el) => el.dataset.state), "wrong");
  // Nothing can be typed while it waits, and it waits.
  assert.equal(await page.$$eval(`${gate} .gate-pad button`, (bs) => bs.every((b) => b.disabled)), true);
  const wrongAt = Date.now();
  const next = await task(page);
  assert.ok(Date.now() - wrongAt >= 2500, `a new task after ${Date.now() - wrongAt} ms`);
  assert.equal(await page.evaluate(() => Module.tidepool.passed), 0);
  await press(page, next);
  assert.equal(await page.evaluate(() => Module.tidepool.passed), 1);
  assert.equal(await page.$(gate), null);
  await page.close();
});
