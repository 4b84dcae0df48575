#!/usr/bin/env python3
"""Fuzzes every kind of file the game reads and reports crashes, hangs and lost progress.

A maintainer's tool (minutes, not a CI test). Each case copies a player's data folder with real
progress (made by the game itself) and a copy of the content, damages one file, runs the game
headless on it and checks:
  crash  the run died of a signal, aborted, or a sanitizer reported an error;
  hang   the run did not end within --timeout seconds;
  loss   progress that the damage did not touch is gone: Level or Money of prefs.json below what
         the player had, or an unlock list of save.json shorter, looking at the store and the
         previous save kept beside it (a damaged entry itself may go).
Damage: truncation, random bytes, flipped bytes, deep nesting, 1e400, numbers past an int or a
frame count (1e15), bare NaN/Infinity, wrong types, a byte that is not UTF-8 after a quote, a duplicate key, an empty or huge file, and in
place of the file a device (/dev/zero, /dev/urandom), a FIFO, a folder or a dangling link.

  python3 tools/fuzz_files.py --bin build/release/bloblands --cases 2600
  python3 tools/fuzz_files.py --bin build/sanitize/bloblands --cases 400 --timeout 120
Options: --seed N (the cases are the same for the same seed), --jobs N (at most 6), --kinds
a,b (only these file kinds), --keep (keep the folders of failed cases), --memory-mb N (each
run's address space; a run past it fails as a crash). Run from the repo root.
The exit code is 1 when any case failed; every failed case is printed with how to rerun it.
"""

import argparse
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

CONTENT = "data"
# The file kinds: (name, where it lives, how the game is run on it).
#   where: "data:<file>" in the data folder, "content:<glob>" in the content copy,
#          "arg:<file>" a file given on the command line.
KINDS = [
    ("prefs", "data:prefs.json", "play"),
    ("save", "data:save.json", "play"),
    ("suspended", "data:suspended_battle.json", "play"),
    ("analytics-log", "data:appmetrica.jsonl", "report"),
    ("replay", "arg:replay.json", "replay"),
    ("script", "arg:script.txt", "script"),
    ("ads", "content:ads.json", "play"),
    ("analytics", "content:analytics.json", "play"),
    ("balance", "content:balance.json", "play"),
    ("battle", "content:battle.json", "play"),
    ("menu", "content:menu.json", "play"),
    ("rate-us", "content:rateus.json", "play"),
    ("menu-map", "content:menu/*.json", "play"),
    ("sound", "content:sounds/*.json", "play"),
    ("stage", "content:stages/*.json", "play"),
    ("skin", "content:Resources/Skins/*/*.json", "play"),
    ("neutral-skin", "content:Resources/Skins/neutral.json", "play"),
]

DAMAGES = [
    "truncate", "random-bytes", "flip-bytes", "deep", "1e400", "huge-number", "nan-text",
    "wrong-type", "bad-utf8", "duplicate-key", "empty", "huge", "dev-zero", "dev-urandom", "fifo",
    "folder", "dangling-link",
]

SCRIPT = """wait PlayButton 30
press PlayButton
seconds 5
"""

NUMBER = re.compile(rb"-?\d+(\.\d+)?([eE][-+]?\d+)?")


def remove_own(root, path):
    """Removes a folder this run made: `root` (made by mkdtemp) or a case folder inside it."""
    temp = os.path.realpath(tempfile.gettempdir())
    real = os.path.realpath(path)
    if root is None:
        ours = os.path.dirname(real) == temp and os.path.basename(real).startswith("bl_fuzz_")
    else:
        ours = os.path.dirname(real) == os.path.realpath(root) and \
            os.path.basename(real).startswith("case-")
    if not ours:
        raise RuntimeError("refusing to remove " + path)
    shutil.rmtree(real)


MEMORY_MB = 0


def limit_memory():
    # A game that reads /dev/zero without end must meet this bound, not the machine's.
    if MEMORY_MB > 0:
        import resource
        size = MEMORY_MB << 20
        resource.setrlimit(resource.RLIMIT_AS, (size, size))


def run_game(binary, args, env, timeout):
    """Runs the game; answers (exit code or -signal, stderr, seconds, hung)."""
    start = time.monotonic()
    proc = subprocess.Popen([binary] + args, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, start_new_session=True,
                            preexec_fn=limit_memory)
    try:
        _, err = proc.communicate(timeout=timeout)
        hung = False
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        _, err = proc.communicate()
        hung = True
    return proc.returncode, err.decode("utf-8", "replace"), time.monotonic() - start, hung


