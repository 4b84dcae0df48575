#!/usr/bin/env python3
"""Kill harness: plays the game headless and kills it with SIGKILL at random moments, again and
again on the same data folders, and checks after every kill that nothing the player had earned
went back on disk.

A maintainer's tool, not a test of the suite (a run of a thousand cycles takes minutes):

    tools/kill_harness.py --binary build/release/bloblands --cycles 1000 --jobs 6

Each lane (one per job) keeps its own data folder under a folder the harness makes and removes.
A cycle starts one of three sessions on the lane's folder and kills it after a random 0.05 to
3 s of wall time:

- autoplay: the built-in bot plays stage after stage, taking the win reward between stages;
- purchases: the menu's upgrades and the random-skin upgrade are bought over and over (coins
  from the developer console);
- resume: the menu's PLAY (RESUME when a battle was left), the bot plays on.

After each kill the stores are read as the next start would find them, and compared with what
they held after the previous kill. A loss is any of: the level lower; an upgrade count lower;
an unlocked outfit gone; coins fewer while nothing was bought; a level won with no coins paid
and no reward owed (the win's reward is stored with the level); a store set aside as damaged.
Suspended battles that could not be resumed (set aside as "outdated") and temporary files left
behind are counted and reported, not counted as losses.

Exit code 0 when no cycle lost anything, 1 otherwise.
"""

import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

FIRST_START = """wait AcceptButton 30
press AcceptButton
wait GDRPAcceptButton 30
press GDRPAcceptButton
wait PlayButton 30
"""

# Once every hat and face is unlocked the new-skin window no longer shows and the script stops
# there, before its kill: the harness counts such cycles.
PURCHASES = (
    'wait PlayButton 30\nkey backquote\ntext "money 200000"\nkey return\nkey backquote\n'
    + "".join(
        "press StartUnitButton\nframes 3\npress ProductionButton\nframes 3\n"
        "press IncomeButton\nframes 3\n"
        + ("press SkinButton\nwait NewSkinCloseButton 5\npress NewSkinCloseButton\n"
           if i % 8 == 7 else "")
        for i in range(300)
    )
)

# Stage after stage from the menu's PLAY (RESUME after a battle left mid-way), the bot playing;
# a lost stage ends the script (its win window never shows).
RESUME = (
    "wait PlayButton 60\n"
    + "press PlayButton\nseconds 1\nbot\nwait WinRewardNextButton 900\n"
    "press WinRewardNextButton\nwait PlayButton 60\n" * 30
)

UPGRADES = ("StartUnit_Upgrade", "Production_Upgrade", "Income_Upgrade", "SkinUnlock_Upgrade")
UNLOCKS = ("SavedBodyFlagsArray", "SavedBodyHatsArray", "SavedBodyFacesArray")


def read_store(path):
    """The keys of a store file as {name: value}, {} when absent; None when it does not parse."""
    try:
        text = path.read_bytes()
    except FileNotFoundError:
        return {}
    try:
        doc = json.loads(text)
        return {k: next(iter(v.values())) for k, v in doc["keys"].items()}
    except (ValueError, KeyError, TypeError, AttributeError, StopIteration):
        return None


def snapshot(folder):
    prefs = read_store(folder / "prefs.json")
    save = read_store(folder / "save.json")
    if prefs is None or save is None:
        return None

    def number(key, default):
        v = prefs.get(key, default)
        return v if isinstance(v, int) else default

    return {
        "level": number("Level", 0),
        "money": number("Money", 100),
        "owed": number("UnsettledWinReward", 0),
        "upgrades": {u: number(u, 0) for u in UPGRADES},
        "unlocks": {u: set(save.get(u, [0]) or []) for u in UNLOCKS},
    }


def losses(before, after):
    """What `after` lost of `before`, as a list of texts."""
    found = []
    if after["level"] < before["level"]:
        found.append("level %d -> %d" % (before["level"], after["level"]))
    bought = False
    for u in UPGRADES:
        if after["upgrades"][u] < before["upgrades"][u]:
            found.append("%s %d -> %d" % (u, before["upgrades"][u], after["upgrades"][u]))
        bought |= after["upgrades"][u] > before["upgrades"][u]
    for u in UNLOCKS:
        gone = before["unlocks"][u] - after["unlocks"][u]
        if gone:
            found.append("%s lost %s" % (u, sorted(gone)))
        bought |= bool(after["unlocks"][u] - before["unlocks"][u])
    coins_before = before["money"] + before["owed"]
    coins_after = after["money"] + after["owed"]
    if not bought and coins_after < coins_before:
        found.append("coins %d -> %d with nothing bought" % (coins_before, coins_after))
    if not bought and after["level"] > before["level"] and coins_after <= coins_before:
        found.append(
            "level %d -> %d won, but no coins paid or owed" % (before["level"], after["level"])
        )
    return found


def set_aside(folder, tag):
    return sorted(p.name for p in folder.iterdir() if ("." + tag + "-") in p.name)


