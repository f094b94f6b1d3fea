// SPDX-License-Identifier: MIT
// Memory a phone keeps: five journeys through every screen (each activity entered, a choice
// made in make-up and in dress-up, and back) in one page, with the renderer's resident
// memory read from /proc. The renderer processes are the browser's descendants whose
// command line says --type=renderer; the page's is among them (the others hold empty
// pages), and the peak of each (VmHWM, sampled as it goes too) must stay under 250 MB.
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { test } from "node:test";

import { Script, runInBrowser, useServedBrowser } from "./support.mjs";

const kLimit = 250 * 1024 * 1024;
const served = useServedBrowser();

function renderers(browserPid) {
  const parent = new Map();
  for (const d of readdirSync("/proc")) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = readFileSync(`/proc/${d}/stat`, "utf8");
      parent.set(Number(d), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {}
  }
  const descends = (pid) => {
    for (let p = pid, n = 0; p > 1 && n < 20; p = parent.get(p), n++) if (p === browserPid) return true;
    return false;
  };
  const out = [];
  for (const pid of parent.keys()) {
    if (pid === browserPid || !descends(pid)) continue;
    try {
      if (readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("--type=renderer")) out.push(pid);
    } catch {}
  }
  return out;
}
function kb(pid, field) {
  try {
    const m = new RegExp(`^${field}:\\s+(\\d+) kB`, "m").exec(readFileSync(`/proc/${pid}/status`, "utf8"));
    return m ? Number(m[1]) * 1024 : 0;
  } catch {
    return 0;
  }
}

test("five journeys through every screen keep the renderer under 250 MB resident", async () => {
  const s = new Script().toTitle();
  for (let i = 0; i < 5; i++) {
    s.play().enter("spa").back().wait(1.0);
    s.enter("makeup").chooseMakeUp(2, 1).back().wait(1.0);
    s.enter("dressup").tap({ x: 675, y: 503 }).wait(0.4).tap({ x: 65, y: 401 }).wait(1.0).back().wait(1.0);
    s.back().wait(1.5);  // to the title
  }
  const page = await served.browser.newPage();
  const pid = served.browser.process().pid;
  const peak = new Map();
  const sample = () => { for (const r of renderers(pid)) peak.set(r, Math.max(peak.get(r) || 0, kb(r, "VmRSS"))); };
  const timer = setInterval(sample, 250);
  let run;
  try {
    run = await runInBrowser(page, served.server.address, s.text());
  } finally {
    clearInterval(timer);
  }
  sample();
  for (const r of renderers(pid)) peak.set(r, Math.max(peak.get(r) || 0, kb(r, "VmHWM")));
  assert.equal(run.failed, false, run.dump());
  assert.equal(run.scenes().filter((x) => x === "DressUp").length, 5, run.dump());
  const figures = [...peak].map(([r, b]) => `${r}: ${(b / 1048576).toFixed(0)} MB`).join(", ");
  console.log(`renderer peaks: ${figures}`);
  assert.ok(peak.size > 0, "no renderer process found");
  for (const [r, b] of peak) assert.ok(b <= kLimit, `renderer ${r} peaked at ${(b / 1048576).toFixed(0)} MB (${figures})`);
});
