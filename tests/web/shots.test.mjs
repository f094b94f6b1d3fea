// SPDX-License-Identifier: MIT
// The browser draws what the native headless runner draws: one script's shots taken in
// Chromium (WebGL 1 on SwiftShader) and by tidepool-headless (GL ES 2.0 on Mesa) at the
// same size are compared by their mean absolute difference per channel (0..255 scale).
// Edges of rotated pictures and particles may round differently; a whole frame one
// screen off, or shifted by a few pixels, is far above the limit.
import assert from "node:assert/strict";
import { test } from "node:test";

import { Script, decodePNG, meanAbsDiff, runHeadless, runInBrowser, shifted, useServedBrowser } from "./support.mjs";

const kLimit = 1.5;  // mean absolute difference per channel

const served = useServedBrowser();

test("the browser's shots match the headless runner's", async () => {
  const s = new Script().at(0.5).shot("splash.png").toTitle().shot("title.png").play().shot("level.png")
    .enter("spa").shot("spa.png").back().wait(1.0)
    .enter("makeup").chooseMakeUp(2, 1).shot("makeup.png").back().wait(1.0)
    .enter("dressup").shot("dressup.png").share();
  const page = await served.browser.newPage();
  const web = await runInBrowser(page, served.server.address, s.text());
  const native = runHeadless(s.text());
  const names = Object.keys(native.shots);
  assert.deepEqual(Object.keys(web.shots).sort(), names.slice().sort());
  for (const name of names) {
    const d = meanAbsDiff(web.shots[name], native.shots[name]);
    assert.ok(d <= kLimit, `${name}: mean absolute difference ${d.toFixed(3)} over ${kLimit}`);
  }
  // The share picture is the one the native share writes.
  assert.equal(web.count("host: ShowShareDailog"), 1, web.dump());
  const shared = decodePNG(Buffer.from(await page.evaluate(() =>
    Array.from(Module.FS.readFile("/home/web_user/tidepool/Image_Save.png")))));
  const d = meanAbsDiff(shared, native.saved);
  assert.ok(d <= kLimit, `the share picture: mean absolute difference ${d.toFixed(3)} over ${kLimit}`);
  // The measure tells a wrong frame: the next screen, or the right one shifted by 4 pixels.
  for (let i = 0; i + 1 < names.length; i++) {
    const other = meanAbsDiff(web.shots[names[i + 1]], native.shots[names[i]]);
    assert.ok(other > kLimit, `${names[i + 1]} passes for ${names[i]} (${other.toFixed(3)})`);
    const moved = meanAbsDiff(shifted(web.shots[names[i]], 4), native.shots[names[i]]);
    assert.ok(moved > kLimit, `${names[i]} shifted by 4 pixels passes (${moved.toFixed(3)})`);
  }
});
