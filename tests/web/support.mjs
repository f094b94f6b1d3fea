// SPDX-License-Identifier: MIT
// Shared pieces of the browser tests: the built page on a server of its own, Debian's
// Chromium through puppeteer-core, test runs of the headless runner's script language,
// the headless runner itself, and PNG pictures compared channel by channel.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before } from "node:test";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

import { startServer } from "../../hosts/web/serve.mjs";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const site = process.env.TIDEPOOL_WEB_SITE || path.join(root, "build-web/site");
export const headlessRunner =
  process.env.TIDEPOOL_HEADLESS || path.join(root, "build/hosts/headless/tidepool-headless");
export const assetsDir = process.env.TIDEPOOL_ASSETS_DIR || path.join(root, "build/assets");

export function requireBuild() {
  if (!existsSync(path.join(site, "index.html")))
    throw new Error(`no web build in ${site}: run tools/web.sh first`);
}

export { startServer };

// `extraArgs`: more of Chromium's switches (a browser without WebGL, one that holds sound
// back until a gesture).
export async function launchBrowser(extraArgs = []) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: "new",
    // Chromium refuses to start as root with its sandbox; as anyone else it keeps it.
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-dev-shm-usage",
           ...(process.getuid?.() === 0 ? ["--no-sandbox"] : []), ...extraArgs],
  });
}

// Starts the site's server and a browser before a file's tests (and a page in it, for files
// whose tests share one) and closes both after them; the returned object's fields are set
// once the tests run.
export function useServedBrowser({ page = false } = {}) {
  const served = {};
  before(async () => {
    requireBuild();
    served.server = await startServer(site);
    served.browser = await launchBrowser();
    if (page) served.page = await served.browser.newPage();
  });
  after(async () => {
    await served.browser?.close();
    await served.server?.close();
  });
  return served;
}

// The places a finger lands on each screen, read from the native journeys' own list so
// both tests aim at the same spots.
export const places = (() => {
  const text = readFileSync(path.join(root, "tests/journeys/journey_script.h"), "utf8");
  const p = {};
  for (const m of text.matchAll(/constexpr Place (\w+)\{(\d+), (\d+)\}/g)) p[m[1]] = { x: +m[2], y: +m[3] };
  for (const m of text.matchAll(/constexpr int (\w+)(?:\[\d+\])? = \{?([\d, ]+)\}?;/g))
    p[m[1]] = m[2].includes(",") ? m[2].split(",").map(Number) : Number(m[2]);
  return p;
})();

// A script of the headless runner's language, built as the native journeys build theirs.
export class Script {
  constructor() { this.t = 0; this.lines = ["# built by the browser test"]; }
  at(t) { this.t = t; return this; }
  wait(s) { this.t += s; return this; }
  cmd(c) { this.lines.push(`${this.t.toFixed(3)} ${c}`); return this; }
  tap(p) { return this.cmd(`tap ${p.x} ${p.y}`); }
  down(id, p) { return this.cmd(`down ${id} ${p.x} ${p.y}`); }
  move(id, p) { return this.cmd(`move ${id} ${p.x} ${p.y}`); }
  up(id, p) { return this.cmd(`up ${id} ${p.x} ${p.y}`); }
  stroke(id, a, b, frames) {
    for (let i = 1; i <= frames; i++) {
      this.wait(1 / 60);
      this.move(id, { x: a.x + Math.trunc((b.x - a.x) * i / frames), y: a.y + Math.trunc((b.y - a.y) * i / frames) });
    }
    return this;
  }
  back() { return this.cmd("back"); }
  shot(name) { return this.cmd(`shot ${name}`); }
  toTitle() { return this.at(3.8); }
  play() { return this.tap(places.kPlay).wait(1.0); }
  enter(activity) {
    const thumb = { spa: places.kSpaThumb, makeup: places.kMakeUpThumb, dressup: places.kDressUpThumb }[activity];
    return this.tap(thumb).wait(activity === "makeup" ? 2.7 : 2.0);
  }
  share() { return this.tap(places.kSettings).wait(1.0).tap(places.kShare).wait(0.6); }
  chooseMakeUp(category, row) {
    this.tap({ x: places.kCategoryX[category], y: places.kCategoryY }).wait(1.5);
    return this.tap({ x: places.kListX, y: places.kListY[row] }).wait(1.5);
  }
  text() { return this.lines.join("\n") + "\n"; }
}

// Log lines "[t] text" as {t, text}.
export function parseLines(lines) {
  return lines.map((l) => {
    const m = /^\[(\d+\.\d+)\] (.*)$/.exec(l);
    return m ? { t: +m[1], text: m[2] } : { t: -1, text: l };
  });
}

export class Run {
  constructor(lines, shots) { this.lines = lines; this.shots = shots; }
  static matches(line, text) {
    return text.endsWith("*") ? line.startsWith(text.slice(0, -1)) : line === text;
  }
  count(text) { return this.lines.filter((l) => Run.matches(l.text, text)).length; }
  first(text, from = 0) {
    const l = this.lines.find((x) => x.t >= from && Run.matches(x.text, text));
    return l ? l.t : -1;
  }
  countBetween(text, from, to) {
    return this.lines.filter((l) => l.t >= from && l.t <= to && Run.matches(l.text, text)).length;
  }
  scenes() { return this.lines.filter((l) => l.text.startsWith("scene: ")).map((l) => l.text.slice(7)); }
  dump() { return this.lines.map((l) => `[${l.t.toFixed(3)}] ${l.text}`).join("\n"); }
}

