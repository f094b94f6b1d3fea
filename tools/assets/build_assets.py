#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Builds the game's asset folder from the sources under assets/.

Every directory assets/<group>/ is one group.  A group may hold:
  * hand-written *.svg files        -> rendered to <stem>.png
  * ready *.png, *.plist, *.mp3     -> copied as they are
  * generate.py                     -> run as `python3 generate.py STAGING_DIR`
                                       (working directory: the group folder,
                                       PYTHONPATH: tools/assets); it writes
                                       *.svg (rendered) and ready *.png,
                                       *.plist, *.mp3 files (copied) into
                                       STAGING_DIR.
All outputs land flat in the output folder under their own names; two groups
producing the same name is an error.

The build is incremental.  A group whose source files (and the shared helper
modules in tools/assets/) are unchanged and whose outputs all exist is
skipped without running anything.  Inside a group that changed, an output is
only rendered or copied again when its source bytes changed.  The state lives
in OUT/.stamps/.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import struct
import time
import zlib

DRIVER_VERSION = "3"
RENDERED = (".svg",)
COPIED = (".png", ".plist", ".mp3")
# Helper modules in tools/assets/ that generators may import; a change in one
# of them re-runs every group.  Tools that only read the built folder are left out.
NOT_SHARED = {"build_assets.py", "contact_sheet.py", "compose_heroine.py"}
HERE = os.path.dirname(os.path.abspath(__file__))


def sha(data):
    return hashlib.sha256(data).hexdigest()


def tree_hash(root):
    h = hashlib.sha256()
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if d != "__pycache__" and not d.startswith("."))
        for name in sorted(filenames):
            if name.endswith((".pyc", "~")) or name.startswith("."):
                continue
            path = os.path.join(dirpath, name)
            h.update(os.path.relpath(path, root).encode() + b"\0")
            with open(path, "rb") as f:
                h.update(sha(f.read()).encode())
    return h.hexdigest()


def shared_hash():
    h = hashlib.sha256(DRIVER_VERSION.encode())
    for name in sorted(os.listdir(HERE)):
        if name.endswith(".py") and name not in NOT_SHARED:
            with open(os.path.join(HERE, name), "rb") as f:
                h.update(name.encode() + b"\0" + sha(f.read()).encode())
    return h.hexdigest()


def list_items(folder):
    """(output name, source path, kind) for the asset files directly in folder."""
    items = []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            continue
        stem, ext = os.path.splitext(name)
        if ext in RENDERED:
            items.append((stem + ".png", path, "render"))
        elif ext in COPIED:
            items.append((name, path, "copy"))
    return items


def write_atomic_copy(src, dst):
    tmp = dst + ".part"
    shutil.copyfile(src, tmp)
    os.replace(tmp, dst)


def _chunk(ctype, body):
    return struct.pack(">I", len(body)) + ctype + body + struct.pack(">I", zlib.crc32(ctype + body))


def ensure_rgba(path):
    """rsvg-convert writes plain RGB for pictures without transparent pixels;
    the game's pictures are all RGBA, so such a file gets an opaque alpha channel."""
    with open(path, "rb") as f:
        data = f.read()
    w, h, depth, ctype = struct.unpack(">IIBB", data[16:26])
    if ctype != 2 or depth != 8:
        return
    pos, idat, other = 8, [], []
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IDAT":
            idat.append(body)
        elif kind not in (b"IHDR", b"IEND"):
            other.append((kind, body))
        pos += 12 + length
    raw = zlib.decompress(b"".join(idat))
    stride = w * 3
    prev = bytearray(stride)
    rows = []
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if f == 1:
            for i in range(3, stride):
                line[i] = (line[i] + line[i - 3]) & 255
        elif f == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, prev))
        elif f == 3:
            for i in range(stride):
                line[i] = (line[i] + (((line[i - 3] if i >= 3 else 0) + prev[i]) >> 1)) & 255
        elif f == 4:
            for i in range(stride):
                a = line[i - 3] if i >= 3 else 0
                b = prev[i]
                c = prev[i - 3] if i >= 3 else 0
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else (b if pb <= pc else c))) & 255
        rgba = bytearray(w * 4)
        rgba[0::4], rgba[1::4], rgba[2::4] = line[0::3], line[1::3], line[2::3]
        rgba[3::4] = b"\xff" * w
        rows.append(b"\x00" + bytes(rgba))
        prev = line
    ihdr = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    out = b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", ihdr)
    out += b"".join(_chunk(k, b) for k, b in other if k != b"PLTE")
    out += _chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + _chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(out)


