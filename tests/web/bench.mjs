// SPDX-License-Identifier: MIT
// Benchmark of the browser build (run on purpose, never as a test):
//   node tests/web/bench.mjs
// Download sizes; time from navigation to the first drawn frame and to the title on the
// local server (a first visit, no offline copy yet); every busy state of bench_screens's
// journey played in the page, each frame beside the page's floor, next to bench_screens's
// own figures from the same run; and each screen's first visit with the browser's shader
// cache empty (a fresh profile) and filled. Chromium draws with SwiftShader, the runner
// with Mesa's llvmpipe.
//
// The page's floor: one window-sized, blended, textured quad drawn through the game's own
// WebGL context right after each game frame (the frame's clear, the quad, a one-pixel
// read-back), as bench_screens draws its floor after each of its frames. Before each
// animation frame the page waits, untimed, for the GPU and for the browser's compositing of
// the last frame, so that neither the frame nor the floor pays for it: the compositor draws
// and swaps the last frame on the GPU process's main thread (2-3 ms) just after the next
// animation frame has begun, so one read-back at the start is not enough (traced: the swap
// landed inside the game's timed frame in 61 of 62 frames, never in the floor). The page
// waits a few milliseconds for the compositor to queue that work, then reads back again.
import { execFileSync } from "node:child_process";
import { readdirSync, statSync } from "node:fs";
import path from "node:path";

import { launchBrowser, requireBuild, root, site, startServer } from "./support.mjs";

const kRuns = 3;
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const size = (f) => statSync(path.join(site, f)).size;
const mb = (n) => (n / 1048576).toFixed(2) + " MB";

requireBuild();
const code = size("tidepool.wasm") + size("tidepool.js");
const assets = readdirSync(path.join(site, "assets")).reduce((n, f) => n + size(path.join("assets", f)), 0);
console.log(`download: tidepool.wasm + tidepool.js ${mb(code)} (limit 1.5 MB); ` +
            `assets ${mb(assets)} with their list tidepool-files.js ${mb(size("tidepool-files.js"))}`);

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


const benchScreens = process.env.TIDEPOOL_BENCH_SCREENS || path.join(root, "build/bench/bench_screens");
const kParts = 6;  // as bench_screens: a state's frames in six consecutive parts
const ms = (x) => x.toFixed(1) + " ms";

// The journey of bench_screens: its measured windows and its script.
function journey() {
  const out = execFileSync(benchScreens, ["--journey"], { encoding: "utf8" });
  const at = out.indexOf("script\n");
  const windows = out.slice(0, at).trim().split("\n").map((l) => {
    const [, name, from, to] = l.split("\t");
    return { name, from: +from, to: +to };
  });
  // The page ends its run a second after the script's last line: a last line that changes
  // nothing keeps it running to the end of the last window.
  const end = Math.max(...windows.map((w) => w.to));
  return { windows, script: out.slice(at + 7) + `${end.toFixed(4)} no-fingers\n` };
}

