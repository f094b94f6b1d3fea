// SPDX-License-Identifier: MIT
// A static server for the built page, for a local try and for the browser tests. It
// listens on 127.0.0.1 only and serves files inside its folder only: paths that lead out
// of it (.., symbolic links, encoded tricks) are refused.
//   node hosts/web/serve.mjs FOLDER [PORT]   (PORT 0: any free port)
import { createServer } from "node:http";
import { createReadStream, promises as fs } from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm", ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json", ".png": "image/png", ".svg": "image/svg+xml",
  ".json": "application/json",
};

// Resolves a request path to a file inside root, or null.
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
  let real;
  try {
    real = await fs.realpath(full);
  } catch {
    return null;
  }
  if (real !== root && !real.startsWith(root + path.sep)) return null;
  const st = await fs.stat(real);
  return st.isFile() ? real : null;
}

export async function startServer(folder, port = 0) {
  const root = await fs.realpath(folder);
  const server = createServer(async (req, res) => {
    const file = req.method === "GET" || req.method === "HEAD" ? await resolveInside(root, req.url || "/") : null;
    if (!file) {
      res.writeHead(req.method === "GET" || req.method === "HEAD" ? 404 : 405, { "Content-Type": "text/plain" });
      res.end("not found\n");
      return;
    }
    res.writeHead(200, {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-cache",
    });
    if (req.method === "HEAD") return res.end();
    createReadStream(file).pipe(res);
  });
  await new Promise((ok, no) => server.once("error", no).listen(port, "127.0.0.1", ok));
  const address = `http://127.0.0.1:${server.address().port}/`;
  return {
    address,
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
