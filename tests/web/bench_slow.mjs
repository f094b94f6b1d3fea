// SPDX-License-Identifier: MIT
// Benchmark of a first visit on a slow phone (run on purpose, never as a test):
//   node tests/web/bench_slow.mjs [RUNS]
// A phone emulated in Chromium (412 x 915 CSS pixels at 2.625, touch, the CPU slowed four
// times) on a line shaped at the server (1.6 Mbit/s, 150 ms before each answer). Each run
// is a first visit in a fresh profile. It measures the time from navigation to the first
// drawn frame and to the title, the bytes the server sent before the first frame, and the
// time until every file is in.
import { launchBrowser, requireBuild, site, startServer } from "./support.mjs";
import { startSlowLine } from "./slow_line.mjs";

const runs = Number(process.argv[2] || 3);
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

requireBuild();
const origin = await startServer(site);
const browser = await launchBrowser();
const results = [];
for (let i = 0; i < runs; i++) {
  const line = await startSlowLine(origin.address);
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({
    viewport: { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true },
    userAgent: (await browser.userAgent()).replace("X11; Linux x86_64", "Linux; Android 14; Phone") + " Mobile",
  });
  const cdp = await page.createCDPSession();
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  await page.goto(`${line.address}index.html?trace`);
  await page.waitForFunction(() => window.Module && Module.tidepool && Module.tidepool.marks.firstFrame &&
    Module.tidepool.lines.some((l) => l.line === "scene: Main_screen"), { timeout: 180000, polling: 100 });
  const m = await page.evaluate(() => ({
    origin: performance.timeOrigin,
    first: Module.tidepool.marks.firstFrame,
    title: Module.tidepool.lines.find((l) => l.line === "scene: Main_screen").t,
    marks: Module.tidepool.marks,
  }));
  if (process.env.BENCH_DETAIL) {
    console.log(JSON.stringify(m.marks));
    for (const s of line.sent) if (s.at <= m.origin + m.first) console.log(((s.at - m.origin) / 1000).toFixed(2), s.path, s.bytes);
  }
  // (A build that downloads everything before it starts has it all at its first frame.)
  await page.waitForFunction(() => !Module.tidepool.files ||
    Module.tidepool.lines.some((l) => l.line === "web: every asset file is in"), { timeout: 300000, polling: 250 });
  const all = await page.evaluate(() => (Module.tidepool.lines.find((l) => l.line === "web: every asset file is in") ||
    { t: Module.tidepool.marks.firstFrame }).t);
  const r = { first: m.first, title: m.title, all, bytesFirst: line.bytesBefore(m.origin + m.first),
              bytesAll: line.bytesBefore(Infinity) };
  results.push(r);
  console.log(`run ${i + 1}: first frame ${(r.first / 1000).toFixed(2)} s, title ${(r.title / 1000).toFixed(2)} s, ` +
              `${(r.bytesFirst / 1048576).toFixed(2)} MB before the first frame; every file in after ` +
              `${(r.all / 1000).toFixed(1)} s (${(r.bytesAll / 1048576).toFixed(2)} MB)`);
  await context.close();
  await line.close();
}
await browser.close();
await origin.close();
const pick = (k) => median(results.map((r) => r[k]));
console.log(`median of ${runs}: first drawn frame ${(pick("first") / 1000).toFixed(2)} s (goal 8 s), ` +
            `title ${(pick("title") / 1000).toFixed(2)} s (goal 15 s), bytes before the first frame ` +
            `${(pick("bytesFirst") / 1048576).toFixed(2)} MB (goal 1.5 MB); every file in ${(pick("all") / 1000).toFixed(1)} s`);
