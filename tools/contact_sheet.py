#!/usr/bin/env python3
"""Takes the game's start screenshot of every Nth stage and tiles them into one picture.

Each stage is started the way a player reaches it: a fresh progress folder whose saved level
is the stage's, the game scene headless, a few seconds of the camera's opening zoom, then the
frame is written as PNG. The pictures are labelled and tiled with ImageMagick's `convert`.
Run from the repo root after a build:
  python3 tools/contact_sheet.py [--binary build/release/bloblands] [--every 10]
                                 [--out docs/images/stage_starts.png]
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

COLUMNS = 5
THUMB = "216x384"


def screenshot(binary, level, path, workdir):
    data = os.path.join(workdir, f"progress-{level}")
    os.makedirs(data, exist_ok=True)
    # The saved level counts from 0: level 10 is stored as 9.
    with open(os.path.join(data, "prefs.json"), "w") as f:
        json.dump({"keys": {"Level": {"int": level - 1}}, "version": 1}, f)
    subprocess.run([binary, "--headless", "--data-dir", data, "--start", "Gameplay", "--seed", "1",
                    "--frames", "150", "--screenshot", path],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--binary", default="build/release/bloblands")
    ap.add_argument("--every", type=int, default=10)
    ap.add_argument("--last", type=int, default=200)
    ap.add_argument("--out", default="docs/images/stage_starts.png")
    args = ap.parse_args()
    levels = list(range(args.every, args.last + 1, args.every))
    with tempfile.TemporaryDirectory() as work:
        thumbs = []
        for level in levels:
            shot = os.path.join(work, f"stage-{level}.png")
            screenshot(args.binary, level, shot, work)
            thumb = os.path.join(work, f"thumb-{level}.png")
            subprocess.run(["convert", shot, "-resize", THUMB, "-gravity", "south", "-background", "#1B1F3B",
                            "-fill", "white", "-pointsize", "18", "-splice", "0x26", "-annotate", "+0+3",
                            f"stage {level}", thumb], check=True)
            thumbs.append(thumb)
            print(f"stage {level}", file=sys.stderr)
        rows = []
        for r in range(0, len(thumbs), COLUMNS):
            row = os.path.join(work, f"row-{r}.png")
            subprocess.run(["convert", *thumbs[r:r + COLUMNS], "-bordercolor", "#1B1F3B", "-border", "4",
                            "+append", row], check=True)
            rows.append(row)
        subprocess.run(["convert", *rows, "-append", args.out], check=True)
    print(args.out)


if __name__ == "__main__":
    main()
