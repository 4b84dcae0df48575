#!/usr/bin/env python3
"""Writes data/balance.json: the difficulty rows, one per level, one per stage.

Level l plays stage l with row l, so the table has a row for every stage (tools/gen_stages.py)
and the ramp runs over all of them: the first three levels are forgiving (slow, timid enemies
that never finish the player off), from level 4 the enemies will beat a player who does
nothing, and from there every knob turns a little each level up to level 200. The last row is
what every level past the table plays. The figures were tuned with `bloblands --simulate`
(docs/balance.md). Run from the repo root:
  python3 tools/gen_balance.py [--out data/balance.json]
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_stages import STAGE_COUNT, stage_plan  # noqa: E402

LEVELS = STAGE_COUNT

# The first levels, by hand: (reaction, agression, to-player agression, start units, can kill).
OPENING = [
    (4.5, 0.25, 0.10, 0, False),
    (4.0, 0.30, 0.15, 0, False),
    (3.6, 0.35, 0.20, 1, False),
]

# The ramp from level 4 to level 200: value at level 4, value at level 200, curve power.
RAMP = {
    "EnemyReaction": (3.0, 1.2, 0.8),
    "EnemyAgression": (0.40, 0.90, 0.9),
    "EnemyToPlayerAgression": (0.55, 0.95, 0.9),
    "EnemyStartUnits": (3, 24, 1.0),
}


def ramp(name, level):
    lo, hi, power = RAMP[name]
    t = min(1.0, max(0.0, (level - 4) / (LEVELS - 4))) ** power
    return lo + (hi - lo) * t


def row(i):
    level = i + 1
    _, enemies, _, _ = stage_plan(min(i, STAGE_COUNT - 1))
    if i < len(OPENING):
        reaction, agression, to_player, start, kill = OPENING[i]
    else:
        reaction = ramp("EnemyReaction", level)
        agression = ramp("EnemyAgression", level)
        to_player = ramp("EnemyToPlayerAgression", level)
        start = ramp("EnemyStartUnits", level)
        kill = True
    return {
        "EnemyAgression": round(agression, 3),
        "EnemyToPlayerAgression": round(to_player, 3),
        "EnemyReaction": round(reaction, 3),
        "EnemyStartUnits": int(round(start)),
        "EnemyGrowLevel": min(5, i // 40),
        "EnemyCount": enemies,
        "CanKillPlayer": kill,
    }


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default="data/balance.json")
    args = ap.parse_args()
    rows = [row(i) for i in range(LEVELS)]
    with open(args.out, "w") as f:
        f.write('{\n  "Levels": [\n')
        f.write(",\n".join("    " + json.dumps(r) for r in rows))
        f.write("\n  ]\n}\n")


if __name__ == "__main__":
    main()
