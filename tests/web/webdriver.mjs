// SPDX-License-Identifier: MIT
// Browsers other than Chromium for the browser tests: a virtual X display of their own
// (Xvfb), Firefox ESR through puppeteer-core over WebDriver BiDi, and WebKit (WebKitGTK's
// MiniBrowser, started by WebKitWebDriver) over plain W3C WebDriver, spoken here with
// fetch. Both run in a window: headless Firefox here draws no WebGL, and MiniBrowser has
// no headless mode.
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

import { Run, decodePNG, parseLines } from "./support.mjs";

export const firefoxPath = process.env.FIREFOX || "/usr/bin/firefox-esr";
export const webkitDriverPath = process.env.WEBKIT_WEBDRIVER || "/usr/bin/WebKitWebDriver";
// Where Debian's webkit2gtk-driver finds MiniBrowser (the library's own folder).
export const miniBrowserPath = process.env.WEBKIT_MINIBROWSER ||
  ["/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib"]
    .map((d) => path.join(d, "webkit2gtk-4.1/MiniBrowser")).find((p) => existsSync(p)) || "";

function onPath(name) {
  return (process.env.PATH || "").split(":").some((d) => d && existsSync(path.join(d, name)));
}

// Why a browser cannot be tried on this machine, or "" when it can.
export function missing(browser) {
  if (!onPath("Xvfb")) return "Xvfb is not installed";
  if (browser === "firefox") return existsSync(firefoxPath) ? "" : `no Firefox at ${firefoxPath}`;
  if (!existsSync(webkitDriverPath)) return `no WebKitWebDriver at ${webkitDriverPath}`;
  return miniBrowserPath ? "" : "no MiniBrowser of WebKitGTK 4.1";
}

// A virtual X display: Xvfb picks a free number and says it on a pipe.
export async function startDisplay() {
  const x = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x1100x24", "-nolisten", "tcp"],
                  { stdio: ["ignore", "ignore", "ignore", "pipe"] });
  // Not left behind when the tests end without closing it (an uncaught error).
  const orphan = () => x.kill("SIGTERM");
  process.once("exit", orphan);
  x.once("exit", () => process.removeListener("exit", orphan));
  const display = await new Promise((resolve, reject) => {
    let text = "";
    const timer = setTimeout(() => reject(new Error("Xvfb did not start")), 20000);
    x.stdio[3].on("data", (d) => {
      text += d;
      if (text.includes("\n")) { clearTimeout(timer); resolve(`:${text.trim()}`); }
    });
    x.on("exit", (code) => { clearTimeout(timer); reject(new Error(`Xvfb exited with ${code}`)); });
  });
  // Only the X display: a Wayland one of the desktop the tests run on would be taken
  // first (an empty WAYLAND_DISPLAY too), and Firefox then draws no WebGL.
  const env = { ...process.env, DISPLAY: display };
  delete env.WAYLAND_DISPLAY;
  return {
    display,
    env,
    close: () => new Promise((resolve) => {
      if (x.exitCode !== null) return resolve();
      x.once("exit", resolve);
      x.kill("SIGTERM");
    }),
  };
}

