#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages Tidepool Salon needs, in two sets:
#   tools/install-deps.sh        building and playing: the compiler, CMake, the engine's
#                                libraries and the tools that make the pictures and sounds
#   tools/install-deps.sh --dev  the same, then what the tests, the sanitizer build, the
#                                browser build, the package check and the benchmarks need,
#                                and the pinned browser-test packages of package-lock.json
# Runs as root (or through sudo when it is available).
set -euo pipefail
dev=0
case "${1:-}" in
  "") ;;
  --dev) dev=1 ;;
  -h|--help) sed -n '3,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "usage: tools/install-deps.sh [--dev]" >&2; exit 2 ;;
esac
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
install() { $SUDO apt-get install -y --no-install-recommends "$@"; }
$SUDO apt-get update

# --- building and playing
# build tools
install cmake make g++ pkg-config python3
# engine: drawing (EGL and GL ES 2.0 on Mesa, which also draws without a display), pictures,
# property lists, sound and windows
install libegl-dev libgles-dev libegl1-mesa-dev libgl1-mesa-dri libegl-mesa0 libpng-dev zlib1g-dev \
        libpugixml-dev libsdl2-dev libsdl2-mixer-dev
# assets: pictures (SVG to PNG, the lettering's font), the heroine's voice, sounds and MP3s
install librsvg2-bin fonts-quicksand festival festvox-us-slt-hts sox libsox-fmt-mp3 lame
[ $dev = 1 ] || exit 0

# --- the developers' tools
# test and benchmark frameworks; git and certificates for the repository and npm
install libgtest-dev libgmock-dev libbenchmark-dev git ca-certificates
# the sanitizer build and the fuzz targets: Clang with its sanitizer runtimes and libFuzzer
install clang-14 libclang-rt-14-dev
# the phone library's JVM test; the desktop program under a virtual display (keys, window
# sizes, properties and screenshots through xdotool, xprop, xwininfo and xwd; message boxes
# need X fonts); the font of the assets' contact sheet
install openjdk-17-jdk-headless xvfb xauth xdotool x11-apps x11-utils xfonts-base fonts-sil-andika
# the install and package checks: desktop entry and metainfo validators, CPack's Debian
# tools (dpkg-shlibdeps, file) and lintian
install desktop-file-utils appstream dpkg-dev file lintian
# benchmark-only peers for bench/ (never linked into the game)
install libsfml-dev
# web build and its browser tests: Debian's emscripten and chromium, node and npm (kept when
# already there), then the pinned test packages of package-lock.json
install emscripten chromium
# the same journeys in Firefox ESR (WebDriver BiDi) and WebKit (WebKitWebDriver's MiniBrowser),
# both in a window under the virtual display above
install firefox-esr webkit2gtk-driver
command -v node >/dev/null || install nodejs
command -v npm >/dev/null || install npm
(cd "$(dirname "$0")/.." && npm ci --no-audit --no-fund)