// Plays a script in the page's test mode and returns its log and shots.
// `deviceScaleFactor` is the page's devicePixelRatio (the canvas keeps width x height pixels;
// the viewport is then that many CSS pixels less).
export async function runInBrowser(page, address, script, { seed = 1, width = 768, height = 1024, deviceScaleFactor = 1 } = {}) {
  await page.setViewport({ width: Math.round(width / deviceScaleFactor), height: Math.round(height / deviceScaleFactor), deviceScaleFactor });
  const url = `${address}index.html?test&seed=${seed}&size=${width}x${height}&script=${encodeURIComponent(script)}`;
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.tidepool && Module.tidepool.finished,
                             { timeout: 240000, polling: 200 });
  const result = await page.evaluate(() => ({
    lines: Module.tidepool.lines.map((l) => l.line),
    shots: Object.fromEntries(Object.keys(Module.tidepool.shots).map((n) => [n, Module.tidepool.shotBase64(n)])),
    failed: Module.tidepool.finished.failed,
  }));
  const shots = {};
  for (const [name, b64] of Object.entries(result.shots)) shots[name] = decodePNG(Buffer.from(b64, "base64"));
  const run = new Run(parseLines(result.lines), shots);
  run.failed = result.failed;
  return run;
}

// The same script through the native headless runner.
export function runHeadless(script, { seed = 1, width = 768, height = 1024 } = {}) {
  const dir = mkdtempSync(path.join(os.tmpdir(), "tidepool-web-test-"));
  try {
    const scriptFile = path.join(dir, "script.txt");
    execFileSync("/bin/sh", ["-c", 'cat > "$1"', "sh", scriptFile], { input: script });
    execFileSync(headlessRunner, ["--script", scriptFile, "--out", path.join(dir, "out"), "--seed", String(seed),
      "--size", `${width}x${height}`, "--assets", assetsDir, "--writable", path.join(dir, "w"),
      "--log", path.join(dir, "log.txt")], { stdio: ["ignore", "ignore", "pipe"] });
    const lines = parseLines(readFileSync(path.join(dir, "log.txt"), "utf8").split("\n").filter(Boolean));
    const shots = {};
    for (const l of lines) {
      const m = /^shot: .*\/([^/]+\.png)$/.exec(l.text);
      if (m) shots[m[1]] = decodePNG(readFileSync(path.join(dir, "out", m[1])));
    }
    let saved = null;
    if (existsSync(path.join(dir, "w/Image_Save.png"))) saved = decodePNG(readFileSync(path.join(dir, "w/Image_Save.png")));
    const run = new Run(lines, shots);
    run.saved = saved;
    return run;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// ---- PNG pictures: 8-bit RGB or RGBA, not interlaced (what both hosts write) ----
export function decodePNG(buf) {
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error("not a PNG");
  let off = 8, width = 0, height = 0, type = 0, depth = 0, interlace = 0, palette = null;
  const idat = [];
  while (off < buf.length) {
    const len = buf.readUInt32BE(off), kind = buf.toString("ascii", off + 4, off + 8);
    const data = buf.subarray(off + 8, off + 8 + len);
    if (kind === "IHDR") {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      depth = data[8]; type = data[9]; interlace = data[12];
    } else if (kind === "PLTE") palette = data;
    else if (kind === "IDAT") idat.push(data);
    else if (kind === "IEND") break;
    off += 12 + len;
  }
  if (depth !== 8 || interlace !== 0 || ![2, 3, 6].includes(type)) throw new Error(`PNG kind ${type}/${depth} not read here`);
  const channels = type === 2 ? 3 : type === 6 ? 4 : 1;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const px = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? px[y * stride + x - channels] : 0;
      const b = y > 0 ? px[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? px[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      px[y * stride + x] = v & 255;
    }
  }
  // To RGB.
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; i++) {
    if (type === 3) palette.copy(rgb, i * 3, px[i] * 3, px[i] * 3 + 3);
    else for (let k = 0; k < 3; k++) rgb[i * 3 + k] = px[i * channels + k];
  }
  return { width, height, rgb };
}

// Mean absolute difference per channel (0..255) over the whole picture.
export function meanAbsDiff(a, b) {
  if (a.width !== b.width || a.height !== b.height) return Infinity;
  let sum = 0;
  for (let i = 0; i < a.rgb.length; i++) sum += Math.abs(a.rgb[i] - b.rgb[i]);
  return sum / a.rgb.length;
}

// Share of pixels whose channels differ by more than `tolerance`, over the whole picture
// or the rectangle `box` ({x, y, w, h}, pixels from the top left).
export function differingShare(a, b, tolerance = 0, box = null) {
  if (a.width !== b.width || a.height !== b.height) return 1;
  const { x = 0, y = 0, w = a.width, h = a.height } = box || {};
  let n = 0;
  for (let row = y; row < y + h; row++) for (let col = x; col < x + w; col++) {
    const i = row * a.width + col;
    const d = Math.max(Math.abs(a.rgb[i * 3] - b.rgb[i * 3]), Math.abs(a.rgb[i * 3 + 1] - b.rgb[i * 3 + 1]),
                       Math.abs(a.rgb[i * 3 + 2] - b.rgb[i * 3 + 2]));
    if (d > tolerance) n++;
  }
  return n / (w * h);
}

// A frame shifted right by `dx` pixels (the left edge repeated): a deliberately wrong frame.
export function shifted(img, dx) {
  const out = Buffer.alloc(img.rgb.length);
  for (let y = 0; y < img.height; y++)
    for (let x = 0; x < img.width; x++) {
      const sx = Math.max(0, x - dx);
      img.rgb.copy(out, (y * img.width + x) * 3, (y * img.width + sx) * 3, (y * img.width + sx) * 3 + 3);
    }
  return { width: img.width, height: img.height, rgb: out };
}
