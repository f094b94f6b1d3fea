#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs every Debian package the build, the assets, the game and the tests need.
# Runs as root (or through sudo when it is available).
set -euo pipefail
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
# build tools and test frameworks
$SUDO apt-get install -y --no-install-recommends cmake make g++ pkg-config git ca-certificates python3 libgtest-dev libgmock-dev libbenchmark-dev
# the sanitizer build and the fuzz targets: Clang with its sanitizer runtimes and libFuzzer
$SUDO apt-get install -y --no-install-recommends clang-14 libclang-rt-14-dev
# engine: drawing, pictures, property lists, audio, windows
$SUDO apt-get install -y --no-install-recommends libegl-dev libgles-dev libegl1-mesa-dev libgl1-mesa-dri libegl-mesa0 libpng-dev zlib1g-dev libpugixml-dev libsdl2-dev libsdl2-mixer-dev
# assets: pictures, fonts, sounds
$SUDO apt-get install -y --no-install-recommends librsvg2-bin fonts-quicksand fonts-sil-andika festival festvox-us-slt-hts sox libsox-fmt-mp3 lame
# android host library and its JVM test; desktop program under a virtual display (keys,
# window sizes and screenshots through xdotool and xwd; message boxes need X fonts)
$SUDO apt-get install -y --no-install-recommends openjdk-17-jdk-headless xvfb xauth xdotool x11-apps xfonts-base
# benchmark-only peers for bench/ (never linked into the game)
$SUDO apt-get install -y --no-install-recommends libsfml-dev
# web build and its browser tests: Debian's emscripten and chromium, node and npm (kept when
# already there), then the pinned test packages of package-lock.json
$SUDO apt-get install -y --no-install-recommends emscripten chromium
# the same journeys in Firefox ESR (WebDriver BiDi) and WebKit (WebKitWebDriver's MiniBrowser),
# both in a window under the virtual display above
$SUDO apt-get install -y --no-install-recommends firefox-esr webkit2gtk-driver
command -v node >/dev/null || $SUDO apt-get install -y --no-install-recommends nodejs
command -v npm >/dev/null || $SUDO apt-get install -y --no-install-recommends npm
(cd "$(dirname "$0")/.." && npm ci --no-audit --no-fund)
