#!/usr/bin/env python3
"""Writes the move lists and the case table of the golden rounds (a fixed seed,
so running it again gives the same files). regen.sh then plays every case and
stores its JSON; only run that on code whose rounds are known to be right."""
import json, os, random, subprocess, sys

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.normpath(os.path.join(here, "..", ".."))
rwl = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "rwl")
rng = random.Random(20261218)


def level_file(level):
    if level.startswith("@"):
        return level
    out = os.path.join("/tmp", "golden-" + os.path.basename(level) + ".rwl")
    subprocess.run([rwl, "build", os.path.join(root, level), "-o", out], check=True)
    return out


def start_grid(level):
    # One step: rwl play takes no fewer, and the first step moves no arrow.
    out = subprocess.run([rwl, "play", level_file(level), "--max-steps", "1"],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)["grid"]


def random_moves(grid, count, span, takes):
    floor = [(c + 1, r + 1) for r in range(1, 15) for c in range(20) if grid[r][c] == " "]
    loose = [(c + 1, r + 1) for r in range(1, 15) for c in range(20) if grid[r][c] in "orul"]
    anycell = [(c, r) for r in range(2, 16) for c in range(1, 21)]
    laid, moves = [], []
    for step in sorted(rng.randrange(span) for _ in range(count)):
        roll = rng.random()
        if roll < takes and (laid or loose):
            col, row = rng.choice(laid + loose)
            moves.append(f"{step} take {col} {row}")
        elif roll < takes + 0.1:
            # Whatever lies there: floor (a take lays the selected type), a wall
            # (refused), an arrow someone fixed (refused) or a loose one.
            col, row = rng.choice(anycell)
            if rng.random() < 0.5:
                moves.append(f"{step} take {col} {row}")
            else:
                moves.append(f"{step} lay {col} {row} {rng.choice('orul')}")
        elif floor:
            col, row = rng.choice(floor)
            laid.append((col, row))
            moves.append(f"{step} lay {col} {row} {rng.choice('orul')}")
    return moves


cases = []  # name, level, moves (from the root, or -), max steps (or -)
for n in range(1, 19):
    cases.append((f"sol{n:02d}", f"@{n}", f"assets/solutions/{n:02d}.moves", "-"))
maps = ["tests/golden/maps/" + m for m in ("open.txt", "fire.txt", "meet.txt", "lock.txt")]
for n in range(1, 19):
    cases.append((f"bare{n:02d}", f"@{n}", "-", "-"))
for m in maps:
    cases.append(("bare-" + os.path.basename(m)[:-4], m, "-", "-"))

os.makedirs(os.path.join(here, "moves"), exist_ok=True)


def add_random(name, level, count, span, takes, max_steps):
    moves = random_moves(start_grid(level), count, span, takes)
    path = f"tests/golden/moves/{name}.moves"
    with open(os.path.join(root, path), "w") as f:
        f.write(f"# random moves on {level}\n" + "\n".join(moves) + "\n")
    cases.append((name, level, path, str(max_steps)))


for n in range(1, 19):
    add_random(f"rand{n:02d}", f"@{n}", rng.randrange(4, 20), 200, 0.15, 3000)
for n in (9, 11, 15):
    for k in range(3):
        add_random(f"rand{n:02d}-{k}", f"@{n}", rng.randrange(8, 30), 120 * (k + 1), 0.35, 3000)


# A stored solution changed a little: a move dropped, one moved by a few steps,
# a few random ones added. These rounds run long and end every way.
def add_mutation(name, n):
    with open(os.path.join(root, f"assets/solutions/{n:02d}.moves")) as f:
        sol = [l.split("#")[0].split() for l in f]
    sol = [w for w in sol if w]
    if len(sol) > 1 and rng.random() < 0.6:
        del sol[rng.randrange(len(sol))]
    if sol and rng.random() < 0.6:
        w = sol[rng.randrange(len(sol))]
        w[0] = str(max(0, int(w[0]) + rng.choice((-8, -4, -1, 1, 4, 8))))
    extra = random_moves(start_grid(f"@{n}"), rng.randrange(1, 5), 300, 0.3)
    moves = [" ".join(w) for w in sol] + extra
    path = f"tests/golden/moves/{name}.moves"
    with open(os.path.join(root, path), "w") as f:
        f.write(f"# the solution of level {n} changed\n" + "\n".join(moves) + "\n")
    cases.append((name, f"@{n}", path, "-"))


for n in range(1, 19):
    add_mutation(f"mut{n:02d}", n)
for n in (9, 11, 15):
    for k in range(3):
        add_mutation(f"mut{n:02d}-{k}", n)
for n in (2, 11, 15):
    add_random(f"takes{n:02d}", f"@{n}", 24, 12, 0.6, 400)
for m in maps:
    base = os.path.basename(m)[:-4]
    for k in range(2):
        add_random(f"rand-{base}-{k}", m, rng.randrange(6, 20), 150, 0.25, 2500)

# Rounds cut short, and solutions stopped half way or with a move too many.
cases.append(("cut01-1", "@1", "-", "1"))
cases.append(("cut06-7", "@6", "-", "7"))
cases.append(("cut09-100", "@9", "assets/solutions/09.moves", "100"))
cases.append(("cut11-40", "@11", "assets/solutions/11.moves", "40"))
cases.append(("cut15-1", "@15", "assets/solutions/15.moves", "1"))
with open(os.path.join(root, "assets/solutions/12.moves")) as f:
    extra = f.read() + "5 take 2 2\n0 take 3 3\n"
with open(os.path.join(here, "moves", "sol12-more.moves"), "w") as f:
    f.write(extra)
cases.append(("sol12-more", "@12", "tests/golden/moves/sol12-more.moves", "-"))

with open(os.path.join(here, "cases.txt"), "w") as f:
    f.write("# name level moves max-steps ('-': none / the default)\n")
    for c in cases:
        f.write(" ".join(c) + "\n")
print(len(cases), "cases")
