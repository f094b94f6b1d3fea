// SPDX-License-Identifier: MIT
// The page with real input: Chromium's own touch, mouse and key events (DevTools input),
// the browser's back button, the host's dialogs, the parental gate and the share's
// download. The game runs on real time here, so the test waits for trace lines.
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";

import { decodePNG, differingShare, launchBrowser, places, requireBuild, site, startServer } from "./support.mjs";

let server, browser, page, cdp, downloads;
before(async () => {
  requireBuild();
  server = await startServer(site);
  browser = await launchBrowser();
  page = await browser.newPage();
  await page.setViewport({ width: 768, height: 1024, deviceScaleFactor: 1, hasTouch: true });
  cdp = await page.createCDPSession();
  downloads = mkdtempSync(path.join(os.tmpdir(), "tidepool-downloads-"));
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
});
after(async () => {
  await browser?.close();
  await server?.close();
  if (downloads) rmSync(downloads, { recursive: true, force: true });
});

// Polls a condition (downloads land in a folder, with no event to wait for).
async function until(check, ms = 20000) {
  for (const end = Date.now() + ms; !(await check());) {
    if (Date.now() > end) return false;
    await new Promise((r) => setTimeout(r, 50));
  }
  return true;
}
const lines = () => page.evaluate(() => Module.tidepool.lines.map((l) => l.line));
// Waits until a log line starting with `prefix` has been written `n` times.
function waitLine(prefix, n = 1, timeout = 60000) {
  return page.waitForFunction((p, k) => window.Module && Module.tidepool &&
    Module.tidepool.lines.filter((l) => l.line.startsWith(p)).length >= k, { timeout, polling: 50 }, prefix, n);
}
const count = async (prefix) => (await lines()).filter((l) => l.startsWith(prefix)).length;

// Touches a place until the game answers with `line` (a button may still be sliding in).
async function touchUntil(p, line) {
  const before = await count(line);
  for (let i = 0; i < 40; i++) {
    await page.touchscreen.tap(p.x, p.y);
    try {
      await waitLine(line, before + 1, 1500);
      return;
    } catch {}
  }
  assert.fail(`no "${line}" after touching ${p.x},${p.y}\n${(await lines()).join("\n")}`);
}

const WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"];
// The grown-up's task: the digits written as words, typed on the pad.
async function gateDigits() {
  await page.waitForSelector(".overlay[data-kind=gate][data-state=task]");
  const words = await page.$eval(".overlay[data-kind=gate] .gate-words", (el) => el.textContent);
  return words.split("\u00b7").map((w) => WORDS.indexOf(w.trim()));
}
async function pressDigits(digits) {
  for (const d of digits) await page.click(`.overlay[data-kind=gate] .gate-pad button[data-digit="${d}"]`);
}
async function answerGate() {
  const digits = await gateDigits();
  assert.equal(digits.length, 3);
  assert.ok(digits.every((d) => d >= 0), String(digits));
  await pressDigits(digits);
}

