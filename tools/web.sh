#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The game for web browsers.
#   tools/web.sh              builds it into build-web/site (a static folder: any web server
#                             can serve it; every path in it is relative)
#   tools/web.sh serve [PORT] serves build-web/site on http://127.0.0.1:PORT/ (default 8080)
# The pictures and sounds are the native build's (build/assets, built first when missing;
# TIDEPOOL_ASSETS_DIR points elsewhere). Needs Debian's emscripten (tools/install-deps.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-web
site=$out/site
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
export NODE_PATH=/usr/share/nodejs  # Debian's emcc finds its JavaScript modules there

case "${1:-build}" in
  serve)
    [ -f "$site/index.html" ] || { echo "web.sh: nothing built yet; run tools/web.sh first" >&2; exit 2; }
    exec node "$root/hosts/web/serve.mjs" "$site" "${2:-8080}" ;;
  build) ;;
  *) echo "usage: tools/web.sh [build | serve [PORT]]" >&2; exit 2 ;;
esac

assets=${TIDEPOOL_ASSETS_DIR:-$root/build/assets}
if [ ! -f "$assets/Potrait.png" ]; then
  if [ -n "${TIDEPOOL_ASSETS_DIR:-}" ]; then echo "web.sh: $assets holds no game assets" >&2; exit 2; fi
  echo "== native assets ($assets)"
  cmake -S "$root" -B "$root/build" -DTIDEPOOL_BUILD_ASSETS=ON >/dev/null
  cmake --build "$root/build" --target assets -j"$jobs"
fi

echo "== web build ($out)"
emcmake cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out" --target tidepool -j"$jobs"

echo "== page ($site)"
rm -rf "$site" "$out/pack"
mkdir -p "$site" "$out/pack/assets"
# The asset pack: every built asset file, none of the build system's own.
find "$assets" -maxdepth 1 -type f ! -name Makefile ! -name '*.cmake' -exec cp -l {} "$out/pack/assets/" \; 2>/dev/null ||
  find "$assets" -maxdepth 1 -type f ! -name Makefile ! -name '*.cmake' -exec cp {} "$out/pack/assets/" \;
if ! python3 /usr/share/emscripten/tools/file_packager.py "$site/tidepool.data" \
     --preload "$out/pack/assets@/assets" --js-output="$site/tidepool-data.js" --no-node \
     >"$out/pack.log" 2>&1; then
  cat "$out/pack.log" >&2
  exit 1
fi
cp "$out/hosts/web/tidepool.js" "$out/hosts/web/tidepool.wasm" "$root/hosts/web/index.html" \
   "$root/hosts/web/manifest.webmanifest" "$site/"
for px in 192 512; do rsvg-convert -w $px -h $px "$root/hosts/web/icon.svg" -o "$site/icon-$px.png"; done
# The offline copy: this build's version (a digest of its files) and its file list.
python3 - "$site" "$root/hosts/web/sw.js" <<'PY'
import hashlib, json, os, sys
site, template = sys.argv[1], sys.argv[2]
files = sorted(f for f in os.listdir(site) if os.path.isfile(os.path.join(site, f)))
digest = hashlib.sha256()
for f in files:
    digest.update(f.encode() + b"\0")
    with open(os.path.join(site, f), "rb") as fh:
        digest.update(fh.read())
text = open(template).read()
text = text.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(["./"] + files))
with open(os.path.join(site, "sw.js"), "w") as fh:
    fh.write(text)
PY
echo "built $site: $(du -sh "$site" | cut -f1); serve it with: tools/web.sh serve"
