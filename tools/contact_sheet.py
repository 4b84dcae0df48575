#!/usr/bin/env python3
"""Takes the game's start screenshot of every Nth stage and tiles them into one picture.

Each stage is started the way a player reaches it: a fresh progress folder whose saved level
is the stage's, the game scene headless, a few seconds of the camera's opening zoom, then the
frame is written as PNG. The pictures are shrunk and tiled here (standard library only).
With --colour-blind the player has switched on the colour-blind team look.
Run from the repo root after a build:
  python3 tools/contact_sheet.py [--binary build/release/bloblands] [--every 10]
                                 [--out docs/images/stage_starts.png] [--colour-blind]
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
SHRINK = 3  # each thumbnail pixel is the mean of a 3 x 3 block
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


def shrink(image):
    width, height, rows = image
    w, h = width // SHRINK, height // SHRINK
    out = []
    n = SHRINK * SHRINK
    for y in range(h):
        block = rows[y * SHRINK:(y + 1) * SHRINK]
        line = []
        for x in range(w):
            px = [row[x * SHRINK + k] for row in block for k in range(SHRINK)]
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


def tile(thumbs):
    w, h = thumbs[0][0], thumbs[0][1]
    cols = min(COLUMNS, len(thumbs))
    lines = (len(thumbs) + cols - 1) // cols
    width, height = cols * (w + GAP) + GAP, lines * (h + GAP) + GAP
    rows = [[BACKGROUND] * width for _ in range(height)]
    for k, (_, _, image) in enumerate(thumbs):
        x0 = GAP + (k % cols) * (w + GAP)
        y0 = GAP + (k // cols) * (h + GAP)
        for y, line in enumerate(image):
            rows[y0 + y][x0:x0 + w] = line
    return width, height, rows


def screenshot(binary, level, path, workdir, colour_blind, frames=150):
    """The game scene of `level` from a fresh progress folder under `workdir`, the player's side
    played by the built-in bot, written to `path` after `frames` frames (60 a second)."""
    data = os.path.join(workdir, os.path.basename(path) + ".progress")
    os.makedirs(data, exist_ok=True)
    # The saved level counts from 0: level 10 is stored as 9.
    keys = {"Level": {"int": level - 1}}
    if colour_blind:
        keys["ColorBlind"] = {"int": 1}
    with open(os.path.join(data, "prefs.json"), "w") as f:
        json.dump({"keys": keys, "version": 1}, f)
    subprocess.run([binary, "--headless", "--data-dir", data, "--start", "Gameplay", "--seed", "1",
                    "--frames", str(frames), "--screenshot", path],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--binary", default="build/release/bloblands")
    ap.add_argument("--every", type=int, default=10)
    ap.add_argument("--last", type=int, default=200)
    ap.add_argument("--out", default="docs/images/stage_starts.png")
    ap.add_argument("--colour-blind", action="store_true", help="with the colour-blind team look")
    args = ap.parse_args()
    levels = list(range(args.every, args.last + 1, args.every))
    with tempfile.TemporaryDirectory() as work:
        thumbs = []
        for level in levels:
            shot = os.path.join(work, f"stage-{level}.png")
            screenshot(args.binary, level, shot, work, args.colour_blind)
            thumbs.append(shrink(read_png(shot)))
            print(f"stage {level}", file=sys.stderr)
    write_png(args.out, *tile(thumbs))
    print(args.out)


if __name__ == "__main__":
    main()