def game_env(content):
    env = dict(os.environ)
    env["BLOBLANDS_CONTENT"] = content
    env["SDL_VIDEODRIVER"] = "dummy"
    env["SDL_AUDIODRIVER"] = "dummy"
    # Leaks are reported as errors; the run must end by itself for the check to count.
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=0")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=0")
    return env


def store_values(path):
    """The entries of a store file as {key: value}, or None when Python cannot read it."""
    try:
        with open(path, "rb") as f:
            doc = json.loads(f.read().decode("utf-8"))
        return {k: list(v.values())[0] for k, v in doc["keys"].items()}
    except (OSError, ValueError, KeyError, AttributeError, IndexError, TypeError):
        return None


# What a player has, which a run must never take away: (store, key, kind).
PROGRESS = [("prefs.json", "Level", "int"), ("prefs.json", "Money", "int")]


def make_base(binary, root, timeout):
    """A data folder with real progress, a suspended battle, a replay and an analytics log."""
    content = os.path.abspath(CONTENT)
    env = game_env(content)
    base = os.path.join(root, "base")
    data = os.path.join(base, "data")
    os.makedirs(data)
    steps = [
        ["--autoplay", "3"],
        # A second session saves again, so that each store has its previous save beside it.
        ["--frames", "180"],
    ]
    for args in steps:
        code, err, _, _ = run_game(binary, ["--headless", "--seed", "5", "--data-dir", data] + args,
                                   env, timeout)
        if code != 0:
            sys.exit("making the base data folder failed (%s): %s" % (args, err[-2000:]))
    script = os.path.join(base, "script.txt")
    with open(script, "w") as f:
        f.write(SCRIPT)
    # Leaving mid-battle keeps it for resuming.
    code, err, _, _ = run_game(binary, ["--headless", "--seed", "5", "--data-dir", data,
                                        "--script", script], env, timeout)
    if code != 0 or not os.path.exists(os.path.join(data, "suspended_battle.json")):
        sys.exit("making the suspended battle failed: " + err[-2000:])
    replays = sorted(os.listdir(os.path.join(data, "replays")))
    if not replays:
        sys.exit("the base run kept no replay")
    shutil.copyfile(os.path.join(data, "replays", replays[-1]), os.path.join(base, "replay.json"))
    for store in ("prefs.json", "save.json"):
        if not os.path.exists(os.path.join(data, store + ".prev")):
            print("note: the game kept no previous save of %s (an older build?)" % store)
    prefs = store_values(os.path.join(data, "prefs.json"))
    return base, {key: prefs.get(key) for _, key, _ in PROGRESS}, store_values(
        os.path.join(data, "save.json"))


def damage_text(rng, text, how):
    if how == "truncate":
        return text[: rng.randrange(0, max(1, len(text)))]
    if how == "random-bytes":
        return bytes(rng.randrange(256) for _ in range(rng.randrange(1, 4096)))
    if how == "flip-bytes":
        data = bytearray(text)
        for _ in range(rng.randrange(1, 9)):
            if data:
                data[rng.randrange(len(data))] ^= 1 << rng.randrange(8)
        return bytes(data)
    if how == "deep":
        deep = b"[" * 100000 + b"]" * 100000 if rng.random() < 0.5 else b'{"a":' * 50000 + b"1" + b"}" * 50000
        return replace_number(rng, text, deep)
    if how == "1e400":
        return replace_number(rng, text, rng.choice([b"1e400", b"-1e400", b"1e309", b"4e-400"]))
    if how == "huge-number":
        return replace_number(rng, text, rng.choice([b"1e15", b"1000000000000000", b"1e300",
                                                     b"9223372036854775807", b"-2147483649",
                                                     b"18446744073709551615"]))
    if how == "nan-text":
        return replace_number(rng, text, rng.choice([b"NaN", b"Infinity", b"-Infinity", b"nan"]))
    if how == "wrong-type":
        return wrong_type(rng, text)
    if how == "bad-utf8":
        quotes = [m.start() for m in re.finditer(b'"', text)]
        if not quotes:
            return text + b"\xff"
        at = rng.choice(quotes) + 1
        return text[:at] + rng.choice([b"\xff", b"\xc3", b"\xed\xa0\x80", b"\xf8\x88"]) + text[at:]
    if how == "duplicate-key":
        close = text.rfind(b"}")
        if close < 0:
            return text + b'{"keys": 1, "keys": 2}'
        return text[:close] + rng.choice([b', "keys": 0', b', "version": 2', b', "rows": []',
                                          b", -Infinity"]) + text[close:]
    if how == "empty":
        return b""
    if how == "huge":
        pad = b" " * (rng.choice([9, 17, 40]) << 20)
        return text[:1] + pad + text[1:]
    raise ValueError(how)


