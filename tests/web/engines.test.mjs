// SPDX-License-Identifier: MIT
// One journey in the other browser engines a family's phone or tablet may have: Firefox
// ESR (Gecko) and WebKit (Safari's engine, as WebKitGTK's MiniBrowser), each in a window on
// a virtual display. Played in the page's test mode, the journey must give the headless
// runner's trace lines, at the same game times, and its shots (mean absolute difference per
// channel, 0..255 scale: edges of rotated pictures round a little differently in each GL).
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { Run, Script, meanAbsDiff, places, requireBuild, runHeadless, runInBrowser, site, startServer } from "./support.mjs";
import { WebKitSession, launchFirefox, missing, runInWebDriver, startDisplay } from "./webdriver.mjs";

const kLimit = 1.0;  // mean absolute difference per channel
const cheekLeft = { x: 230, y: 520 }, cheekRight = { x: 420, y: 540 };

// The title, the activity selection, a soap stroke in the spa, and Back out of it.
function journey() {
  const s = new Script().at(0.5).shot("splash.png").toTitle().shot("title.png").play().shot("level.png").enter("spa");
  s.down(0, places.kSoap).stroke(0, places.kSoap, cheekLeft, 20).stroke(0, cheekLeft, cheekRight, 30)
    .wait(1 / 60).up(0, cheekRight).wait(0.5).shot("spa.png");
  return s.back().wait(1.0).shot("back.png").text();
}

// Where the browser offers KHR_parallel_shader_compile, the renderer asks whether its
// programs are done instead of waiting for them, and says so once.
const kAsked = "renderer: programs compiled in the background*";
const kOffersParallel = `return !!(document.createElement("canvas").getContext("webgl") || { getSupportedExtensions: () => [] })
  .getSupportedExtensions().includes("KHR_parallel_shader_compile");`;

// The lines both hosts write, as the runner writes them: a shot by its file name, a host
// request by its name (the page says why it declines an advertisement), and without the
// page's own "web:" lines and the renderer's line about its programs.
function comparable(run) {
  return run.lines
    .filter((l) => !l.text.startsWith("web: ") && !Run.matches(l.text, kAsked))
    .map((l) => `[${l.t.toFixed(3)}] ${l.text.replace(/^shot: .*\//, "shot: ").replace(/^(host: \w+) \(.*\)$/, "$1")}`);
}

function assertLikeTheRunner(run, native, engine, offersParallel) {
  assert.equal(run.failed, false, run.dump());
  assert.equal(run.count(kAsked), offersParallel ? 1 : 0,
               `${engine} ${offersParallel ? "offers" : "does not offer"} KHR_parallel_shader_compile\n${run.dump()}`);
  // The page's own lines: the run went to its end with nothing refused or missing.
  assert.deepEqual(run.lines.filter((l) => l.text.startsWith("web: ")).map((l) => l.text), ["web: test run finished"],
                   run.dump());
  assert.deepEqual(comparable(run), comparable(native), `${engine}'s trace lines differ from the runner's`);
  assert.deepEqual(Object.keys(run.shots).sort(), Object.keys(native.shots).sort());
  for (const name of Object.keys(native.shots)) {
    const d = meanAbsDiff(run.shots[name], native.shots[name]);
    assert.ok(d <= kLimit, `${engine} ${name}: mean absolute difference ${d.toFixed(3)} over ${kLimit}`);
  }
}

const script = journey();
let server, native;
before(async () => {
  requireBuild();
  server = await startServer(site);
  native = runHeadless(script);
});
after(async () => { await server?.close(); });

describe("Firefox ESR", { skip: missing("firefox") || false }, () => {
  let display, browser;
  before(async () => {
    display = await startDisplay();
    browser = await launchFirefox(display);
  });
  after(async () => {
    await browser?.close();
    await display?.close();
  });

  test("the journey gives the runner's trace lines and shots", async () => {
    const page = await browser.newPage();
    const run = await runInBrowser(page, server.address, script);
    assertLikeTheRunner(run, native, "Firefox", await page.evaluate(new Function(kOffersParallel)));
  });
});

describe("WebKit", { skip: missing("webkit") || false }, () => {
  let display, session;
  before(async () => {
    display = await startDisplay();
    session = await WebKitSession.start(display);
  });
  after(async () => {
    await session?.close();
    await display?.close();
  });

  test("the journey gives the runner's trace lines and shots", async () => {
    const run = await runInWebDriver(session, server.address, script);
    assertLikeTheRunner(run, native, "WebKit", await session.execute(kOffersParallel));
  });
});
