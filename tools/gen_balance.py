#!/usr/bin/env python3
"""Writes data/balance.json: the difficulty rows, one per level, one per stage.

Level l plays stage l with row l, so the table has a row for every stage (tools/gen_stages.py)
and every row is played. The first three levels are forgiving (slow, timid enemies that never
finish the player off); from level 4 the enemies beat a player who does nothing: their start
nodes hold 30-40 extra units (55 at least up to level 40) and strike a lone base hard, while a
low aggression towards other nodes keeps them full for it (EARLY_*) (a lone enemy's start node holds 30 more, beyond the 50 a player's
base grows to). From there the aggression, the start units and the pace of the AI
grow a little every level up to level 200, the start units by 7 a level from level 20 on, for
the player who buys upgrades with the coins a win pays (RAMP_TOP, fixed: more stages add rows at the top of
the ramp and leave the first 200 as they are). The last row is what every level past the table
plays.

The AI makes one move every EnemyReaction seconds, taking turns among the enemies, and aims
each move at a node drawn at random from the whole map. On a big map a move therefore finds the
player's nodes less often, so the pause between moves shrinks with the number of states to keep
the pressure on the player the same from one map to the next. The figures were tuned with
`bloblands --simulate` (docs/balance.md). Run from the repo root:
  python3 tools/gen_balance.py [--out data/balance.json] [--stages N]
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_stages import STAGE_COUNT, stage_plan  # noqa: E402

# The ramp climbs to this level and stays there: adding stages adds rows past it (each the top
# of the ramp on its own stage) and moves none of the rows below.
RAMP_TOP = 200

# The first levels, by hand: (reaction, agression, to-player agression, start units).
OPENING = [
    (4.0, 0.20, 0.30, 0),
    (3.7, 0.25, 0.30, 0),
    (3.4, 0.30, 0.30, 0),
]

# From level 4 to level 200: value at level 4, value at level 200.
RAMP = {
    # Seconds between moves on a map of REFERENCE_STATES states.
    "Reaction": (2.4, 0.2),
    "EnemyAgression": (0.1, 0.5),
    "EnemyToPlayerAgression": (0.85, 0.95),
    "EnemyStartUnits": (30, 40),
}
REFERENCE_STATES = 14
# A lone enemy takes every turn of the AI and fights nobody else, but it strikes only a node
# no stronger than the one it sends from: against a player's base grown to its 50 units it
# needs a start node beyond 50, or it keeps trading blows with the base for minutes.
LONE_ENEMY_EXTRA_START = 30
SLOWEST_REACTION = 4.0
# A player who wins buys upgrades with the coins, and the coins grow with the level: by level 100
# the player's bases grow three or four times as fast as the enemy's and start with several times
# the units. From EXTRA_FROM on the enemy's start nodes hold EXTRA_PER_LEVEL more units each
# level, so the ramp keeps its bite for that player (the rows cannot see the upgrades).
EXTRA_FROM = 20
EXTRA_PER_LEVEL = 7

# The early levels, 4 to EARLY_TO: the enemy hunts the player. Each AI move strikes a node drawn
# at random and only a node no stronger than the one it sends from; an enemy that spends its full
# start node on neutral ground splits it into nodes no stronger than the player's base grown to
# its 50, so a player who does nothing outlived 180 s in about one game of eight. Here the enemy
# barely takes neutral ground and strikes the player whenever it draws one of the player's nodes,
# so its start node stays whole for the player; it moves less often (the pause times
# EARLY_REACTION_SCALE), so a player who takes the neutral ground has time to, and its start
# nodes hold more than that full base even with several enemies. Over the EARLY_FADE levels
# after EARLY_TO the rows blend back into the ramp.
EARLY_TO = 40
EARLY_FADE = 20
EARLY_AGRESSION = 0.02
EARLY_TO_PLAYER = 1.0
EARLY_REACTION_SCALE = 1.5
EARLY_START_FLOOR = 55


def ramp(name, level):
    lo, hi = RAMP[name]
    t = min(1.0, max(0.0, (level - 4) / (RAMP_TOP - 4)))
    return lo + (hi - lo) * t


def early(level):
    """How much of the early rows level takes: 1 up to EARLY_TO, fading to 0 after it."""
    if level <= EARLY_TO:
        return 1.0
    return max(0.0, 1.0 - (level - EARLY_TO) / (EARLY_FADE + 1))


def mix(value, target, weight):
    return value + (target - value) * weight


def row(i):
    level = i + 1
    states, enemies, _, _ = stage_plan(i)
    if i < len(OPENING):
        reaction, agression, to_player, start = OPENING[i]
        kill = False
    else:
        reaction = min(SLOWEST_REACTION, ramp("Reaction", level) * REFERENCE_STATES / states)
        agression = ramp("EnemyAgression", level)
        to_player = ramp("EnemyToPlayerAgression", level)
        start = ramp("EnemyStartUnits", level) + (LONE_ENEMY_EXTRA_START if enemies == 1 else 0)
        start += EXTRA_PER_LEVEL * max(0, min(level, RAMP_TOP) - EXTRA_FROM)
        w = early(level)
        agression = mix(agression, EARLY_AGRESSION, w)
        to_player = mix(to_player, EARLY_TO_PLAYER, w)
        reaction *= mix(1.0, EARLY_REACTION_SCALE, w)
        start = mix(start, max(start, EARLY_START_FLOOR), w)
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
    ap.add_argument("--stages", type=int, default=STAGE_COUNT,
                    help="rows to write: one per stage (tools/gen_stages.py --stages)")
    args = ap.parse_args()
    if args.stages < 1:
        ap.error("--stages must be at least 1")
    rows = [row(i) for i in range(args.stages)]
    with open(args.out, "w") as f:
        f.write('{\n  "$schema": "schemas/balance.schema.json",\n  "Levels": [\n')
        f.write(",\n".join("    " + json.dumps(r) for r in rows))
        f.write("\n  ]\n}\n")


if __name__ == "__main__":
    main()