def replace_number(rng, text, value):
    numbers = list(NUMBER.finditer(text))
    if not numbers:
        return value + text
    m = rng.choice(numbers)
    return text[: m.start()] + value + text[m.end():]


def wrong_type(rng, text):
    try:
        doc = json.loads(text.decode("utf-8"))
    except ValueError:
        return replace_number(rng, text, b'"x"')
    paths = []

    def walk(node, path):
        paths.append(path)
        if isinstance(node, dict):
            for k, v in node.items():
                walk(v, path + [k])
        elif isinstance(node, list):
            for i, v in enumerate(node[:50]):
                walk(v, path + [i])

    walk(doc, [])
    path = rng.choice(paths)
    value = rng.choice(["text", 1e300, -1e300, -2147483649, 2 ** 64, [], {}, None, True, 0.5,
                        -1, [[1, 2], 3], {"int": "x"}])
    if not path:
        doc = value
    else:
        node = doc
        for step in path[:-1]:
            node = node[step]
        node[path[-1]] = value
    return json.dumps(doc).encode("utf-8")


def put_in_place(rng, path, how, original):
    """Replaces `path` by the damage `how` of `original` (bytes)."""
    if os.path.lexists(path):
        os.unlink(path)
    if how == "dev-zero":
        os.symlink("/dev/zero", path)
    elif how == "dev-urandom":
        os.symlink("/dev/urandom", path)
    elif how == "fifo":
        os.mkfifo(path)
    elif how == "folder":
        os.mkdir(path)
    elif how == "dangling-link":
        os.symlink(os.path.join(os.path.dirname(path), "gone", "nothing.json"), path)
    else:
        with open(path, "wb") as f:
            f.write(damage_text(rng, original, how))
        return True
    return False


def link_content(source, target):
    """A content folder whose files are links to the shipped ones (one is replaced per case)."""
    for folder, _, files in os.walk(source):
        rel = os.path.relpath(folder, source)
        os.makedirs(os.path.join(target, rel), exist_ok=True)
        for name in files:
            os.symlink(os.path.abspath(os.path.join(folder, name)), os.path.join(target, rel, name))


def check_case(binary, root, base, progress, save_before, kind, index, seed, timeout):
    name, where, mode = kind
    rng = random.Random("%d/%s/%d" % (seed, name, index))
    how = rng.choice(DAMAGES)
    case_dir = os.path.join(root, "case-%s-%d" % (name, index))
    data = os.path.join(case_dir, "data")
    content = os.path.join(case_dir, "content")
    shutil.copytree(os.path.join(base, "data"), data, symlinks=True)
    link_content(os.path.abspath(CONTENT), content)
    place, pattern = where.split(":", 1)
    if place == "data":
        path = os.path.join(data, pattern)
        if not os.path.exists(path):
            with open(path, "w") as f:
                f.write('{"name": "level_start", "time": "01/05/2027 00:00:00", "data": {"level": 1}}\n')
    elif place == "content":
        import glob
        choices = sorted(glob.glob(os.path.join(content, pattern)))
        path = rng.choice(choices)
    else:
        path = os.path.join(case_dir, pattern)
        shutil.copyfile(os.path.join(base, pattern), path)
    with open(path, "rb") as f:
        original = f.read()
    damaged_text = put_in_place(rng, path, how, original)
    damaged = open(path, "rb").read() if damaged_text else None

    args = ["--headless", "--seed", str(index % 7 + 1), "--data-dir", data]
    if mode == "play":
        args += ["--autoplay", "1"]
    elif mode == "report":
        args = ["--analytics-report", "--data-dir", data]
    elif mode == "replay":
        args += ["--replay", path]
    elif mode == "script":
        args += ["--script", path]
    code, err, seconds, hung = run_game(binary, args, game_env(content), timeout)

    problems = []
    if hung:
        problems.append("hang (no end within %d s)" % timeout)
    elif code < 0 or code == 134 or code >= 128:
        problems.append("crash (exit %d)" % code)
    for marker in ("AddressSanitizer", "LeakSanitizer", "runtime error:", "terminate called"):
        if marker in err:
            problems.append("crash (%s)" % marker)
            break
    problems += losses(data, path, damaged, progress, save_before)
    return {"kind": name, "index": index, "damage": how, "file": os.path.relpath(path, case_dir),
            "code": code, "seconds": seconds, "problems": problems, "dir": case_dir,
            "stderr": err[-3000:]}


def intact(damaged, store_path, path, key, value):
    """Whether the damage left the entry `key` of this store as it was."""
    if os.path.abspath(store_path) != os.path.abspath(path):
        return True
    if damaged is None:
        # A device, FIFO, folder or link in the store's place took the whole file with it.
        return False
    return ('"%s": {\n      "int": %s\n    }' % (key, value)).encode() in damaged


