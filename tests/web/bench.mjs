// SPDX-License-Identifier: MIT
// Benchmark of the browser build (run on purpose, never as a test):
//   node tests/web/bench.mjs
// Download sizes; time from navigation to the first drawn frame and to the title on the
// local server (a first visit, no offline copy yet); and the frame time of the busiest
// screen (a soap stroke painting the spa's face), each beside the headless runner's figure
// on the same machine. Chromium draws with SwiftShader, the runner with Mesa's llvmpipe.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, statSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";

import { Script, assetsDir, headlessRunner, launchBrowser, places, requireBuild, site, startServer } from "./support.mjs";

const kRuns = 3;
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const size = (f) => statSync(path.join(site, f)).size;
const mb = (n) => (n / 1048576).toFixed(2) + " MB";

requireBuild();
const code = size("tidepool.wasm") + size("tidepool.js");
console.log(`download: tidepool.wasm + tidepool.js ${mb(code)} (limit 1.5 MB); ` +
            `asset pack tidepool.data ${mb(size("tidepool.data"))} with its index tidepool-data.js ${mb(size("tidepool-data.js"))}`);

const server = await startServer(site);
const browser = await launchBrowser();
const starts = { first: [], title: [] };
for (let i = 0; i < kRuns; i++) {
  const context = await browser.createBrowserContext();  // a first visit each time
  const page = await context.newPage();
  await page.setViewport({ width: 768, height: 1024, deviceScaleFactor: 1 });
  await page.goto(`${server.address}index.html?trace`);
  await page.waitForFunction(() => window.Module && Module.tidepool && Module.tidepool.marks.firstFrame &&
    Module.tidepool.lines.some((l) => l.line === "scene: Main_screen"), { timeout: 120000 });
  const m = await page.evaluate(() => ({ first: Module.tidepool.marks.firstFrame,
    title: Module.tidepool.lines.find((l) => l.line === "scene: Main_screen").t }));
  starts.first.push(m.first);
  starts.title.push(m.title);
  await context.close();
}

// The busiest screen: the soap stroked over the face for `frames` frames.
const frames = 240;
function strokeScript(n) {
  const s = new Script().toTitle().play().enter("spa").down(0, places.kSoap);
  for (let i = 0; i < n; i++) {
    const k = i % 60;
    s.wait(1 / 60).move(0, { x: 190 + Math.trunc(336 * k / 59), y: 292 + 200 * Math.floor(i / 60) % 400 });
  }
  return s.text();
}
const page = await browser.newPage();
await page.setViewport({ width: 768, height: 1024, deviceScaleFactor: 1 });
const web = [];
for (let i = 0; i < kRuns; i++) {
  await page.goto(`${server.address}index.html?test&bench&seed=1&size=768x1024&script=${encodeURIComponent(strokeScript(frames))}`);
  await page.waitForFunction(() => Module.tidepool && Module.tidepool.finished, { timeout: 240000 });
  const times = await page.evaluate(() => Module.tidepool.frameTimes);
  const strokeStart = times.length - 60 - frames;  // the run ends a second after the script
  web.push(median(times.slice(strokeStart, strokeStart + frames)));
}
await browser.close();
await server.close();

// The headless runner: wall time of whole runs; the frame time is the difference between
// a run with the stroke and one without, over the stroke's frames.
const dir = mkdtempSync(path.join(os.tmpdir(), "tidepool-bench-"));
function wall(script, seconds) {
  const file = path.join(dir, "s.txt");
  writeFileSync(file, script);
  const start = process.hrtime.bigint();
  execFileSync(headlessRunner, ["--script", file, "--seconds", String(seconds), "--out", dir, "--seed", "1",
    "--assets", assetsDir, "--writable", dir, "--log", path.join(dir, "log.txt")], { stdio: "ignore" });
  return Number(process.hrtime.bigint() - start) / 1e6;
}
const native = { first: [], title: [], frame: [] };
const base = strokeScript(0), stroke = strokeScript(frames);
const baseEnd = new Script().toTitle().play().enter("spa").t;
for (let i = 0; i < kRuns; i++) {
  native.first.push(wall("", 1 / 60));
  native.title.push(wall("", 1.5));
  native.frame.push((wall(stroke, baseEnd + frames / 60) - wall(base, baseEnd)) / frames);
}
rmSync(dir, { recursive: true, force: true });

const ms = (x) => x.toFixed(1) + " ms";
console.log(`navigation to first drawn frame: browser ${ms(median(starts.first))}; ` +
            `headless runner, process start to first frame ${ms(median(native.first))}`);
console.log(`navigation to the title: browser ${ms(median(starts.title))} (the splash shows for 1.5 s of game time); ` +
            `headless runner ${ms(median(native.title))} (as fast as it draws)`);
console.log(`busiest screen (soap stroke in the spa), median frame until drawn: browser ${ms(median(web))}; ` +
            `headless runner ${ms(median(native.frame))}`);
