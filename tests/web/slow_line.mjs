// SPDX-License-Identifier: MIT
// A slow mobile line in front of the page's server, shaped at the server (the DevTools
// throttle does not slow the offline worker's fetches): every answer waits `latency` ms
// before its first byte, and all answers share `bitsPerSecond`. It counts what it sends,
// with the time each byte left.
import { createServer, request } from "node:http";

export async function startSlowLine(target, { bitsPerSecond = 1.6e6, latency = 150 } = {}) {
  const upstream = new URL(target);
  const rate = bitsPerSecond / 8;  // bytes a second
  let nextFree = 0;  // when the line is free again (ms, Date.now() scale)
  const sent = [];   // {at, path, bytes}
  // The moment a chunk of n bytes has gone through the shared line.
  const reserve = (n) => {
    const start = Math.max(Date.now(), nextFree);
    nextFree = start + (n / rate) * 1000;
    return nextFree;
  };
  const sleep = (ms) => new Promise((r) => setTimeout(r, Math.max(0, ms)));
  const server = createServer((req, res) => {
    const up = request({ hostname: upstream.hostname, port: upstream.port, path: req.url, method: req.method,
                         headers: req.headers }, async (answer) => {
      answer.pause();
      await sleep(latency);
      res.writeHead(answer.statusCode, answer.headers);
      const chunks = [];
      answer.on("data", (c) => chunks.push(c));
      await new Promise((ok) => answer.on("end", ok).resume());
      const body = Buffer.concat(chunks);
      // In slices of 16 KB, each leaving when the line has carried it.
      for (let off = 0; off < body.length; off += 16384) {
        const slice = body.subarray(off, off + 16384);
        await sleep(reserve(slice.length) - Date.now());
        res.write(slice);
        sent.push({ at: Date.now(), path: req.url.split("?")[0], bytes: slice.length });
      }
      res.end();
    });
    up.on("error", () => { res.writeHead(502); res.end(); });
    req.pipe(up);
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  return {
    address: `http://127.0.0.1:${server.address().port}/`,
    sent,
    bytesBefore: (at) => sent.filter((s) => s.at <= at).reduce((n, s) => n + s.bytes, 0),
    close: () => new Promise((ok) => { server.closeAllConnections?.(); server.close(() => ok()); }),
  };
}