def render(src, dst):
    tmp = dst + ".part.png"
    proc = subprocess.run(["rsvg-convert", "--format=png", "-o", tmp, src],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if proc.returncode != 0 or not os.path.exists(tmp):
        if os.path.exists(tmp):
            os.remove(tmp)
        raise RuntimeError(f"rsvg-convert failed for {src}: {proc.stderr.strip()}")
    ensure_rgba(tmp)
    os.replace(tmp, dst)


def load_state(path):
    try:
        with open(path) as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def save_state(path, state):
    tmp = path + ".part"
    with open(tmp, "w") as f:
        json.dump(state, f, indent=1, sort_keys=True)
    os.replace(tmp, path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--src", required=True, help="the assets/ source folder")
    ap.add_argument("--out", required=True, help="output folder (flat)")
    ap.add_argument("--jobs", type=int, default=2, help="parallel render jobs")
    ap.add_argument("--force", action="store_true", help="rebuild everything")
    ap.add_argument("--group", action="append", help="build only these groups")
    ap.add_argument("-q", "--quiet", action="store_true")
    args = ap.parse_args()

    t0 = time.time()
    src = os.path.abspath(args.src)
    out = os.path.abspath(args.out)
    stamps = os.path.join(out, ".stamps")
    os.makedirs(stamps, exist_ok=True)
    common = shared_hash()

    groups = sorted(d for d in os.listdir(src)
                    if os.path.isdir(os.path.join(src, d)) and not d.startswith((".", "_")))
    if args.group:
        unknown = set(args.group) - set(groups)
        if unknown:
            sys.exit(f"build_assets: unknown group(s): {', '.join(sorted(unknown))}")
        groups = [g for g in groups if g in args.group]

    def log(msg):
        if not args.quiet:
            print(msg, flush=True)

    owner = {}          # output name -> group, over all groups (collision check)
    jobs = []           # (group, name, src path, kind, source hash)
    pending = {}        # group -> (state file, new state, old outputs, work dir)
    failed = False
    env = dict(os.environ)
    env["PYTHONPATH"] = HERE + (os.pathsep + env["PYTHONPATH"] if env.get("PYTHONPATH") else "")
    work_root = os.path.join(stamps, "work")

    for group in groups:
        gdir = os.path.join(src, group)
        state_file = os.path.join(stamps, f"group-{group}.json")
        state = {} if args.force else load_state(state_file)
        ghash = sha((tree_hash(gdir) + common).encode())
        old_outputs = state.get("outputs", {})
        if (state.get("hash") == ghash and old_outputs
                and all(os.path.exists(os.path.join(out, n)) for n in old_outputs)):
            for n in old_outputs:
                owner.setdefault(n, group)
            log(f"[assets] {group}: up to date ({len(old_outputs)} files)")
            continue

        work = os.path.join(work_root, group)
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        items = list_items(gdir)
        gen = os.path.join(gdir, "generate.py")
        if os.path.exists(gen):
            log(f"[assets] {group}: running generate.py")
            proc = subprocess.run([sys.executable, gen, work], cwd=gdir, env=env)
            if proc.returncode != 0:
                print(f"build_assets: {group}/generate.py failed with status {proc.returncode}",
                      file=sys.stderr)
                failed = True
                continue
            items += list_items(work)

        outputs = {}
        for name, path, kind in items:
            if name in owner and owner[name] != group:
                print(f"build_assets: {name} is produced by both {owner[name]} and {group}",
                      file=sys.stderr)
                failed = True
                continue
            if name in outputs:
                print(f"build_assets: {group} produces {name} twice", file=sys.stderr)
                failed = True
                continue
            owner[name] = group
            with open(path, "rb") as f:
                h = sha(f.read() + kind.encode() + DRIVER_VERSION.encode())
            outputs[name] = h
            if old_outputs.get(name) != h or not os.path.exists(os.path.join(out, name)):
                jobs.append((group, name, path, kind, h))
        pending[group] = (state_file, {"hash": ghash, "outputs": outputs}, old_outputs, work)

    done_failed = set()

    def run_job(job):
        group, name, path, kind, _ = job
        dst = os.path.join(out, name)
        if kind == "render":
            render(path, dst)
        else:
            write_atomic_copy(path, dst)
        return job

    if jobs:
        log(f"[assets] rendering/copying {len(jobs)} files with {args.jobs} jobs")
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = {pool.submit(run_job, j): j for j in jobs}
        for fut in concurrent.futures.as_completed(futures):
            group, name = futures[fut][0], futures[fut][1]
            try:
                fut.result()
            except Exception as e:  # report every failure, keep the others
                print(f"build_assets: {group}: {e}", file=sys.stderr)
                done_failed.add((group, name))
                failed = True

    for group, (state_file, new_state, old_outputs, work) in pending.items():
        bad = {n for g, n in done_failed if g == group}
        if bad:
            # Forget the failed outputs and the group hash so the next run retries.
            new_state["hash"] = ""
            for n in bad:
                new_state["outputs"].pop(n, None)
        for n in old_outputs:
            if n not in new_state["outputs"] and owner.get(n) in (None, group):
                stale = os.path.join(out, n)
                if os.path.exists(stale):
                    os.remove(stale)
                    log(f"[assets] {group}: removed stale {n}")
        save_state(state_file, new_state)
        shutil.rmtree(work, ignore_errors=True)
        log(f"[assets] {group}: {len(new_state['outputs'])} files")

    if not args.group:
        # A group whose folder is gone takes its outputs with it.
        for state_name in sorted(os.listdir(stamps)):
            if not (state_name.startswith("group-") and state_name.endswith(".json")):
                continue
            group = state_name[len("group-"):-len(".json")]
            if group in groups:
                continue
            for n in load_state(os.path.join(stamps, state_name)).get("outputs", {}):
                stale = os.path.join(out, n)
                if n not in owner and os.path.exists(stale):
                    os.remove(stale)
            os.remove(os.path.join(stamps, state_name))
            log(f"[assets] {group}: removed (its source folder is gone)")

    log(f"[assets] {len(owner)} files in {out} ({time.time() - t0:.1f} s)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