test("touch, mouse, keys and the back button play the game; the page's dialogs answer", async () => {
  await page.goto(`${server.address}index.html?trace&seed=3`);
  await waitLine("scene: Main_screen");
  // The canvas fills the window at the device's pixel ratio.
  assert.deepEqual(await page.$eval("#game", (c) => [c.width, c.height]), [768, 1024]);

  // More, beside Play: the page says there is nothing more yet.
  await touchUntil({ x: 673, y: 752 }, "host: moreApps");
  await page.waitForSelector(".overlay[data-kind=more]");
  assert.match(await page.$eval(".overlay[data-kind=more]", (el) => el.textContent), /no other Tidepool games yet/);
  await page.click(".overlay[data-kind=more] button");

  await touchUntil(places.kPlay, "scene: Level_screen");
  // Sound plays (headless Chromium allows it before the first touch, so the unlock itself
  // is not seen here).
  await page.waitForFunction(() => Module.tidepool.audio.state() === "running");

  // The mouse is one finger: a click on the spa picture, then the soap dragged over the face.
  await page.mouse.click(places.kSpaThumb.x, places.kSpaThumb.y);
  await waitLine("scene: spa");
  const flagsBefore = await count("flag -> ");
  for (let i = 0; i < 40 && (await count("flag -> ")) === flagsBefore; i++) {
    await page.mouse.move(places.kSoap.x, places.kSoap.y);
    await page.mouse.down();
    await page.mouse.move(230, 520, { steps: 12 });
    await page.mouse.move(420, 540, { steps: 12 });
    await page.mouse.up();
  }
  assert.ok((await count("flag -> ")) > flagsBefore, (await lines()).join("\n"));

  // Two fingers at once: the second comes and goes while the first one washes.
  const flags2 = await count("flag -> ");
  const t = (points) => points.map(([x, y], i) => ({ x, y, id: i + 1 }));
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: t([[places.kSoap.x, places.kSoap.y]]) });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: t([[places.kSoap.x, places.kSoap.y], [600, 300]]) });
  for (let i = 1; i <= 30; i++)
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove",
      touchPoints: t([[200 + i * 8, 430 + i * 4], [600, 300 + i]]) });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  const all = await lines();
  assert.equal(all.filter((l) => /^touch \d+ (began twice|ignored)/.test(l)).length, 0, all.join("\n"));
  assert.ok((await count("flag -> ")) >= flags2);

  // Share: the settings panel, the grown-up's sum, and the picture as a download.
  // One touch unfolds the panel (a second would fold it again); Share may still be sliding out.
  const taps = await count('audio: effect "Tap_Sound.mp3"');
  await page.touchscreen.tap(places.kSettings.x, places.kSettings.y);
  await waitLine('audio: effect "Tap_Sound.mp3"', taps + 1);
  await touchUntil(places.kShare, "host: ShowShareDailog");
  await answerGate();
  await waitLine("web: picture downloaded as");
  const name = (await lines()).find((l) => l.startsWith("web: picture downloaded as")).match(/"(.*)"/)[1];
  assert.match(name, /^Tidepool Salon \d{4}-\d\d-\d\d \d\d\.\d\d\.\d\d\.png$/);
  const file = path.join(downloads, name);
  assert.ok(await until(() => existsSync(file) && readFileSync(file).length > 0), `no ${name} among ${readdirSync(downloads)}`);
  const written = await page.evaluate(() => Array.from(Module.FS.readFile("/home/web_user/tidepool/Image_Save.png")));
  assert.deepEqual(readFileSync(file), Buffer.from(written));
  const picture = decodePNG(readFileSync(file));
  assert.deepEqual([picture.width, picture.height], [768, 1024]);

  // Escape is Back; so is the browser's own back button.
  await page.keyboard.press("Escape");
  await waitLine("scene: Level_screen", 2);
  await page.goBack();
  await waitLine("scene: Main_screen", 2);

  // At the title Back asks to leave: Stay keeps the game, Leave (past the gate) goes back
  // in the browser's history.
  await page.keyboard.press("Backspace");
  await waitLine("host: showExitDialog");
  await page.waitForSelector(".overlay[data-kind=exit]");
  const [stay] = await page.$$(".overlay[data-kind=exit] button");
  await stay.click();
  await waitLine("web: exit dialog: stay");
  await page.keyboard.press("Escape");
  await waitLine("host: showExitDialog", 2);
  await page.waitForSelector(".overlay[data-kind=exit]");
  const [, leave] = await page.$$(".overlay[data-kind=exit] button");
  await leave.click();
  await answerGate();
  await page.waitForFunction(() => location.href === "about:blank", { timeout: 20000 });
});

test("a hidden page is the game's background: sound pauses, and resumes when it is shown", async () => {
  await page.goto(`${server.address}index.html?trace&seed=4`);
  await waitLine("scene: Main_screen");
  const other = await browser.newPage();
  await other.bringToFront();
  await waitLine("audio: music-pause");
  await waitLine("audio: pause-all");
  assert.equal(await page.evaluate(() => document.visibilityState), "hidden");
  await page.bringToFront();
  await waitLine("audio: music-resume");
  await waitLine("audio: resume-all");
  await other.close();
  const all = await lines();
  assert.ok(all.indexOf("audio: music-pause") < all.indexOf("audio: music-resume"), all.join("\n"));

  // A rotated tablet at twice the pixels: the canvas follows at the device's pixel ratio.
  await page.setViewport({ width: 600, height: 450, deviceScaleFactor: 2, hasTouch: true });
  await page.waitForFunction(() => { const c = document.getElementById("game"); return c.width === 1200 && c.height === 900; });
  // No long-press menu, no selection, no page scrolling.
  const refused = await page.evaluate(() => ["contextmenu", "selectstart", "dblclick"].map((type) => {
    const e = new Event(type, { bubbles: true, cancelable: true });
    document.getElementById("game").dispatchEvent(e);
    return e.defaultPrevented;
  }));
  assert.deepEqual(refused, [true, true, true]);
  assert.deepEqual(await page.evaluate(() => [getComputedStyle(document.body).overflow, getComputedStyle(document.body).touchAction]),
                   ["hidden", "none"]);
  await page.setViewport({ width: 768, height: 1024, deviceScaleFactor: 1, hasTouch: true });
});

