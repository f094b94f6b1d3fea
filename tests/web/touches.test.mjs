// SPDX-License-Identifier: MIT
// Fingers in the browser: a finger whose end never comes holds nothing once the page has
// been hidden, the context lost, or a new gesture begun (the page's test mode, and the real
// page with a pointer whose end is lost); and a tap's wobble measured with the page's
// devicePixelRatio.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { Script, differingShare, places, runInBrowser, useServedBrowser } from "./support.mjs";

const served = useServedBrowser({ page: true });

const lost = 7;  // the finger whose end never comes
const eyesButton = () => ({ x: places.kCategoryX[0], y: places.kCategoryY });
const eyesRow = () => ({ x: places.kListX, y: places.kListY[1] });
const cheek = { x: 230, y: 520 };

// What finger 7 holds, from the arrival at its activity, and what a single finger then
// does with the same thing (with the log line that shows it answered).
const held = [
  { name: "the gear", activity: "spa", hold: (s) => s.down(lost, places.kSettings).wait(0.5) },
  { name: "a list", activity: "makeup",
    hold: (s) => s.tap(eyesButton()).wait(1.5).down(lost, eyesRow()).wait(0.5),
    again: (s) => s.tap({ x: places.kListX, y: places.kListY[0] }).wait(1.0), line: "click node 0 *" },
  { name: "the soap", activity: "spa",
    hold: (s) => s.down(lost, places.kSoap).stroke(lost, places.kSoap, cheek, 20).wait(0.2),
    tool: { x: cheek.x - 60, y: cheek.y - 40, w: 120, h: 80 },
    again: (s) => s.down(0, places.kSoap).stroke(0, places.kSoap, cheek, 20).stroke(0, cheek, { x: 420, y: 540 }, 30)
      .wait(1 / 60).up(0, { x: 420, y: 540 }).wait(1.0), line: "flag -> *" },
  { name: "the lipstick", activity: "makeup",
    hold: (s) => s.chooseMakeUp(2, 1).down(lost, places.kLipstick).stroke(lost, places.kLipstick, places.kLips, 20).wait(0.2),
    tool: { x: places.kLips.x - 60, y: places.kLips.y - 40, w: 120, h: 80 } },
];
const losses = [
  { name: "hidden and shown", commands: ["background", "foreground"] },
  { name: "hidden with the context lost", commands: ["background", "lose-context", "foreground"] },
  { name: "a new gesture", commands: ["no-fingers"] },
];

