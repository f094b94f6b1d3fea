#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The game for web browsers.
#   tools/web.sh              builds it into build-web/site (a static folder: any web server
#                             can serve it; every path in it is relative)
#   tools/web.sh serve [PORT] serves build-web/site on http://127.0.0.1:PORT/ (default 8080)
# The pictures and sounds, and the list of each screen's pictures, are the native build's
# (build/assets, built first when missing;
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
# The page fetches each screen's pictures by the lists the native build records
# (screen_pictures.txt, beside the pictures).
if [ ! -f "$assets/Potrait.png" ] || [ ! -f "$assets/screen_pictures.txt" ]; then
  if [ -n "${TIDEPOOL_ASSETS_DIR:-}" ]; then echo "web.sh: $assets holds no game assets and their lists" >&2; exit 2; fi
  echo "== native assets ($assets)"
  cmake -S "$root" -B "$root/build" -DTIDEPOOL_BUILD_ASSETS=ON >/dev/null
  cmake --build "$root/build" --target screen_pictures -j"$jobs"
fi

echo "== web build ($out)"
emcmake cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out" --target tidepool -j"$jobs"

echo "== page ($site)"
# Assets named by their content, the page, its code, its icons and the offline worker.
python3 "$root/hosts/web/make_site.py" "$site" "$assets" "$out/hosts/web" "$root/hosts/web"
echo "built $site: $(du -sh "$site" | cut -f1); serve it with: tools/web.sh serve"
