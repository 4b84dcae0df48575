#!/usr/bin/env python3
"""Writes data/balance.json: the difficulty rows, one per level, ramping gently.

Level 1 is forgiving (slow, timid enemies that never finish the player off); level 30 is hard
but fair; the rows after it hold level 30's difficulty with a little more pressure, and the last
row is what every level beyond the table plays. Run from the repo root:
  python3 tools/gen_balance.py [--out data/balance.json]
"""

import argparse
import json

LEVELS = 36
HARD = 29  # index of level 30

# Enemy fractions of stages 1 … 15 (tools/gen_stages.py); later levels repeat random stages.
ENEMIES = [1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4]


def ramp(i, lo, hi, power=1.0):
    t = min(1.0, i / HARD) ** power
    return lo + (hi - lo) * t


def row(i):
    extra = max(0, i - HARD) / (LEVELS - 1 - HARD)  # 0 … 1 past level 30
    return {
        "EnemyAgression": round(ramp(i, 0.15, 0.7, 0.9) + 0.05 * extra, 2),
        "EnemyToPlayerAgression": round(ramp(i, 0.05, 0.6, 1.2) + 0.05 * extra, 2),
        "EnemyReaction": round(ramp(i, 4.8, 1.8, 0.8) - 0.2 * extra, 2),
        "EnemyStartUnits": 0 if i < 4 else round(ramp(i, 0, 12, 1.3)) + round(3 * extra),
        "EnemyGrowLevel": min(5, i // 6),
        "EnemyCount": ENEMIES[i] if i < len(ENEMIES) else 4,
        "CanKillPlayer": i >= 6,
    }


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default="data/balance.json")
    args = ap.parse_args()
    rows = [row(i) for i in range(LEVELS)]
    with open(args.out, "w") as f:
        f.write('{\n  "$schema": "schemas/balance.schema.json",\n  "Levels": [\n')
        f.write(",\n".join("    " + json.dumps(r) for r in rows))
        f.write("\n  ]\n}\n")


if __name__ == "__main__":
    main()