// Installed before the page's own scripts: every animation frame first waits for the GPU,
// then runs the game's callback, then (when the game timed a frame in it) draws the floor.
function floorHook() {
  const raf = window.requestAnimationFrame.bind(window);
  const px = new Uint8Array(4);
  let floor = null;
  window.__floors = [];
  function makeFloor(gl, w, h) {
    const sh = (type, src) => { const s = gl.createShader(type); gl.shaderSource(s, src); gl.compileShader(s); return s; };
    const p = gl.createProgram();
    gl.attachShader(p, sh(gl.VERTEX_SHADER, "attribute vec2 a_pos; varying vec2 v_uv; void main() { v_uv = a_pos * 0.5 + 0.5; gl_Position = vec4(a_pos, 0.0, 1.0); }"));
    gl.attachShader(p, sh(gl.FRAGMENT_SHADER, "precision mediump float; uniform sampler2D u_tex; varying vec2 v_uv; void main() { gl_FragColor = texture2D(u_tex, v_uv); }"));
    gl.bindAttribLocation(p, 0, "a_pos");
    gl.linkProgram(p);
    const data = new Uint8Array(w * h * 4);  // nearly opaque, so it is blended as any picture with transparency
    for (let y = 0; y < h; y++)
      for (let x = 0; x < w; x++) {
        const i = (y * w + x) * 4;
        data[i] = ((x ^ y) & 63) * 254 / 255; data[i + 1] = (y & 127) * 254 / 255; data[i + 2] = (x & 127) * 254 / 255; data[i + 3] = 254;
      }
    const tex = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, tex);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, data);
    for (const [k, v] of [[gl.TEXTURE_MIN_FILTER, gl.LINEAR], [gl.TEXTURE_MAG_FILTER, gl.LINEAR], [gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE], [gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE]])
      gl.texParameteri(gl.TEXTURE_2D, k, v);
    const vbo = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, vbo);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    return { p, tex, vbo };
  }
  function drawFloor(gl) {
    const saved = { program: gl.getParameter(gl.CURRENT_PROGRAM), buffer: gl.getParameter(gl.ARRAY_BUFFER_BINDING),
      fbo: gl.getParameter(gl.FRAMEBUFFER_BINDING), viewport: gl.getParameter(gl.VIEWPORT),
      scissor: gl.isEnabled(gl.SCISSOR_TEST), blend: gl.isEnabled(gl.BLEND), unit: gl.getParameter(gl.ACTIVE_TEXTURE) };
    const w = gl.drawingBufferWidth, h = gl.drawingBufferHeight;
    if (!floor) floor = makeFloor(gl, w, h);
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    gl.viewport(0, 0, w, h);
    gl.disable(gl.SCISSOR_TEST);
    gl.activeTexture(gl.TEXTURE0);
    const start = performance.now();
    gl.clearColor(0, 0, 0, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    gl.useProgram(floor.p);
    gl.bindTexture(gl.TEXTURE_2D, floor.tex);
    gl.bindBuffer(gl.ARRAY_BUFFER, floor.vbo);
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 8, 0);
    gl.enable(gl.BLEND);
    gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
    const took = performance.now() - start;
    // The game sets what it draws with itself at each frame and batch; what it keeps is put back.
    gl.useProgram(saved.program);
    gl.bindBuffer(gl.ARRAY_BUFFER, saved.buffer);
    gl.bindFramebuffer(gl.FRAMEBUFFER, saved.fbo);
    gl.viewport(...saved.viewport);
    if (saved.scissor) gl.enable(gl.SCISSOR_TEST);
    if (!saved.blend) gl.disable(gl.BLEND);
    gl.activeTexture(saved.unit);
    return took;
  }
  // The compositor's swap was seen to start 0.1-1 ms after the first read-back.
  const kCompositorMs = 4;
  window.requestAnimationFrame = (cb) => raf((t) => {
    const canvas = document.querySelector("#game");
    const gl = canvas && canvas.getContext("webgl");
    const T = window.Module && Module.tidepool;
    const before = T && T.frameTimes ? T.frameTimes.length : -1;
    if (gl && before >= 0) {
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
      const until = performance.now() + kCompositorMs;
      while (performance.now() < until) {}
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
    }
    cb(t);
    if (gl && before >= 0 && T.frameTimes.length === before + 1) window.__floors[before] = drawFloor(gl);
  });
}

const j = journey();
const url = `${server.address}index.html?test&bench&seed=1&size=768x1024&script=${encodeURIComponent(j.script)}`;
async function playJourney(browser, withFloor) {
  const page = await browser.newPage();
  await page.setViewport({ width: 768, height: 1024, deviceScaleFactor: 1 });
  if (withFloor) await page.evaluateOnNewDocument(floorHook);
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.tidepool && Module.tidepool.finished, { timeout: 600000, polling: 500 });
  const r = await page.evaluate(() => ({ frames: Module.tidepool.frameTimes, floors: window.__floors || [],
    lines: Module.tidepool.lines.map((l) => l.line) }));
  await page.close();
  return r;
}

