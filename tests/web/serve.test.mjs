// SPDX-License-Identifier: MIT
// The static server serves the files inside its folder and nothing else, on 127.0.0.1.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { request } from "node:http";
import { connect } from "node:net";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";

import { startServer } from "../../hosts/web/serve.mjs";

const serveModule = new URL("../../hosts/web/serve.mjs", import.meta.url).href;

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

test("answers carry validators, and a revisit with them is answered 304", async () => {
  const { hostname, port } = new URL(server.address);
  const ask = (p, headers = {}) => new Promise((ok, no) => {
    request({ hostname, port, path: p, headers }, (res) => {
      let body = "";
      res.on("data", (d) => (body += d)).on("end", () => ok({ status: res.statusCode, headers: res.headers, body }));
    }).on("error", no).end();
  });
  const first = await ask("/index.html");
  assert.equal(first.status, 200);
  assert.ok(first.headers.etag && first.headers["last-modified"], JSON.stringify(first.headers));
  assert.equal(first.headers["cache-control"], "no-cache");
  const cases = [
    [{ "If-None-Match": first.headers.etag }, 304],
    [{ "If-None-Match": `W/${first.headers.etag}` }, 304],
    [{ "If-None-Match": '"other"' }, 200],
    [{ "If-Modified-Since": first.headers["last-modified"] }, 304],
    [{ "If-Modified-Since": "Thu, 01 Jan 1970 00:00:00 GMT" }, 200],
    [{ "If-None-Match": '"other"', "If-Modified-Since": first.headers["last-modified"] }, 200],
  ];
  for (const [headers, status] of cases) {
    const r = await ask("/index.html", headers);
    assert.equal(r.status, status, JSON.stringify(headers));
    assert.equal(r.body, status === 200 ? "page" : "", JSON.stringify(headers));
  }
  // A name that holds its content's digest is kept for good.
  writeFileSync(path.join(top, "site/sub/pic.0123456789abcdef.png"), "png");
  assert.equal((await ask("/sub/pic.0123456789abcdef.png")).headers["cache-control"], "public, max-age=31536000, immutable");
});

// The server in a process of its own with few file descriptors (128), and more
// connections than that, each asking for a large file and reading only the first bytes of
// the answer so that the file stays open. Every connection is answered (200 or 503) or
// dropped, the process lives on, and it serves normally once they are gone. With the
// bound switched off the files cannot be opened any more, which is answered 503.
for (const [name, bound] of [["with its connection bound", 0], ["past its bound, out of descriptors", 100000]]) {
  test(`under a low descriptor limit, ${name}, it answers or refuses and goes on serving`, async () => {
    writeFileSync(path.join(top, "site/big.bin"), Buffer.alloc(4 << 20, 7));
    const code = `const { startServer } = await import(${JSON.stringify(serveModule)});
      const s = await startServer(process.argv[1], 0, ${bound ? `{ maxConnections: ${bound} }` : "{}"});
      console.log(s.address);`;
    const child = spawn("/bin/sh", ["-c", 'ulimit -n 128 && exec "$0" --input-type=module -e "$1" "$2"',
      process.execPath, code, path.join(top, "site")], { stdio: ["ignore", "pipe", "pipe"] });
    let stderr = "";
    child.stderr.on("data", (d) => (stderr += d));
    const exited = new Promise((ok) => child.once("exit", (c, s) => ok(c ?? s)));
    try {
      const address = await new Promise((ok, no) => {
        child.stdout.once("data", (d) => ok(String(d).trim()));
        exited.then((c) => no(new Error(`server exited (${c}): ${stderr}`)));
      });
      const { port } = new URL(address);
      const outcomes = { 200: 0, 503: 0, dropped: 0 };
      const sockets = [];
      await Promise.all(Array.from({ length: 300 }, () => new Promise((ok) => {
        const s = connect(Number(port), "127.0.0.1");
        sockets.push(s);
        let head = "", settled = false;
        const settle = (what) => { if (!settled) { settled = true; outcomes[what]++; ok(); } };
        s.on("connect", () => s.write("GET /big.bin HTTP/1.1\r\nHost: x\r\n\r\n"));
        s.on("data", (d) => {
          head += d;
          const m = /^HTTP\/1\.1 (\d+)/.exec(head);
          if (m) { settle(m[1] in outcomes ? m[1] : "dropped"); s.pause(); }
        });
        s.on("error", () => settle("dropped"));
        s.on("close", () => settle("dropped"));
      })));
      assert.equal(outcomes[200] + outcomes[503] + outcomes.dropped, 300);
      // Within its bound it has room to serve; past it (descriptors gone) it still answers.
      if (!bound) assert.ok(outcomes[200] > 0, JSON.stringify(outcomes));
      else assert.ok(outcomes[503] > 0, JSON.stringify(outcomes));
      for (const s of sockets) s.destroy();
      // Still serving: whole answers again.
      await new Promise((r) => setTimeout(r, 300));
      for (let i = 0; i < 5; i++) {
        const r = await new Promise((ok, no) => request({ hostname: "127.0.0.1", port, path: "/big.bin" }, (res) => {
          let n = 0;
          res.on("data", (d) => (n += d.length)).on("end", () => ok({ status: res.statusCode, n }));
        }).on("error", no).end());
        assert.deepEqual(r, { status: 200, n: 4 << 20 });
      }
      assert.equal(child.exitCode, null, stderr);
    } finally {
      child.kill();
      await exited;
    }
  });
}
