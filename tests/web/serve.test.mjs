// SPDX-License-Identifier: MIT
// The static server serves the files inside its folder and nothing else, on 127.0.0.1.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { request } from "node:http";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";

import { startServer } from "../../hosts/web/serve.mjs";

let top, server;
before(async () => {
  top = mkdtempSync(path.join(os.tmpdir(), "tidepool-serve-"));
  mkdirSync(path.join(top, "site/sub"), { recursive: true });
  writeFileSync(path.join(top, "site/index.html"), "page");
  writeFileSync(path.join(top, "site/sub/a b.js"), "code");
  writeFileSync(path.join(top, "secret.txt"), "secret");
  symlinkSync(path.join(top, "secret.txt"), path.join(top, "site/link.txt"));
  server = await startServer(path.join(top, "site"));
});
after(async () => {
  await server?.close();
  rmSync(top, { recursive: true, force: true });
});

// A raw request: the path goes out exactly as written, with no client-side clean-up.
function get(rawPath, method = "GET") {
  const { hostname, port } = new URL(server.address);
  return new Promise((ok, no) => {
    const req = request({ hostname, port, path: rawPath, method }, (res) => {
      let body = "";
      res.on("data", (d) => (body += d)).on("end", () => ok({ status: res.statusCode, body, type: res.headers["content-type"] }));
    });
    req.on("error", no).end();
  });
}

test("it listens on 127.0.0.1 only", () => {
  assert.match(server.address, /^http:\/\/127\.0\.0\.1:\d+\/$/);
});

test("files inside the folder are served, everything else is refused", async () => {
  const cases = [
    ["/", 200, "page"],
    ["/index.html?test&seed=1", 200, "page"],
    ["/sub/a%20b.js", 200, "code"],
    ["/../secret.txt", 404],
    ["/sub/../../secret.txt", 404],
    ["/%2e%2e/secret.txt", 404],
    ["/..%2fsecret.txt", 404],
    ["/sub%2f..%2f..%2fsecret.txt", 404],
    ["/..\\secret.txt", 404],
    ["/link.txt", 404],  // a symbolic link that leads out of the folder
    ["/index.html%00.js", 404],
    ["/%E0%A4%A", 404],  // not decodable
    ["/missing.html", 404],
    ["/sub", 404],  // a folder is not a file
  ];
  for (const [p, status, body] of cases) {
    const r = await get(p);
    assert.equal(r.status, status, p);
    if (body) assert.equal(r.body, body, p);
    if (status !== 200) assert.ok(!r.body.includes("secret"), p);
  }
  assert.equal((await get("/sub/a%20b.js")).type, "text/javascript; charset=utf-8");
  assert.equal((await get("/index.html", "POST")).status, 405);
});
