#!/usr/bin/env python3
"""Retakes the battle pictures of the README from the game itself.

Each picture is a headless run of the game scene from a fresh progress folder, the player's side
played by the built-in bot (as `--frames` without a script does), written as PNG after the
given number of frames (60 a second). The seed is fixed, so the same build and content give the
same pictures. Run from the repo root after a build:
  python3 tools/battle_shots.py [--binary build/release/bloblands] [--out docs/images]
"""

import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from contact_sheet import screenshot  # noqa: E402

# name, level, frames, colour-blind look
SHOTS = [
    ("battle_start", 1, 150, False),
    ("battle_mid", 1, 1500, False),
    ("battle_end", 1, 3060, False),
    # A stage with five enemies: every team shape and every palette colour at once.
    ("team_patterns", 175, 1500, False),
    ("team_colourblind", 175, 1500, True),
]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--binary", default="build/release/bloblands")
    ap.add_argument("--out", default="docs/images")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as work:
        for name, level, frames, colour_blind in SHOTS:
            path = os.path.join(args.out, name + ".png")
            screenshot(args.binary, level, path, work, colour_blind, frames)
            print(path)


if __name__ == "__main__":
    main()