describe("a finger whose end never comes", () => {
  for (const h of held) {
    // The gear meets every loss; the others the browser's own, a hidden page.
    for (const l of h.name === "the gear" ? losses : losses.slice(0, 1)) {
      test(`${h.name}, then ${l.name}: one finger works the gear and share${h.again ? " and " + h.name : ""}`, async () => {
        const s = new Script().toTitle().play().enter(h.activity);
        h.hold(s);
        s.shot("held.png");
        for (const c of l.commands) s.cmd(c).wait(0.5);
        s.wait(0.5).shot("after.png");
        const after = s.t;
        if (h.again) h.again(s);
        s.share();
        const run = await runInBrowser(served.page, served.server.address, s.text());
        assert.equal(run.failed, false, run.dump());
        assert.equal(run.countBetween("host: ShowShareDailog", after, 1e9), 1, run.dump());
        if (h.line) assert.ok(run.countBetween(h.line, after, 1e9) > 0, run.dump());
        assert.equal(run.count("touch *"), 0, run.dump());
        // A held tool went home when its finger was let go.
        if (h.tool) assert.ok(differingShare(run.shots["held.png"], run.shots["after.png"], 24, h.tool) > 0.2);
      });
    }
  }

  test("the real page: a pointer whose pointerup is lost holds the gear until the next touch", async () => {
    await served.page.setViewport({ width: 768, height: 1024, deviceScaleFactor: 1, hasTouch: true });
    await served.page.goto(`${served.server.address}index.html?trace`);
    const count = (prefix) => served.page.evaluate((p) => Module.tidepool.lines.filter((l) => l.line.startsWith(p)).length, prefix);
    const until = async (check) => {
      for (let i = 0; i < 400 && !(await check()); i++) await new Promise((r) => setTimeout(r, 50));
      return check();
    };
    await served.page.waitForFunction(() => window.Module && Module.tidepool && Module.tidepool.marks.launched, { timeout: 60000 });
    const tapUntil = async (p, line) => {
      const n = await count(line);
      for (let i = 0; i < 40 && (await count(line)) === n; i++) {
        await served.page.touchscreen.tap(p.x, p.y);
        await new Promise((r) => setTimeout(r, 700));
      }
      assert.ok((await count(line)) > n, `no "${line}" after touching ${p.x},${p.y}`);
    };
    await tapUntil(places.kPlay, "scene: Level_screen");
    await tapUntil(places.kSpaThumb, "scene: spa");
    await new Promise((r) => setTimeout(r, 2000));
    // A touch lands on the gear and its end is lost (the browser never sends it).
    await served.page.evaluate((p) => {
      const c = document.querySelector("canvas"), r = c.getBoundingClientRect();
      c.dispatchEvent(new PointerEvent("pointerdown", { pointerId: 999, pointerType: "touch", isPrimary: true,
        clientX: r.left + p.x, clientY: r.top + p.y, bubbles: true, cancelable: true, button: 0 }));
    }, places.kSettings);
    // The next real touch is the primary one of a new gesture: the page ends the lost one.
    const taps = await count('audio: effect "Tap_Sound.mp3"');
    await served.page.touchscreen.tap(places.kSettings.x, places.kSettings.y);
    assert.ok(await until(async () => (await count('audio: effect "Tap_Sound.mp3"')) > taps), "the gear did not answer");
    await new Promise((r) => setTimeout(r, 1200));
    const shares = await count("host: ShowShareDailog");
    await served.page.touchscreen.tap(places.kShare.x, places.kShare.y);
    assert.ok(await until(async () => (await count("host: ShowShareDailog")) > shares), "share did not answer");
    const lines = await served.page.evaluate(() => Module.tidepool.lines.map((l) => l.line));
    assert.equal(lines.filter((l) => /^touch \d+ (began twice|ignored)/.test(l)).length, 0, lines.join("\n"));
  });
});

// The same wobbles as the native runner's: sideways on a row of the eyes list, just under
// and just over the tolerance (8 density-independent pixels, never less than 5 design units).
describe("a tap's wobble in the browser", () => {
  const cases = [
    { name: "devicePixelRatio 1 at 768 x 1024", width: 768, height: 1024, ratio: 1, tolerance: 8 },
    { name: "devicePixelRatio 2.625 at 1080 x 2340", width: 1080, height: 2340, ratio: 2.625, tolerance: 21 },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const scale = c.width / 768, top = (c.height - 1024 * scale) / 2;
      const at = (p, dx = 0) => `${(p.x * scale + dx).toFixed(3)} ${(top + p.y * scale).toFixed(3)}`;
      const s = new Script().at(3.8);
      s.cmd(`tap ${at(places.kPlay)}`).wait(1.0).cmd(`tap ${at(places.kMakeUpThumb)}`).wait(2.7);
      s.cmd(`tap ${at(eyesButton())}`).wait(1.5);
      const times = [];
      for (const d of [c.tolerance - 0.4, c.tolerance + 0.4]) {
        times.push(s.t);
        s.cmd(`down 0 ${at(eyesRow())}`).wait(1 / 60).cmd(`move 0 ${at(eyesRow(), d)}`);
        s.wait(1 / 60).cmd(`up 0 ${at(eyesRow(), d)}`).wait(1.0);
      }
      const run = await runInBrowser(served.page, served.server.address, s.text(),
                                     { width: c.width, height: c.height, deviceScaleFactor: c.ratio });
      assert.equal(run.failed, false, run.dump());
      assert.equal(run.countBetween("click node *", times[0], times[1] - 0.01), 1, run.dump());
      assert.equal(run.countBetween("click node *", times[1], 1e9), 0, run.dump());
    });
  }
});