// Firefox ESR in a window on `display`, driven by puppeteer-core over WebDriver BiDi.
export async function launchFirefox(display) {
  return puppeteer.launch({
    browser: "firefox",
    executablePath: firefoxPath,
    headless: false,
    env: display.env,
    extraPrefsFirefox: {
      // A fresh profile's first-run pages, update checks and telemetry reach for the network.
      "browser.shell.checkDefaultBrowser": false,
      "datareporting.policy.dataSubmissionEnabled": false,
      "app.update.enabled": false,
      // The test page's frames go at the display's pace even with the window unfocused.
      "dom.min_background_timeout_value": 4,
    },
  });
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.unref();
    s.on("error", reject);
    s.listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// One W3C WebDriver session in WebKitGTK's MiniBrowser.
export class WebKitSession {
  static async start(display) {
    const port = await freePort();
    const profile = mkdtempSync(path.join(os.tmpdir(), "tidepool-webkit-"));
    const driver = spawn(webkitDriverPath, [`--port=${port}`, "--host=local"],
                         { env: { ...display.env, HOME: profile, XDG_CACHE_HOME: profile, XDG_DATA_HOME: profile },
                           stdio: ["ignore", "ignore", "pipe"] });
    const orphan = () => driver.kill("SIGTERM");
    process.once("exit", orphan);
    driver.once("exit", () => process.removeListener("exit", orphan));
    let errors = "";
    driver.stderr.on("data", (d) => { errors = (errors + d).slice(-4000); });
    const session = new WebKitSession(port, driver, profile);
    session.errors = () => errors;
    // The driver listens a moment after it starts.
    for (let i = 0; ; i++) {
      try {
        await session.send("GET", "/status");
        break;
      } catch (e) {
        if (i > 100 || driver.exitCode !== null) { await session.close(); throw new Error(`WebKitWebDriver did not start: ${errors}`); }
        await new Promise((r) => setTimeout(r, 100));
      }
    }
    const created = await session.send("POST", "/session", {
      capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary: miniBrowserPath, args: ["--automation"] } } },
    });
    session.id = created.sessionId;
    return session;
  }

  constructor(port, driver, profile) {
    this.base = `http://127.0.0.1:${port}`;
    this.driver = driver;
    this.profile = profile;
    this.id = null;
  }

  // A WebDriver command; its value, or an Error with the driver's message.
  async send(method, route, body) {
    const r = await fetch(this.base + route, {
      method,
      headers: { "content-type": "application/json; charset=utf-8" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const reply = await r.json();
    if (!r.ok || (reply.value && reply.value.error))
      throw new Error(`WebDriver ${method} ${route}: ${reply.value ? `${reply.value.error}: ${reply.value.message}` : r.status}`);
    return reply.value;
  }

  command(method, what, body) { return this.send(method, `/session/${this.id}${what}`, body); }
  navigate(url) { return this.command("POST", "/url", { url }); }
  setWindowRect(rect) { return this.command("POST", "/window/rect", rect); }
  // Runs `body` (a function body's text) in the page with `args`; its return value.
  execute(body, args = []) { return this.command("POST", "/execute/sync", { script: body, args }); }

  async close() {
    try { if (this.id) await this.command("DELETE", ""); } catch { /* the browser is gone already */ }
    this.id = null;
    if (this.driver.exitCode === null) {
      const gone = new Promise((resolve) => this.driver.once("exit", resolve));
      this.driver.kill("SIGTERM");
      await gone;
    }
    rmSync(this.profile, { recursive: true, force: true });
  }
}

// Plays a script in the page's test mode in a WebDriver session and returns its log and
// shots, as runInBrowser does for a puppeteer page.
export async function runInWebDriver(session, address, script, { seed = 1, width = 768, height = 1024, timeout = 240000 } = {}) {
  await session.setWindowRect({ width: width + 40, height: height + 80 });
  await session.navigate(`${address}index.html?test&seed=${seed}&size=${width}x${height}&script=${encodeURIComponent(script)}`);
  const end = Date.now() + timeout;
  while (!(await session.execute("return !!(window.Module && Module.tidepool && Module.tidepool.finished);"))) {
    if (Date.now() > end) throw new Error("the test run did not finish in time");
    await new Promise((r) => setTimeout(r, 250));
  }
  const result = await session.execute(`
    return {
      lines: Module.tidepool.lines.map((l) => l.line),
      shots: Object.fromEntries(Object.keys(Module.tidepool.shots).map((n) => [n, Module.tidepool.shotBase64(n)])),
      failed: Module.tidepool.finished.failed,
    };`);
  const shots = {};
  for (const [name, b64] of Object.entries(result.shots)) shots[name] = decodePNG(Buffer.from(b64, "base64"));
  const run = new Run(parseLines(result.lines), shots);
  run.failed = result.failed;
  return run;
}
