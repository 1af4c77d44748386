#!/usr/bin/env python3
"""Replay a move list through the real round and keep it as a level's solution.

    store.py RWL N MOVES [--force]

RWL is the built level tool, N the built-in level (1..18), MOVES a move list
(the solver's output). The moves are played with `rwl play @N`; only a win is
stored, as assets/solutions/NN.moves with a header naming the level and the
score, and only when it beats the solution already there (or with --force).
"""
import json
import os
import re
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def replay(rwl, n, path):
    out = subprocess.run([rwl, "play", "@%d" % n, "--moves", path],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def title(rwl, n):
    raw = subprocess.run([rwl, "cat", "@%d" % n], check=True, capture_output=True).stdout
    return raw[1:20].decode("cp1252").strip()


def stored_score(path):
    try:
        with open(path, encoding="utf-8") as f:
            m = re.search(r"score (-?\d+)\s*$", f.readline())
            return int(m.group(1)) if m else None
    except FileNotFoundError:
        return None


def main():
    args = [a for a in sys.argv[1:] if a != "--force"]
    force = "--force" in sys.argv
    if len(args) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    rwl, n, moves = args[0], int(args[1]), args[2]
    lines = [l for l in open(moves, encoding="utf-8") if l.strip() and not l.startswith("#")]
    body = "".join(sorted(lines, key=lambda l: int(l.split()[0])))
    tmp = moves + ".body"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(body)
    res = replay(rwl, n, tmp)
    os.remove(tmp)
    print("level %d: %s, score %d, %d steps" % (n, res["outcome"], res["score"], res["steps"]))
    if res["outcome"] != "won":
        return 1
    dest = os.path.join(ROOT, "assets", "solutions", "%02d.moves" % n)
    old = stored_score(dest)
    if old is not None and old >= res["score"] and not force:
        print("kept the stored solution (score %d)" % old)
        return 0
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    with open(dest, "w", encoding="utf-8") as f:
        f.write("# %s: won, score %d\n" % (title(rwl, n), res["score"]))
        f.write(body)
    print("stored", dest)
    return 0


if __name__ == "__main__":
    sys.exit(main())
