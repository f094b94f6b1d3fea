// SPDX-License-Identifier: MIT
// The game's journeys played in Chromium through the page's test mode: a script of the
// headless runner's language, 1/60 s of game time a frame, a fixed seed, and the trace
// lines the native journeys check.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { Script, differingShare, places, runInBrowser, useServedBrowser } from "./support.mjs";

const visits = [
  { activity: "spa", scene: "spa", sound: 'audio: effect "spa.mp3"' },
  { activity: "makeup", scene: "MakeOver", sound: 'audio: effect "makeup.mp3"' },
  { activity: "dressup", scene: "DressUp", sound: 'audio: effect "dressup_s.mp3"' },
];
const cheekLeft = { x: 230, y: 520 }, cheekRight = { x: 420, y: 540 }, forehead = { x: 330, y: 430 };
const lipsRight = () => ({ x: places.kLips.x + 40, y: places.kLips.y });
const lipsLeft = () => ({ x: places.kLips.x - 40, y: places.kLips.y });

function halfSoapStroke(s) {
  s.down(0, places.kSoap).stroke(0, places.kSoap, cheekLeft, 20).stroke(0, cheekLeft, cheekRight, 30);
}
function finishSoapStroke(s) {
  s.stroke(0, cheekRight, forehead, 20).stroke(0, forehead, cheekLeft, 20).wait(1 / 60).up(0, cheekLeft).wait(0.5);
}
function halfLipstick(s) {
  s.chooseMakeUp(2, 1);
  s.down(0, places.kLipstick).stroke(0, places.kLipstick, places.kLips, 20).stroke(0, places.kLips, lipsRight(), 10);
}

describe("journeys in the browser", () => {
  const served = useServedBrowser({ page: true });

  test("every activity and back by the Back key, then the exit dialog at the title", async () => {
    const s = new Script().toTitle().play();
    for (const v of visits) s.enter(v.activity).back().wait(1.0);
    s.back().wait(3.0).back().wait(0.5);
    const run = await runInBrowser(served.page, served.server.address, s.text());
    assert.equal(run.failed, false, run.dump());
    const want = ["SplashScreen", "Main_screen", "Level_screen"];
    for (const v of visits) want.push(v.scene, "Level_screen");
    want.push("Main_screen");
    assert.deepEqual(run.scenes(), want, run.dump());
    // One music track, started at launch and never restarted; each arrival at the
    // selection asks for an advertisement, which the browser host declines.
    assert.equal(run.count('audio: music "BG.mp3" loop'), 1);
    assert.equal(run.first('audio: music "BG.mp3" loop'), 0);
    assert.equal(run.count("audio: music-stop"), 0);
    assert.equal(run.count("host: showFullAd*"), run.scenes().filter((x) => x === "Level_screen").length);
    for (const v of visits) assert.equal(run.count(v.sound), 1, v.scene);
    assert.equal(run.count("host: showExitDialog"), 1, run.dump());
    // The page asks the question itself.
    const dialog = await served.page.$eval(".overlay[data-kind=exit]", (el) => el.textContent);
    assert.match(dialog, /Leave Tidepool Salon\?.*Stay.*Leave/);
    await served.page.click(".overlay[data-kind=exit] button");  // Stay
    assert.equal(await served.page.$(".overlay"), null);
  });

  test("a soap stroke through the background and a lost context comes back as it was", async () => {
    const s = new Script().toTitle().play().enter("spa");
    halfSoapStroke(s);
    s.wait(1 / 60).shot("before.png").cmd("background").wait(2.0).shot("asleep.png");
    const away = s.t;
    // The background ended that stroke; a new one is under way when the context goes.
    s.cmd("foreground").wait(0.5);
    halfSoapStroke(s);
    s.wait(1 / 60).shot("soap_a.png").cmd("lose-context").shot("soap_b.png");
    const lost = s.t;
    finishSoapStroke(s);
    s.back().wait(1.0);
    const run = await runInBrowser(served.page, served.server.address, s.text());
    assert.equal(run.failed, false, run.dump());
    const paused = run.first("audio: music-pause");
    assert.ok(paused >= 0, run.dump());
    assert.equal(run.first("audio: pause-all", paused), paused);
    const resumed = run.first("audio: music-resume");
    assert.ok(Math.abs(resumed - away) < 0.02, run.dump());
    assert.equal(run.first("audio: resume-all", resumed), resumed);
    assert.equal(run.countBetween("*", paused + 0.01, away - 0.01), 0, run.dump());
    assert.equal(differingShare(run.shots["before.png"], run.shots["asleep.png"]), 0);
    // The real WebGL context went and came back through the engine's own path.
    assert.equal(run.count("web: the WebGL context was lost"), 1, run.dump());
    assert.equal(run.count("notification: event_come_to_foreground"), 1, run.dump());
    assert.equal(differingShare(run.shots["soap_a.png"], run.shots["soap_b.png"]), 0);
    assert.ok(run.countBetween("flag -> *", lost, 1e9) > 0, run.dump());
    assert.equal(run.scenes().at(-1), "Level_screen");
  });

  test("a lipstick stroke and a dress-up choice, with the context lost mid-stroke", async () => {
    const s = new Script().toTitle().play().enter("makeup");
    halfLipstick(s);
    s.wait(1 / 60).shot("lips_a.png").cmd("lose-context").shot("lips_b.png");
    s.stroke(0, lipsRight(), lipsLeft(), 20).wait(1 / 60).up(0, lipsLeft()).wait(1.0).shot("lips_done.png");
    s.back().wait(1.0).enter("dressup").shot("dress_before.png");
    // The dress category, and a dress other than the one she wears.
    s.tap({ x: 675, y: 503 }).wait(0.4).tap({ x: 65, y: 401 }).wait(1.0).shot("dress_after.png").back().wait(1.0);
    const run = await runInBrowser(served.page, served.server.address, s.text());
    assert.equal(run.failed, false, run.dump());
    assert.equal(differingShare(run.shots["lips_a.png"], run.shots["lips_b.png"]), 0);
    assert.ok(differingShare(run.shots["lips_a.png"], run.shots["lips_done.png"], 8) > 0.0005, "the stroke painted");
    assert.ok(differingShare(run.shots["dress_before.png"], run.shots["dress_after.png"], 8) > 0.01, run.dump());
    assert.deepEqual(run.scenes().slice(-4), ["MakeOver", "Level_screen", "DressUp", "Level_screen"]);
  });
});