def losses(data, path, damaged, progress, save_before):
    found = []
    for store, key, _ in PROGRESS:
        want = progress.get(key)
        if want is None:
            continue
        store_path = os.path.join(data, store)
        if not intact(damaged, store_path, path, key, want):
            continue
        have = []
        for candidate in (store_path, store_path + ".prev"):
            values = store_values(candidate) if os.path.isfile(candidate) else None
            if values is not None and isinstance(values.get(key), int):
                have.append(values[key])
        if not have or max(have) < want:
            found.append("loss (%s %s: had %s, now %s)" % (store, key, want, have))
    save_path = os.path.join(data, "save.json")
    if save_before and os.path.abspath(save_path) != os.path.abspath(path):
        candidates = [store_values(p) for p in (save_path, save_path + ".prev") if os.path.isfile(p)]
        candidates = [c for c in candidates if c is not None]
        for key, value in save_before.items():
            if isinstance(value, list) and value:
                if not any(isinstance(c.get(key), list) and set(value) <= set(c[key])
                           for c in candidates):
                    found.append("loss (save.json %s)" % key)
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default="build/release/bloblands")
    parser.add_argument("--cases", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--kinds", default="")
    parser.add_argument("--keep", action="store_true")
    parser.add_argument("--memory-mb", type=int, default=-1,
                        help="address-space bound of each run (default 4096; none for a "
                             "sanitizer build, whose shadow memory is larger)")
    options = parser.parse_args()
    global MEMORY_MB
    MEMORY_MB = options.memory_mb if options.memory_mb >= 0 else (
        0 if "sanitize" in options.bin else 4096)
    binary = os.path.abspath(options.bin)
    kinds = [k for k in KINDS if not options.kinds or k[0] in options.kinds.split(",")]
    if not kinds:
        sys.exit("no such kind; kinds: " + ",".join(k[0] for k in KINDS))
    jobs = max(1, min(options.jobs, 6))
    root = tempfile.mkdtemp(prefix="bl_fuzz_")
    started = time.monotonic()
    try:
        base, progress, save_before = make_base(binary, root, max(options.timeout, 300))
        print("base: Level %s, Money %s; %d cases over %d kinds, %d jobs, %s"
              % (progress.get("Level"), progress.get("Money"), options.cases, len(kinds), jobs,
                 binary), flush=True)
        results = []
        counts = {}

        def one(i):
            kind = kinds[i % len(kinds)]
            result = check_case(binary, root, base, progress, save_before, kind, i, options.seed,
                                options.timeout)
            if not result["problems"]:
                remove_own(root, result["dir"])
            return result

        with ThreadPoolExecutor(max_workers=jobs) as pool:
            for result in pool.map(one, range(options.cases)):
                results.append(result)
                key = result["kind"]
                counts.setdefault(key, [0, 0])
                counts[key][0] += 1
                if result["problems"]:
                    counts[key][1] += 1
                    print("FAILED %s #%d (%s on %s, exit %d): %s\n  rerun: --kinds %s --seed %d "
                          "(case %d)\n%s" % (result["kind"], result["index"], result["damage"],
                                             result["file"], result["code"],
                                             "; ".join(result["problems"]), result["kind"],
                                             options.seed, result["index"],
                                             result["stderr"][-1500:]), flush=True)
                    if not options.keep:
                        remove_own(root, result["dir"])
        kinds_of = {}
        for r in results:
            for category in {p.split(" ")[0] for p in r["problems"]}:
                kinds_of[category] = kinds_of.get(category, 0) + 1
        damages = {}
        for r in results:
            damages[r["damage"]] = damages.get(r["damage"], 0) + 1
        failed = sum(1 for r in results if r["problems"])
        print("\nkind            cases  failed")
        for name, (n, bad) in sorted(counts.items()):
            print("%-15s %5d  %6d" % (name, n, bad))
        print("damages: " + ", ".join("%s %d" % kv for kv in sorted(damages.items())))
        codes = {}
        for r in results:
            codes[r["code"]] = codes.get(r["code"], 0) + 1
        print("exit codes: " + ", ".join("%s: %d" % kv for kv in sorted(codes.items())))
        print("%d cases in %.0f s: %d failed (crashes %d, hangs %d, losses %d); slowest run %.1f s"
              % (len(results), time.monotonic() - started, failed, kinds_of.get("crash", 0),
                 kinds_of.get("hang", 0), kinds_of.get("loss", 0),
                 max((r["seconds"] for r in results), default=0)))
        return 1 if failed else 0
    finally:
        if options.keep:
            print("folders kept under " + root)
        else:
            remove_own(None, root)


if __name__ == "__main__":
    sys.exit(main())
