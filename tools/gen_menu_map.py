#!/usr/bin/env python3
"""Generates the menu's background maps in data/menu/ from a shipped stage (standard library).

The menu shows an island behind its buttons, as the map toggle sets it: map_plain.json has
every state in the neutral grey, map_colored.json paints the states in the outfits' fraction
colours. Both carry the stage's own backdrop (sea, shores, wave marks) beneath the states.

Run from the repo root:  python3 tools/gen_menu_map.py [--stage data/stages/stage_005.json]
(The shipped maps were made from the fifth stage of the first, 15-stage map set; re-running
with a stage of today's set draws that stage's island instead.)
"""

import argparse
import json
import os

PLAIN = "#C9CDD6"
# Lightened fraction colours of the first outfits, in turn around the island.
COLOURS = ["#7CC4EE", "#E98A4D", "#49B894", "#F3EA74", "#D79AC0", "#F2B54A"]
OUTLINE = {"width": 0.03, "color": "#FFFFFFB3"}


def region_shapes(stage, coloured):
    shapes = []
    for i, state in enumerate(stage["States"]):
        x, y = state["position"]
        points = [[round(x + px, 3), round(y + py, 3)] for px, py in state["polygon"]]
        fill = COLOURS[i % len(COLOURS)] if coloured else PLAIN
        shapes.append({"polygon": points, "fill": fill, "outline": OUTLINE, "tint": False})
    return shapes


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--stage", default="data/stages/stage_005.json")
    parser.add_argument("--out", default="data/menu")
    args = parser.parse_args()
    with open(args.stage) as f:
        stage = json.load(f)
    backdrop = stage.get("Backdrop", {}).get("shapes", [])
    os.makedirs(args.out, exist_ok=True)
    for name, coloured in (("map_plain.json", False), ("map_colored.json", True)):
        sprite = {"$schema": "../schemas/sprite.schema.json",
                  "shapes": backdrop + region_shapes(stage, coloured)}
        with open(os.path.join(args.out, name), "w") as f:
            json.dump(sprite, f, separators=(",", ":"))
            f.write("\n")


if __name__ == "__main__":
    main()
