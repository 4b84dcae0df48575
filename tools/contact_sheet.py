#!/usr/bin/env python3
"""Takes the game's start screenshot of stages and tiles them into one picture.

By default the sheet holds every shape of every set: one row per set of twenty stages, one
picture for the first stage of each of the set's shapes, then the set's big map where it has
one (tools/gen_stages.py plans them). `--every N` takes every Nth stage instead.
Each stage is started the way a player reaches it: a fresh progress folder whose saved level
is the stage's, the game scene, a few seconds of the camera's opening zoom, then the frame is
written as PNG. Headless by default; with --display :N the game draws in its real window on
that X display (a private Xvfb, say), at its phone-like 540 x 960. The pictures are shrunk and
tiled here (standard library only). With --colour-blind the player has switched on the
colour-blind team look.
Run from the repo root after a build:
  python3 tools/contact_sheet.py [--binary build/release/bloblands] [--every N] [--display :N]
                                 [--out docs/images/stage_shapes.png] [--colour-blind]
"""

import argparse
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib

COLUMNS = 5
SHRINK = 3  # each thumbnail pixel is the mean of a 3 x 3 block (4 x 4 on the sheet of shapes)
GAP = 6
BACKGROUND = (27, 31, 59)


def read_png(path):
    """(width, height, rows of RGB triples) of an 8-bit RGBA or RGB PNG without interlacing,
    as the game writes them."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    at, idat, head = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = head
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA PNGs without interlacing")
    bpp = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, [[(r[x * bpp], r[x * bpp + 1], r[x * bpp + 2]) for x in range(width)] for r in rows]


def shrink(image, factor=SHRINK):
    width, height, rows = image
    w, h = width // factor, height // factor
    out = []
    n = factor * factor
    for y in range(h):
        block = rows[y * factor:(y + 1) * factor]
        line = []
        for x in range(w):
            px = [row[x * factor + k] for row in block for k in range(factor)]
            line.append(tuple(sum(p[c] for p in px) // n for c in range(3)))
        out.append(line)
    return w, h, out


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def tile(thumbs, columns=COLUMNS):
    """The thumbnails in rows of `columns`; a None leaves its cell empty."""
    shown = [t for t in thumbs if t is not None]
    w, h = shown[0][0], shown[0][1]
    cols = min(columns, len(thumbs))
    lines = (len(thumbs) + cols - 1) // cols
    width, height = cols * (w + GAP) + GAP, lines * (h + GAP) + GAP
    rows = [[BACKGROUND] * width for _ in range(height)]
    for k, thumb in enumerate(thumbs):
        if thumb is None:
            continue
        x0 = GAP + (k % cols) * (w + GAP)
        y0 = GAP + (k // cols) * (h + GAP)
        for y, line in enumerate(thumb[2]):
            rows[y0 + y][x0:x0 + w] = line
    return width, height, rows


def shape_sheet(last):
    """Levels by row, one row per set: the first stage of each shape, then the big map or None."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from gen_stages import BIG_STATES, SET_SIZE, stage_plan
    rows = []
    for first in range(0, last, SET_SIZE):
        stages = range(first, min(first + SET_SIZE, last))
        row, shapes = [], []
        for i in stages:
            states, _, shape, _ = stage_plan(i)
            if states != BIG_STATES and shape not in shapes:
                shapes.append(shape)
                row.append(i + 1)
        big = [i + 1 for i in stages if stage_plan(i)[0] == BIG_STATES]
        rows.append(row + (big[:1] or [None]))
    return rows


def screenshot(binary, level, path, workdir, colour_blind, frames=150, display=None):
    """The game scene of `level` from a fresh progress folder under `workdir`, the player's side
    played by the built-in bot, written to `path` after `frames` frames (60 a second); in the
    real window on X display `display` when given, else headless."""
    data = os.path.join(workdir, os.path.basename(path) + ".progress")
    os.makedirs(data, exist_ok=True)
    # The saved level counts from 0: level 10 is stored as 9.
    keys = {"Level": {"int": level - 1}}
    if colour_blind:
        keys["ColorBlind"] = {"int": 1}
    with open(os.path.join(data, "prefs.json"), "w") as f:
        json.dump({"keys": keys, "version": 1}, f)
    env = dict(os.environ)
    if display:
        env["DISPLAY"] = display
    subprocess.run([binary] + ([] if display else ["--headless"]) +
                   ["--data-dir", data, "--start", "Gameplay", "--seed", "1",
                    "--frames", str(frames), "--screenshot", path],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--binary", default="build/release/bloblands")
    ap.add_argument("--every", type=int, default=0, help="every Nth stage instead of every shape")
    ap.add_argument("--last", type=int, default=200)
    ap.add_argument("--out", default=None, help="default docs/images/stage_shapes.png "
                    "(docs/images/stage_starts.png with --every)")
    ap.add_argument("--display", default=None, help="X display to draw in the real window on")
    ap.add_argument("--colour-blind", action="store_true", help="with the colour-blind team look")
    args = ap.parse_args()
    if args.every:
        cells = list(range(args.every, args.last + 1, args.every))
        columns, factor = COLUMNS, SHRINK
        out = args.out or "docs/images/stage_starts.png"
    else:
        sheet = shape_sheet(args.last)
        columns, factor = max(len(r) for r in sheet), SHRINK + 1
        cells = [c for r in sheet for c in r + [None] * (columns - len(r))]
        out = args.out or "docs/images/stage_shapes.png"
    with tempfile.TemporaryDirectory() as work:
        thumbs = []
        for level in cells:
            if level is None:
                thumbs.append(None)
                continue
            shot = os.path.join(work, f"stage-{level}.png")
            screenshot(args.binary, level, shot, work, args.colour_blind, display=args.display)
            thumbs.append(shrink(read_png(shot), factor))
            print(f"stage {level}", file=sys.stderr)
    write_png(out, *tile(thumbs, columns))
    print(out)


if __name__ == "__main__":
    main()
