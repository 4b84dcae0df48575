#!/usr/bin/env python3
"""tools/gen_balance.py: the rows the game ships are what the generator writes, and more stages
add rows without moving any of the first 200 (byte for byte, line by line)."""

import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(ROOT, "tools", "gen_balance.py")


def rows(path):
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    # One row a line between the header and the closing lines; a comma ends all but the last.
    return [line.rstrip(b",") for line in lines if line.startswith(b"    {")]


def generate(out, stages):
    subprocess.run([sys.executable, TOOL, "--out", out, "--stages", str(stages)], check=True)


class GenBalance(unittest.TestCase):
    def test_more_stages_leave_the_first_200_rows_byte_identical(self):
        with tempfile.TemporaryDirectory(prefix="bl_gen_balance_") as tmp:
            shipped = rows(os.path.join(ROOT, "data", "balance.json"))
            self.assertEqual(len(shipped), 200)
            for stages in (200, 220, 400):
                out = os.path.join(tmp, "balance_%d.json" % stages)
                generate(out, stages)
                got = rows(out)
                self.assertEqual(len(got), stages)
                self.assertEqual(got[:200], shipped, "%d stages moved a row of the first 200" % stages)
            with open(os.path.join(tmp, "balance_200.json"), "rb") as a, \
                    open(os.path.join(ROOT, "data", "balance.json"), "rb") as b:
                self.assertEqual(a.read(), b.read(), "data/balance.json is not what the tool writes")

    def test_rows_past_the_ramp_keep_its_top(self):
        with tempfile.TemporaryDirectory(prefix="bl_gen_balance_") as tmp:
            out = os.path.join(tmp, "balance.json")
            generate(out, 260)
            import json
            with open(out) as f:
                levels = json.load(f)["Levels"]
            top = levels[199]
            for row in levels[200:]:
                self.assertEqual(row["EnemyAgression"], top["EnemyAgression"])
                self.assertEqual(row["EnemyToPlayerAgression"], top["EnemyToPlayerAgression"])
                self.assertTrue(row["CanKillPlayer"])


if __name__ == "__main__":
    unittest.main()
