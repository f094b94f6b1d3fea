// SPDX-License-Identifier: MIT
// A static server for the built page, for a local try and for the browser tests. It
// listens on 127.0.0.1 only and serves files inside its folder only: paths that lead out
// of it (.., symbolic links, encoded tricks) are refused.
//   node hosts/web/serve.mjs FOLDER [PORT]   (PORT 0: any free port)
//
// Every answer carries validators (ETag, Last-Modified), so a revisit is answered 304. A file
// with a compressed twin beside it (NAME.gz, as the build writes for the code) is sent
// compressed to a browser that takes gzip.
// Files whose names hold their content's digest (name.0123456789abcdef.ext, as the build
// names the assets) never change and may be kept a year. When the process runs out of
// file descriptors it answers 503 and goes on serving; it holds at most a bounded number
// of connections at once (fewer than its descriptor limit allows) and drops the rest.
import { createServer } from "node:http";
import { createReadStream, readFileSync, promises as fs } from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm", ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json", ".png": "image/png", ".svg": "image/svg+xml",
  ".json": "application/json", ".mp3": "audio/mpeg", ".plist": "application/xml",
};
const IMMUTABLE = /\.[0-9a-f]{16}\.[a-z0-9]+$/;

// Errors that mean the process is out of a resource for now, not that the file is wrong.
const BUSY = new Set(["EMFILE", "ENFILE", "ENOMEM", "EAGAIN"]);
class Busy extends Error {}

// Resolves a request path to a file inside root: {file, stat}, or null. Throws Busy when
// the file system cannot be asked right now (no descriptors left).
export async function resolveInside(root, urlPath) {
  let rel;
  try {
    rel = decodeURIComponent(urlPath.split("?")[0].split("#")[0]);
  } catch {
    return null;
  }
  if (rel.includes("\0") || rel.includes("\\")) return null;
  if (rel.endsWith("/")) rel += "index.html";
  const full = path.resolve(root, "." + path.posix.normalize("/" + rel));
  try {
    const real = await fs.realpath(full);
    if (real !== root && !real.startsWith(root + path.sep)) return null;
    const stat = await fs.stat(real);
    return stat.isFile() ? { file: real, stat } : null;
  } catch (e) {
    if (BUSY.has(e.code)) throw new Busy(e.code);
    return null;
  }
}

// How many connections to hold at once: well under the process's descriptor limit (each
// connection takes one, and so does each file being sent), at most 512.
export function connectionBound() {
  let soft = Infinity;
  try {
    const m = /^Max open files\s+(\d+|unlimited)/m.exec(readFileSync("/proc/self/limits", "utf8"));
    if (m && m[1] !== "unlimited") soft = Number(m[1]);
  } catch {}
  return Math.max(4, Math.min(512, Math.floor((soft - 24) / 2)));
}

const BUSY_NOW = Symbol("busy");
// The file's stat, null when there is no such file, BUSY_NOW when it cannot be asked now.
async function stat_(file) {
  try {
    const st = await fs.stat(file);
    return st.isFile() ? st : null;
  } catch (e) {
    return BUSY.has(e.code) ? BUSY_NOW : null;
  }
}

function etagOf(stat) {
  return `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
}

function notModified(req, etag, mtime) {
  const match = req.headers["if-none-match"];
  if (match !== undefined)
    return match.split(",").some((t) => t.trim() === "*" || t.trim().replace(/^W\//, "") === etag);
  const since = Date.parse(req.headers["if-modified-since"] || "");
  return !Number.isNaN(since) && Math.floor(mtime / 1000) * 1000 <= since;
}

function plain(res, status, text, extra = {}) {
  if (res.headersSent) {
    res.destroy();
    return;
  }
  res.writeHead(status, { "Content-Type": "text/plain", "Content-Length": Buffer.byteLength(text), ...extra });
  res.end(text);
}

// options.maxConnections: the bound (default connectionBound()); options.onSent: called
// with {method, path, status, bytes} once each answer is finished (the tests count bytes).
export async function startServer(folder, port = 0, options = {}) {
  const root = await fs.realpath(folder);
  const onSent = options.onSent || null;
  const server = createServer(async (req, res) => {
    let bytes = 0;
    if (onSent) {
      const write = res.write.bind(res), end = res.end.bind(res);
      const count = (chunk) => { if (chunk && typeof chunk !== "function") bytes += Buffer.byteLength(chunk); };
      res.write = (chunk, ...rest) => { count(chunk); return write(chunk, ...rest); };
      res.end = (chunk, ...rest) => { count(chunk); return end(chunk, ...rest); };
      res.on("finish", () => onSent({ method: req.method, path: (req.url || "/").split("?")[0], status: res.statusCode, bytes }));
    }
    const readable = req.method === "GET" || req.method === "HEAD";
    let found = null;
    try {
      found = readable ? await resolveInside(root, req.url || "/") : null;
    } catch (e) {
      if (!(e instanceof Busy)) throw e;
      return plain(res, 503, "busy, try again\n", { "Retry-After": "1" });
    }
    if (!found) return plain(res, readable ? 404 : 405, "not found\n");
    let { file, stat } = found;
    const headers = {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Cache-Control": IMMUTABLE.test(file) ? "public, max-age=31536000, immutable" : "no-cache",
    };
    let etag = etagOf(stat);
    if (!file.endsWith(".gz")) {
      const twin = await stat_(file + ".gz");
      if (twin === BUSY_NOW) return plain(res, 503, "busy, try again\n", { "Retry-After": "1" });
      if (twin) {
        headers.Vary = "Accept-Encoding";
        if (/\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
          file += ".gz";
          stat = twin;
          etag = etagOf(stat).replace(/"$/, '-gz"');
          headers["Content-Encoding"] = "gzip";
        }
      }
    }
    headers.ETag = etag;
    headers["Last-Modified"] = new Date(stat.mtimeMs).toUTCString();
    if (notModified(req, etag, stat.mtimeMs)) {
      res.writeHead(304, headers);
      return res.end();
    }
    headers["Content-Length"] = stat.size;
    if (req.method === "HEAD") {
      res.writeHead(200, headers);
      return res.end();
    }
    // The file is opened before anything is sent, so that a failure to open it can
    // still be answered properly.
    const stream = createReadStream(file);
    stream.once("error", (e) => {
      if (BUSY.has(e.code)) plain(res, 503, "busy, try again\n", { "Retry-After": "1" });
      else plain(res, 500, "cannot read the file\n");
    });
    stream.once("open", () => {
      res.writeHead(200, headers);
      stream.pipe(res);
    });
    res.once("close", () => stream.destroy());
  });
  server.maxConnections = options.maxConnections || connectionBound();
  // A connection that breaks (reset by its client, refused by the bound) is its own affair.
  server.on("clientError", (e, socket) => socket.destroy());
  await new Promise((ok, no) => server.once("error", no).listen(port, "127.0.0.1", ok));
  // Failures after listening (an accept without a descriptor left) do not stop the server.
  server.on("error", (e) => console.error("serve:", e.message));
  const address = `http://127.0.0.1:${server.address().port}/`;
  return {
    address,
    server,
    close: () => new Promise((ok) => { server.closeAllConnections?.(); server.close(() => ok()); }),
  };
}

if (import.meta.url === pathToFileURL(process.argv[1] || "").href) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error("usage: node hosts/web/serve.mjs FOLDER [PORT]");
    process.exit(2);
  }
  const s = await startServer(folder, Number(port || 8080));
  console.log(`Tidepool Salon at ${s.address} (Ctrl+C stops)`);
}