// The browser's XML parser gives what the native reader (pugixml) gives: each <key> of the
// root's <dict> with the element after it, as [key, element name, its text]; the engine
// then reads numbers from that text.
const plistCases = [
  ["plain", '<?xml version="1.0"?><plist version="1.0"><dict><key>a</key><real>1.5</real><key>b</key><integer>7</integer>' +
    "<key>c</key><string>x.png</string><key>d</key><true/><key>e</key><false/></dict></plist>",
    [["a", "real", "1.5"], ["b", "integer", "7"], ["c", "string", "x.png"], ["d", "true", ""], ["e", "false", ""]]],
  ["comments and spaces", "<plist><dict>\n  <key>a</key>\n  <!-- note -->\n  <real> 2.25 </real>\n  <key>b</key><string>  two  words </string></dict></plist>",
    [["a", "real", " 2.25 "], ["b", "string", "  two  words "]]],
  ["cdata and entities", "<plist><dict><key>a&amp;b</key><string><![CDATA[<x>]]></string><key>c</key><string>1 &lt; 2</string></dict></plist>",
    [["a&b", "string", "<x>"], ["c", "string", "1 < 2"]]],
  ["other value kinds", "<plist><dict><key>a</key><array><real>1</real></array><key>b</key><dict><key>c</key><real>3</real></dict>" +
    "<key>d</key><data>AAAA</data><key>e</key><real>4</real></dict></plist>",
    [["a", "array", ""], ["b", "dict", ""], ["d", "data", "AAAA"], ["e", "real", "4"]]],
  ["keys in a row", "<plist><dict><key>a</key><key>b</key><real>5</real></dict></plist>", [["a", "key", "b"], ["b", "real", "5"]]],
  ["a key at the end", "<plist><dict><key>a</key><real>6</real><key>b</key></dict></plist>", [["a", "real", "6"]]],
  ["empty values", "<plist><dict><key>a</key><string></string><key>b</key><real></real></dict></plist>", [["a", "string", ""], ["b", "real", ""]]],
  ["the first dict only", "<plist><array/><dict><key>a</key><real>1</real></dict><dict><key>b</key><real>2</real></dict></plist>", [["a", "real", "1"]]],
  ["not a plist", "<dict><key>a</key><real>1</real></dict>", "no property list dictionary"],
  ["no dict", "<plist><array/></plist>", "no property list dictionary"],
  ["not closed", "<plist><dict><key>a</key><real>1</real></dict>", "not well-formed XML"],
  ["empty", "", "not well-formed XML"],
];

test("property lists read by the browser give the native reader's entries", async () => {
  if (!(await page.evaluate(() => !!window._malloc))) await page.goto(`${server.address}index.html`);
  await page.waitForFunction(() => window.Module && Module.tidepool && Module.tidepool.marks.launched);
  for (const [name, xml, want] of plistCases) {
    const got = await page.evaluate((text) => {
      const bytes = new TextEncoder().encode(text);
      const lenPtr = _malloc(4), whyPtr = _malloc(4);
      HEAP32[whyPtr >> 2] = 0;
      const out = Module.tidepool.readPlist(bytes, lenPtr, whyPtr);
      let result;
      if (!out) {
        result = UTF8ToString(HEAP32[whyPtr >> 2]);
        _free(HEAP32[whyPtr >> 2]);
      } else {
        const len = HEAP32[lenPtr >> 2];
        const fields = len ? new TextDecoder().decode(HEAPU8.subarray(out, out + len - 1)).split("\0") : [];
        result = [];
        for (let i = 0; i + 2 < fields.length; i += 3) result.push(fields.slice(i, i + 3));
        _free(out);
      }
      _free(lenPtr);
      _free(whyPtr);
      return result;
    }, xml);
    if (typeof want === "string") assert.ok(typeof got === "string" && got.startsWith(want), `${name}: ${JSON.stringify(got)}`);
    else assert.deepEqual(got, want, name);
  }
});

test("a context lost without warning keeps the paintings up to the last finger lift", async () => {
  const frame = async () => decodePNG(await page.screenshot());
  const frames = (n) => page.evaluate((k) => new Promise((r) => {
    const step = () => (k-- > 0 ? requestAnimationFrame(step) : r(true));
    step();
  }), n);
  const lather = { x: 180, y: 470, w: 250, h: 140 };  // the cheeks the stroke covers
  const toSpa = async (seed) => {
    await page.setViewport({ width: 768, height: 1024, deviceScaleFactor: 1, hasTouch: true });
    await page.goto(`${server.address}index.html?trace&seed=${seed}`);
    await waitLine("scene: Main_screen");
    await touchUntil(places.kPlay, "scene: Level_screen");
    await touchUntil(places.kSpaThumb, "scene: spa");
    await frames(90);  // the tools settle
  };
  await toSpa(5);
  const clean = await frame();
  assert.ok(await until(async () => (await count("flag -> ")) > 0 || (await strokeSoap(), false), 30000));
  await frames(30);
  const before = await frame();
  assert.ok(differingShare(clean, before, 24, lather) > 0.05, "the stroke left lather on the cheeks");
  await page.evaluate(() => {
    const canvas = document.getElementById("game");
    const lose = canvas.getContext("webgl").getExtension("WEBGL_lose_context");
    canvas.addEventListener("webglcontextlost", () => setTimeout(() => lose.restoreContext(), 50), { once: true });
    lose.loseContext();
  });
  await waitLine("renderer: drawing context recreated");
  await frames(5);
  const after = await frame();
  assert.ok(differingShare(before, after, 24, lather) < 0.02, "the lather came back");
});

async function strokeSoap() {
  await page.mouse.move(places.kSoap.x, places.kSoap.y);
  await page.mouse.down();
  await page.mouse.move(230, 520, { steps: 15 });
  await page.mouse.move(420, 540, { steps: 15 });
  await page.mouse.move(330, 430, { steps: 15 });
  await page.mouse.up();
}
