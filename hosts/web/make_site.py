#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes the static site of the browser build (tools/web.sh runs it):
#   make_site.py SITE ASSETS CODE_DIR HOST_DIR
# - assets/NAME.DIGEST.EXT: every built asset file, named by the first 16 hex digits of its
#   SHA-256, so that a changed picture is a new file and an unchanged one keeps its name;
# - tidepool-files.js: the list the page fetches them by (asset name -> file, size), each
#   screen's pictures (from the native build's screen_pictures.txt) and the build's version;
# - the page, its code, the manifest and the icons;
# - sw.js: the offline copy's worker with the version and the list of every file;
# - NAME.gz beside the code and the list: the same compressed, for servers that send it so.
# The version is a digest of everything above, so one tree always builds the same bytes
# and a changed file gives a new version.
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

SKIP = {"Makefile", "cmake_install.cmake", "CMakeFiles"}


def digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


# Screens in the order the game numbers them (ScreenId), as screen_pictures.txt names them.
SCREENS = ["splash", "title", "activity_selection", "spa", "make_up", "dress_up"]


def screen_lists(assets):
    """The pictures each screen loads when it is built, in load order, by screen number."""
    lists = [[] for _ in SCREENS]
    with open(os.path.join(assets, "screen_pictures.txt")) as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split(" ")
            if len(fields) != 2 or fields[0] not in SCREENS:
                sys.exit("make_site.py: screen_pictures.txt line %d is no screen and picture: %r" % (n, line))
            lists[SCREENS.index(fields[0])].append(fields[1])
    return lists


def main():
    site, assets, code_dir, host_dir = sys.argv[1:5]
    if os.path.exists(site):
        shutil.rmtree(site)
    os.makedirs(os.path.join(site, "assets"))

    files = {}
    for name in sorted(os.listdir(assets)):
        src = os.path.join(assets, name)
        if name in SKIP or name.endswith(".cmake") or not os.path.isfile(src):
            continue
        stem, ext = os.path.splitext(name)
        target = "assets/%s.%s%s" % (stem, digest(src)[:16], ext)
        shutil.copyfile(src, os.path.join(site, target))
        files[name] = [target, os.path.getsize(src)]

    for f in ("tidepool.js", "tidepool.wasm"):
        shutil.copyfile(os.path.join(code_dir, f), os.path.join(site, f))
    for f in ("index.html", "manifest.webmanifest"):
        shutil.copyfile(os.path.join(host_dir, f), os.path.join(site, f))
    icons = [("icon.svg", "icon-%d.png", (192, 512)), ("icon-maskable.svg", "icon-maskable-%d.png", (192, 512))]
    for svg, pattern, sizes in icons:
        for px in sizes:
            subprocess.run(["rsvg-convert", "-w", str(px), "-h", str(px), os.path.join(host_dir, svg),
                            "-o", os.path.join(site, pattern % px)], check=True)

    def site_files():
        out = []
        for top, dirs, names in os.walk(site):
            dirs.sort()
            for n in sorted(names):
                out.append(os.path.relpath(os.path.join(top, n), site).replace(os.sep, "/"))
        return sorted(out)

    # The version covers every file but the two that carry it.
    h = hashlib.sha256()
    shell = sorted([f for f in site_files() if not f.startswith("assets/")] + ["tidepool-files.js"])
    for f in site_files():
        h.update(f.encode() + b"\0" + digest(os.path.join(site, f)).encode() + b"\0")
    version = h.hexdigest()[:16]

    with open(os.path.join(site, "tidepool-files.js"), "w") as out:
        out.write("// The build's asset files (written by hosts/web/make_site.py).\n")
        out.write("var TIDEPOOL_FILES = ")
        json.dump({"version": version, "files": files, "shell": shell, "screens": screen_lists(assets)},
                  out, sort_keys=True, separators=(",", ":"))
        out.write(";\n")

    # The code and the file list have compressed twins, sent to browsers that take gzip.
    for f in ("tidepool.js", "tidepool.wasm", "tidepool-files.js"):
        with open(os.path.join(site, f), "rb") as src, open(os.path.join(site, f + ".gz"), "wb") as out:
            out.write(gzip.compress(src.read(), compresslevel=9, mtime=0))

    listed = [f for f in site_files() if f != "sw.js" and not f.endswith(".gz")]
    with open(os.path.join(host_dir, "sw.js")) as f:
        text = f.read()
    text = text.replace("@VERSION@", version).replace("@FILES@", json.dumps(listed))
    with open(os.path.join(site, "sw.js"), "w") as f:
        f.write(text)
    total = sum(os.path.getsize(os.path.join(site, f)) for f in site_files())
    print("site %s: version %s, %d files, %.1f MB" % (site, version, len(site_files()), total / 1048576))


if __name__ == "__main__":
    main()