// Busy states: frame ÷ floor per part, min and median; the median frame and floor. The
// browser's first journey runs slower throughout (frames and floors alike, about 1.5 times
// on SwiftShader), so it is played once untimed before the one measured.
await playJourney(browser, true);
const web = await playJourney(browser, true);
const states = j.windows.map((w) => {
  const idx = [];
  for (let f = Math.ceil(w.from * 60 - 1e-6); f < w.to * 60 - 1e-6; f++)
    if (web.frames[f] !== undefined && web.floors[f] !== undefined) idx.push(f);
  const ratios = [];
  for (let p = 0; p < kParts; p++) {
    const part = idx.slice(Math.floor(idx.length * p / kParts), Math.floor(idx.length * (p + 1) / kParts));
    const fr = part.reduce((a, f) => a + web.frames[f], 0), fl = part.reduce((a, f) => a + web.floors[f], 0);
    if (part.length) ratios.push(fr / fl);
  }
  if (!ratios.length) return null;
  return { name: w.name, min: Math.min(...ratios), median: median(ratios),
    frame: median(idx.map((f) => web.frames[f])), floor: median(idx.map((f) => web.floors[f])) };
}).filter(Boolean);

// First visits: the longest frame of each screen's first two seconds, from its "scene:" line.
function firstVisits(r) {
  const v = [];
  for (const l of r.lines) {
    const m = /^\[([\d.]+)\] scene: (\S+)/.exec(l);
    if (!m) continue;
    const f = Math.round(+m[1] * 60);
    v.push({ scene: m[2], longest: Math.max(...r.frames.slice(f, f + 120)) });
  }
  return v;
}
const warm = firstVisits(await playJourney(browser, false));
await browser.close();
const freshBrowser = await launchBrowser();  // a new profile: the GPU's shader cache is empty
const cold = firstVisits(await playJourney(freshBrowser, false));
await freshBrowser.close();
await server.close();

// The runner's figures, in the same run.
const native = {};
for (const line of execFileSync(benchScreens, [], { encoding: "utf8" }).split("\n")) {
  const m = /^(.+?)\s{2,}([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+\S+$/.exec(line);
  if (m) native[m[1].trim()] = { min: +m[2], median: +m[3], frame: +m[4] };
}

console.log(`navigation to first drawn frame: browser ${ms(median(starts.first))}; navigation to the title ${ms(median(starts.title))}`);
console.log("\nbusy state                       browser frame/floor min  median  frame  floor | runner min  median  frame");
for (const s of states) {
  const n = native[s.name] || { min: NaN, median: NaN, frame: NaN };
  console.log(`${s.name.padEnd(32)} ${s.min.toFixed(2).padStart(18)} ${s.median.toFixed(2).padStart(7)} ${s.frame.toFixed(1).padStart(6)} ${s.floor.toFixed(1).padStart(6)} | ` +
              `${n.min.toFixed(2).padStart(10)} ${n.median.toFixed(2).padStart(7)} ${n.frame.toFixed(1).padStart(6)}`);
}
const soap = states.find((s) => s.name.includes("soap")), nsoap = native["spa page 1, soap stroke"];
if (soap && nsoap) console.log(`\nsoap stroke: browser frame ${ms(soap.frame)} = ${(soap.frame / nsoap.frame).toFixed(2)} x the runner's ${ms(nsoap.frame)}`);
console.log("\nfirst visits, longest frame of the first 2 s: browser shader cache empty (fresh profile) / filled");
for (let i = 0; i < cold.length; i++)
  console.log(`${cold[i].scene.padEnd(24)} ${ms(cold[i].longest).padStart(9)} / ${warm[i] ? ms(warm[i].longest) : "?"}`);