class Lane:
    def __init__(self, index, root, binary, rng):
        self.index = index
        self.folder = root / ("lane%d" % index)
        self.folder.mkdir()
        self.binary = binary
        self.rng = rng
        self.state = None
        self.cycles = 0
        self.killed_mid_run = 0
        self.ended_early = 0
        self.by_mode = {"autoplay": 0, "purchases": 0, "resume": 0}
        self.found = []
        self.verbose = False
        self.outdated = 0

    def run(self, args, script, kill_after):
        cmd = [self.binary, "--headless", "--seed", str(self.rng.randrange(1 << 30))]
        cmd += ["--data-dir", str(self.folder)] + args
        script_file = self.folder.parent / ("lane%d.txt" % self.index)
        if script is not None:
            script_file.write_text(script)
            cmd += ["--script", str(script_file)]
        env = dict(os.environ, BLOBLANDS_LOG="error")
        proc = subprocess.Popen(
            cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env
        )
        try:
            _, err = proc.communicate(timeout=kill_after)
            return False, proc.returncode, err.decode(errors="replace")
        except subprocess.TimeoutExpired:
            proc.send_signal(signal.SIGKILL)
            _, err = proc.communicate()
            return True, None, err.decode(errors="replace")

    def setup(self):
        killed, code, err = self.run([], FIRST_START + "frames 30\n", 60)
        if killed or code != 0:
            raise RuntimeError("lane %d: the first start failed: %s" % (self.index, err))
        self.state = snapshot(self.folder)

    def cycle(self):
        mode = self.rng.choice(("autoplay", "purchases", "resume"))
        self.by_mode[mode] += 1
        kill_after = self.rng.uniform(0.05, 3.0)
        if mode == "autoplay":
            killed, code, err = self.run(["--autoplay", "1000"], None, kill_after)
        elif mode == "purchases":
            killed, code, err = self.run(["--dev"], PURCHASES, kill_after)
        else:
            killed, code, err = self.run([], RESUME, kill_after)
        self.cycles += 1
        if killed:
            self.killed_mid_run += 1
        else:
            self.ended_early += 1
            if self.verbose:
                print("lane %d cycle %d (%s) ended by itself, exit %s: %s"
                      % (self.index, self.cycles, mode, code, err.strip()[-300:]), file=sys.stderr)
            if code not in (0, 1):
                self.found.append("cycle %d (%s): exit %s: %s" % (self.cycles, mode, code, err))
        after = snapshot(self.folder)
        corrupt = set_aside(self.folder, "corrupt")
        outdated = len(set_aside(self.folder, "outdated"))
        if self.verbose and outdated != self.outdated:
            print("lane %d cycle %d (%s): a suspended battle could not be resumed"
                  % (self.index, self.cycles, mode), file=sys.stderr)
        self.outdated = outdated
        if after is None:
            self.found.append("cycle %d (%s): a store does not parse" % (self.cycles, mode))
            return
        for text in losses(self.state, after):
            self.found.append("cycle %d (%s, killed after %.2f s): %s"
                              % (self.cycles, mode, kill_after, text))
        if corrupt:
            self.found.append("cycle %d (%s): stores set aside %s" % (self.cycles, mode, corrupt))
        self.state = after


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--binary", default="build/release/bloblands")
    parser.add_argument("--cycles", type=int, default=1000)
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--verbose", action="store_true", help="say why cycles ended early")
    options = parser.parse_args()
    binary = str(Path(options.binary).resolve())
    root = Path(tempfile.mkdtemp(prefix="bloblands-kill-"))
    jobs = max(1, min(options.jobs, 6))
    lanes = [Lane(i, root, binary, random.Random(options.seed * 1000 + i)) for i in range(jobs)]
    for lane in lanes:
        lane.verbose = options.verbose
    start = time.monotonic()
    done = [0]
    lock = threading.Lock()

    def drive(lane, cycles):
        lane.setup()
        for _ in range(cycles):
            lane.cycle()
            with lock:
                done[0] += 1
                if done[0] % 50 == 0:
                    print("%d/%d cycles, %.0f s" % (done[0], options.cycles,
                                                    time.monotonic() - start), file=sys.stderr)

    try:
        shares = [options.cycles // jobs + (1 if i < options.cycles % jobs else 0)
                  for i in range(jobs)]
        with ThreadPoolExecutor(jobs) as pool:
            for f in [pool.submit(drive, lane, n) for lane, n in zip(lanes, shares)]:
                f.result()
        elapsed = time.monotonic() - start
        outdated = sum(len(set_aside(l.folder, "outdated")) for l in lanes)
        finished = sum(len(set_aside(l.folder, "finished")) for l in lanes)
        temp_left = sum(1 for l in lanes for p in l.folder.iterdir() if ".tmp" in p.name)
        found = [f for l in lanes for f in l.found]
        cycles = sum(l.cycles for l in lanes)
        modes = {m: sum(l.by_mode[m] for l in lanes) for m in ("autoplay", "purchases", "resume")}
        print("cycles: %d (%s) in %.0f s on %d lanes" % (
            cycles, ", ".join("%s %d" % kv for kv in modes.items()), elapsed, jobs))
        print("killed mid-run: %d; ended before the kill: %d" % (
            sum(l.killed_mid_run for l in lanes), sum(l.ended_early for l in lanes)))
        print("levels reached per lane: %s" % [l.state["level"] for l in lanes])
        print("suspended battles that could not be resumed: %d; of a level already over: %d"
              % (outdated, finished))
        print("temporary files left: %d" % temp_left)
        print("losses: %d" % len(found))
        for f in found:
            print("  " + f)
        return 1 if found else 0
    finally:
        # The folder mkdtemp made for this run, and nothing else.
        if root.parent == Path(tempfile.gettempdir()) and root.name.startswith("bloblands-kill-"):
            shutil.rmtree(root)


if __name__ == "__main__":
    sys.exit(main())
