#!/usr/bin/env python3
"""Generates the stage maps in data/stages/ (Python 3 standard library only).

The game has 200 stages in ten themed sets of twenty; each set has its own sea, shore, land and
decoration, and within a set the maps take turns among five shapes from at least three
families (islands, chains of islands, archipelagos, rings around a lagoon, crescents, bodies with
arms). Maps grow from 8 to 12 states over the first sets (one stage of each later set is a big
one of 24, the set's climax) and the enemies from one to five; the player starts on the side of
the map the stage picks (the bottom on the first stages, anywhere later, the middle of a big
map).

Each map is cut into states: seed points spread by Poisson-disc sampling (with a spacing that
varies over the map, so regions come in several sizes) and two rounds of Lloyd relaxation over a
field larger than the land; a noisy shape picks the land seeds, the rest are sea. The Voronoi
diagram of all seeds gives the state outlines: the land cells are the states, the land-sea edges
the coastlines. Every Voronoi edge is then bent into a gentle curve (a sum of sines, stronger on
the coast), kept inside the two triangles (seed, edge) on either side so that curves never
cross; both neighbours use the very same curve, so borders are shared exactly.

Output: stage_NNN.json, polygons relative to the state's position, all numbers on a 0.001 grid.
Run from the repo root:  python3 tools/gen_stages.py [--out data/stages] [--seed 7] [--only N] [--jobs J] [--stages N]
"""

import argparse
import json
import math
import multiprocessing
import os
import random
import sys

STAGE_COUNT = 200
SET_SIZE = 20
MAX_EVERYDAY_STATES = 12
BIG_STATES = 24

# Shapes a set takes turns among, by set. Each shape belongs to a family that a player tells
# apart in a thumbnail: one island, a chain of islands in a row, an archipelago of islets, a
# ring around a lagoon, a crescent around a bay, or a body with long arms. Every set mixes at
# least three families (the content tests hold it on the stages as written), the first one
# too, so that its stages do not all read as the same blob on a phone.
FAMILIES = {
    "oval": "island", "bean": "island", "boot": "island", "twin": "island", "clover": "island",
    "chain2": "chain", "chain3": "chain",
    "archipelago": "archipelago",
    "ring": "ring",
    "crescent": "crescent",
    "peninsula": "arms", "fork": "arms",
}
SET_SHAPES = [
    ["oval", "chain2", "crescent", "archipelago", "ring"],
    ["oval", "peninsula", "crescent", "chain2", "clover"],
    ["ring", "boot", "chain2", "peninsula", "archipelago"],
    ["chain3", "oval", "ring", "fork", "crescent"],
    ["peninsula", "chain2", "clover", "ring", "archipelago"],
    ["fork", "ring", "chain3", "oval", "crescent"],
    ["chain2", "peninsula", "ring", "bean", "archipelago"],
    ["ring", "chain3", "boot", "peninsula", "crescent"],
    ["chain3", "fork", "ring", "twin", "archipelago"],
    ["ring", "chain2", "fork", "archipelago", "crescent"],
]


def stage_plan(i):
    """(states, enemy fractions, shape, start side) of stage i (0-based)."""
    k, j = divmod(i, SET_SIZE)
    # States: 8 on the first stage, up to 12 from stage 100 on; inside a set the size swings
    # so that a small map follows a big one now and then. Units fly slowly, so a larger map
    # takes a player several minutes, and on a small one the AI's moves find the player more
    # often; only the fifteenth stage of a set from the fifth set on is a big one: the set's
    # climax, where every enemy starts two steps from the player, so the open ground is the
    # enemies' too. Against four or five the player starts in the middle of the land, beset
    # from every side; against two, at the stage's side of the map with both enemies before it
    # (in the middle, two enemies left it the ground at its back: measured no harder than the
    # set's small maps).
    base = 8 + 4 * min(1.0, i / 100) ** 0.8
    swing = [0, -1, 1, 0, 2, -2, 1, 0, -1, 2, 0, 1, -2, 0, 2, -1, 1, 0, -1, 2][j]
    states = max(8, min(MAX_EVERYDAY_STATES, round(base + (swing if i >= 10 else 0))))
    big = j == 14 and k >= 4
    if big:
        states = BIG_STATES
    # Enemies: one until stage 10, then up to five, cycling within the set once there.
    top = 1 if i < 10 else 2 if i < 30 else 3 if i < 60 else 4 if i < 100 else 5
    enemies = top if i < 10 else max(1, top - [0, 1, 2, 1, 3, 0, 2, 1, 3, 2][j % 10])
    if big:
        # Two enemies, four on the big maps of sets 7 and 8, five on those of the last two.
        enemies = 5 if k >= 8 else 4 if k >= 6 else 2
    enemies = min(enemies, (states - 1) // 3)
    shape = SET_SHAPES[k % len(SET_SHAPES)][j % 5]
    side = "bottom" if i < 12 else ["bottom", "top", "left", "right", "any"][(i + k) % 5]
    if big and enemies > 2:
        side = "centre"
    return states, enemies, shape, side


SPACING = 1.0        # Poisson-disc distance between seeds (world units)
HALF_W_PER_SIZE = 0.5625  # visible half width per unit of ScreenSize (540 x 960)
HUD_TOP = 0.12        # share of the screen height kept for the HUD at the top
HUD_BOTTOM = 0.10     # and at the bottom
MARGIN = 0.6         # world units kept free around the coast (glow, breathing room)
GRID = 1000           # numbers are written on a 1/GRID grid
# The widest camera a map may need: past it a unit and a region's team marks shrink below a
# few pixels of a phone's screen (an archipelago's sea between islets widens the map most).
MAX_SCREEN_SIZE = 9.0


def q(v):
    return round(v * GRID) / GRID


# ---------------------------------------------------------------- geometry helpers

def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def cross(o, a, b):
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])


def area(poly):
    s = 0.0
    for i in range(len(poly)):
        a, b = poly[i], poly[(i + 1) % len(poly)]
        s += a[0] * b[1] - b[0] * a[1]
    return s / 2


def centroid(poly):
    a = area(poly)
    cx = cy = 0.0
    for i in range(len(poly)):
        p, r = poly[i], poly[(i + 1) % len(poly)]
        f = p[0] * r[1] - r[0] * p[1]
        cx += (p[0] + r[0]) * f
        cy += (p[1] + r[1]) * f
    return (cx / (6 * a), cy / (6 * a))


def segments_cross(a, b, c, d):
    def sgn(v):
        return (v > 1e-12) - (v < -1e-12)
    d1, d2 = sgn(cross(c, d, a)), sgn(cross(c, d, b))
    d3, d4 = sgn(cross(a, b, c)), sgn(cross(a, b, d))
    if d1 * d2 < 0 and d3 * d4 < 0:
        return True

    def on(p, q_, r):
        return min(p[0], q_[0]) <= r[0] <= max(p[0], q_[0]) and min(p[1], q_[1]) <= r[1] <= max(p[1], q_[1])
    return (d1 == 0 and on(c, d, a)) or (d2 == 0 and on(c, d, b)) or \
        (d3 == 0 and on(a, b, c)) or (d4 == 0 and on(a, b, d))


def is_simple(poly):
    """No two edges cross or touch, and no four corners in a row lie on one line: the game
    checks outlines in single precision, where the first and the last edge of such a run may
    seem to touch."""
    n = len(poly)

    def straight(k):
        return abs(cross(poly[k - 1], poly[k], poly[(k + 1) % n])) < 1e-9
    for i in range(n):
        a, b = poly[i], poly[(i + 1) % n]
        if a == b or (straight(i) and straight((i + 1) % n)):
            return False
        for k in range(i + 2, n):
            if i == 0 and k == n - 1:
                continue
            if segments_cross(a, b, poly[k], poly[(k + 1) % n]):
                return False
    return True


def convex_hull(points):
    """Andrew's monotone chain, counter-clockwise."""
    pts = sorted(set(points))
    if len(pts) < 3:
        return pts
    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def point_in_triangle(p, a, b, c, eps=1e-9):
    d1, d2, d3 = cross(a, b, p), cross(b, c, p), cross(c, a, p)
    neg = d1 < -eps or d2 < -eps or d3 < -eps
    pos = d1 > eps or d2 > eps or d3 > eps
    return not (neg and pos)


def point_in_poly(poly, p):
    inside = False
    j = len(poly) - 1
    for i in range(len(poly)):
        a, b = poly[i], poly[j]
        if (a[1] > p[1]) != (b[1] > p[1]):
            x = a[0] + (p[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1])
            if p[0] < x:
                inside = not inside
        j = i
    return inside


def dist_point_segment(p, a, b):
    ab = sub(b, a)
    t = ((p[0] - a[0]) * ab[0] + (p[1] - a[1]) * ab[1]) / (ab[0] ** 2 + ab[1] ** 2)
    t = max(0.0, min(1.0, t))
    c = (a[0] + ab[0] * t, a[1] + ab[1] * t)
    return math.hypot(p[0] - c[0], p[1] - c[1])


def circumcenter(a, b, c):
    d = 2 * (a[0] * (b[1] - c[1]) + b[0] * (c[1] - a[1]) + c[0] * (a[1] - b[1]))
    ux = ((a[0] ** 2 + a[1] ** 2) * (b[1] - c[1]) + (b[0] ** 2 + b[1] ** 2) * (c[1] - a[1]) +
          (c[0] ** 2 + c[1] ** 2) * (a[1] - b[1])) / d
    uy = ((a[0] ** 2 + a[1] ** 2) * (c[0] - b[0]) + (b[0] ** 2 + b[1] ** 2) * (a[0] - c[0]) +
          (c[0] ** 2 + c[1] ** 2) * (b[0] - a[0])) / d
    return (ux, uy)


# ---------------------------------------------------------------- seeds and Voronoi cells

def poisson_disc(rng, w, h, spacing, tries=30):
    """Bridson's sampling in [-w/2, w/2] x [-h/2, h/2]; spacing(p) is the least distance from p
    to any other point, between 0.5 and 1.5 times SPACING."""
    rmin = 0.5 * SPACING
    cell = rmin / math.sqrt(2)
    reach = int(math.ceil(1.5 * SPACING / cell))
    gw, gh = int(w / cell) + 1, int(h / cell) + 1
    grid = [[None] * gh for _ in range(gw)]
    pts, active = [], []

    def gi(p):
        return int((p[0] + w / 2) / cell), int((p[1] + h / 2) / cell)

    def fits(p, r):
        if not (-w / 2 <= p[0] < w / 2 and -h / 2 <= p[1] < h / 2):
            return False
        x, y = gi(p)
        for i in range(max(0, x - reach), min(gw, x + reach + 1)):
            for j in range(max(0, y - reach), min(gh, y + reach + 1)):
                o = grid[i][j]
                if o is not None and (o[0] - p[0]) ** 2 + (o[1] - p[1]) ** 2 < r * r:
                    return False
        return True

    first = (rng.uniform(-w / 4, w / 4), rng.uniform(-h / 4, h / 4))
    pts.append(first)
    active.append(first)
    x, y = gi(first)
    grid[x][y] = first
    while active:
        k = rng.randrange(len(active))
        base = active[k]
        r = spacing(base)
        for _ in range(tries):
            a = rng.uniform(0, 2 * math.pi)
            d = rng.uniform(r, 2 * r)
            p = (base[0] + d * math.cos(a), base[1] + d * math.sin(a))
            if fits(p, min(r, spacing(p))):
                pts.append(p)
                active.append(p)
                x, y = gi(p)
                grid[x][y] = p
                break
        else:
            active.pop(k)
    return pts


def voronoi_cell(i, seeds, box, reach):
    """The cell of seeds[i] clipped to the box, as (vertices, edge labels): label k is the
    neighbour across the edge from vertex k to vertex k+1, or -1 for the box."""
    x0, y0, x1, y1 = box
    verts = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
    labels = [-1, -1, -1, -1]
    si = seeds[i]
    for j, sj in enumerate(seeds):
        if j == i or (sj[0] - si[0]) ** 2 + (sj[1] - si[1]) ** 2 > reach * reach:
            continue
        m = ((si[0] + sj[0]) / 2, (si[1] + sj[1]) / 2)
        n = (sj[0] - si[0], sj[1] - si[1])

        def side(p):
            return (p[0] - m[0]) * n[0] + (p[1] - m[1]) * n[1]

        out_v, out_l = [], []
        for k in range(len(verts)):
            a, b = verts[k], verts[(k + 1) % len(verts)]
            sa, sb = side(a), side(b)
            if sa <= 0:
                out_v.append(a)
                out_l.append(labels[k])
                if sb > 0:
                    t = sa / (sa - sb)
                    out_v.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
                    out_l.append(j)
            elif sb <= 0:
                t = sa / (sa - sb)
                out_v.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
                out_l.append(labels[k])
        verts, labels = out_v, out_l
    return verts, labels


# ---------------------------------------------------------------- one island

class Retry(Exception):
    pass


# Land outlines as unions of noisy ovals (centre x, centre y, half width, half height) in a
# unit frame about 1.3 wide and 2 tall; the frame is scaled to the land area a stage needs.
# Chains are ovals set apart by sea; a ring is an oval with a lagoon cut out (HOLES); a
# peninsula or a fork is a body with long thin arms.
SHAPES = {
    "oval": [(0, 0, 0.62, 1.0)],
    "twin": [(-0.16, 0.5, 0.55, 0.52), (0.16, -0.5, 0.55, 0.52)],
    "bean": [(-0.22, 0.58, 0.45, 0.45), (0.2, 0.0, 0.46, 0.48), (-0.22, -0.58, 0.45, 0.45)],
    "clover": [(0, 0.45, 0.52, 0.55), (-0.36, -0.4, 0.45, 0.5), (0.36, -0.4, 0.45, 0.5)],
    "boot": [(-0.08, 0.22, 0.58, 0.8), (0.42, -0.72, 0.34, 0.3)],
    "chain2": [(-0.25, 0.62, 0.48, 0.5), (0.25, -0.62, 0.48, 0.5)],
    "chain3": [(-0.3, 0.85, 0.42, 0.38), (0.3, 0.0, 0.42, 0.38), (-0.3, -0.85, 0.42, 0.38)],
    "ring": [(0, 0, 0.72, 1.02)],
    "peninsula": [(0, 0.45, 0.62, 0.62), (0.02, -0.55, 0.2, 0.62)],
    "fork": [(0, 0.62, 0.62, 0.46), (-0.36, -0.38, 0.19, 0.66), (0.36, -0.38, 0.19, 0.66)],
    # Four islets in a square, sea between all of them: no row to follow.
    "archipelago": [(-0.4, 0.56, 0.3, 0.34), (0.4, 0.56, 0.3, 0.34), (-0.4, -0.56, 0.3, 0.34),
                    (0.4, -0.56, 0.3, 0.34)],
    # A C of land around a bay that opens to one side (CUTS).
    "crescent": [(0, 0, 0.7, 1.0)],
}
HOLES = {"ring": [(0, 0, 0.34, 0.56)]}
# Sea cut out of the land that reaches past the coast: a bay, not a lake.
CUTS = {"crescent": [(0.5, 0, 0.62, 0.6)]}


def island_score_fn(rng, shape, scale):
    """Score < 1 inside the noisy island. Low harmonics give lobes and bays."""
    blobs = []
    tilt = rng.uniform(-0.2, 0.2)
    flip = rng.choice((-1, 1))
    for cx, cy, a, b in SHAPES[shape]:
        harmonics = [(k, rng.uniform(0.04, 0.13) / (k ** 0.6), rng.uniform(0, 2 * math.pi))
                     for k in range(2, 6)]
        blobs.append((flip * cx * scale, cy * scale, a * scale, b * scale, harmonics))
    holes = [(flip * cx * scale, cy * scale, a * scale, b * scale)
             for cx, cy, a, b in HOLES.get(shape, []) + CUTS.get(shape, [])]

    def score(p):
        x = p[0] * math.cos(tilt) + p[1] * math.sin(tilt)
        y = -p[0] * math.sin(tilt) + p[1] * math.cos(tilt)
        best = 1e9
        for cx, cy, a, b, harmonics in blobs:
            dx, dy = (x - cx) / a, (y - cy) / b
            th = math.atan2(dy, dx)
            r = 1 + sum(amp * math.sin(k * th + ph) for k, amp, ph in harmonics)
            best = min(best, math.hypot(dx, dy) / r)
        for cx, cy, a, b in holes:
            inner = math.hypot((x - cx) / a, (y - cy) / b)
            if inner < 1:
                best = max(best, 2 - inner)
        return best
    return score


def shape_area(shape):
    """Area of the unit-frame shape, by counting grid points."""
    step, n = 0.02, 0
    for i in range(-100, 101):
        for j in range(-75, 76):
            x, y = j * step, i * step
            inside = any(((x - cx) / a) ** 2 + ((y - cy) / b) ** 2 < 1 for cx, cy, a, b in SHAPES[shape])
            hole = any(((x - cx) / a) ** 2 + ((y - cy) / b) ** 2 < 1
                       for cx, cy, a, b in HOLES.get(shape, []) + CUTS.get(shape, []))
            if inside and not hole:
                n += 1
    return n * step * step


def noisy_edge(rng, A, B, s1, s2, coast):
    """Points strictly between A and B of a gentle curve from A to B that stays inside the
    triangles (s1, A, B) and (s2, A, B), away from both seeds."""
    L = math.hypot(B[0] - A[0], B[1] - A[1])
    if L < 0.08:
        return []
    steps = max(3, int(L / (0.09 if coast else 0.14)))
    kmax = 7 if coast else 3
    amp = (0.16 if coast else 0.11) * L
    coeffs = [rng.uniform(-1, 1) / (k ** (1.0 if coast else 1.4)) for k in range(1, kmax + 1)]
    nx, ny = -(B[1] - A[1]) / L, (B[0] - A[0]) / L
    prof = []
    for s in range(1, steps):
        t = s / steps
        prof.append(sum(c * math.sin((k + 1) * math.pi * t) for k, c in enumerate(coeffs)))
    peak = max(abs(v) for v in prof) or 1.0
    for attempt in range(6):
        pts = []
        ok = True
        for s, v in enumerate(prof, start=1):
            t = s / steps
            d = amp * v / peak
            p = (A[0] + (B[0] - A[0]) * t + nx * d, A[1] + (B[1] - A[1]) * t + ny * d)
            # Keep to the triangle on the side it bends to, and off the seed's ball.
            if not (point_in_triangle(p, s1, A, B) or point_in_triangle(p, s2, A, B)):
                ok = False
                break
            if min(math.hypot(p[0] - s1[0], p[1] - s1[1]), math.hypot(p[0] - s2[0], p[1] - s2[1])) < 0.42:
                ok = False
                break
            pts.append(p)
        if ok:
            return pts
        amp *= 0.5
    return []


def spacing_field(rng, scale):
    """Spacing between seeds over the map: a smooth field of a few waves, so that some regions
    come out large and others small."""
    waves = [(rng.uniform(0, 2 * math.pi), rng.uniform(0.6, 1.4) / max(1.0, scale), rng.uniform(0, 2 * math.pi))
             for _ in range(3)]

    def spacing(p):
        v = sum(math.sin(f * (p[0] * math.cos(d) + p[1] * math.sin(d)) * 2.2 + ph) for d, f, ph in waves) / 3
        return SPACING * (1.12 + 0.16 * v)
    return spacing


def components(cells, allowed, nbrs):
    """Connected pieces of the allowed cells."""
    left, out = set(allowed), []
    while left:
        start = left.pop()
        piece, todo = {start}, [start]
        while todo:
            c = todo.pop()
            for n in nbrs[c]:
                if n in left:
                    left.discard(n)
                    piece.add(n)
                    todo.append(n)
        out.append(piece)
    return out


# Land area per state, in units of SPACING squared. Narrow islands lose more of their area to
# the coast, so chains get more room to hold their states.
PIECES = {"chain2": 2, "chain3": 3, "archipelago": 4}
ROOM = {"chain3": 1.4, "chain2": 1.25, "archipelago": 1.7, "crescent": 1.3}


def build_island(rng, n_states, shape, shape_rng, attempt=0):
    # A map that keeps failing for want of seeds gets a little more room on every attempt.
    room = ROOM.get(shape, 1.15)
    if shape == "archipelago" and n_states > MAX_EVERYDAY_STATES:
        room = 1.35  # islets of six states need less sea around each state than islets of two
    land_area = n_states * SPACING * SPACING * room * (1 + 0.003 * attempt)
    scale = math.sqrt(land_area / shape_area(shape))
    score = island_score_fn(shape_rng, shape, scale)
    fw, fh = 1.6 * scale + 6 * SPACING, 2.2 * scale + 6 * SPACING
    seeds = poisson_disc(rng, fw, fh, spacing_field(shape_rng, scale))
    box = (-fw / 2 - 1, -fh / 2 - 1, fw / 2 + 1, fh / 2 + 1)
    reach = 4 * SPACING
    for _ in range(2):  # Lloyd relaxation evens out the cells
        seeds = [centroid(voronoi_cell(i, seeds, box, reach)[0]) for i in range(len(seeds))]

    order = sorted(range(len(seeds)), key=lambda i: score(seeds[i]))
    land = set(order[:n_states])
    if score(seeds[order[n_states - 1]]) > 1.25:
        raise Retry("the shape holds too few seeds")
    cells = {i: voronoi_cell(i, seeds, box, reach) for i in range(len(seeds))}

    # Land comes in as many pieces as the shape has islands, each of three states at least,
    # without cells touching at a single corner; sea inside the land only where the shape
    # has a lagoon.
    nbrs = {i: set(l for l in cells[i][1] if l >= 0) for i in cells}
    for i in land:
        if -1 in cells[i][1]:
            raise Retry("land touches the field's edge")
    pieces = components(cells, land, nbrs)
    want_pieces = PIECES.get(shape, 1)
    # Islets of an archipelago may hold two states: a small map has no room for four of three.
    if len(pieces) != want_pieces or min(len(p) for p in pieces) < (2 if shape == "archipelago" else 3):
        raise Retry("land in the wrong number of pieces")
    sea = [i for i in cells if i not in land]
    waters = components(cells, sea, nbrs)
    lakes = [w for w in waters if not any(-1 in cells[i][1] for i in w)]
    if len(lakes) != len(HOLES.get(shape, [])):
        raise Retry("a lake where the shape has none, or no lagoon in a ring")

    # Shared corners: one value per Voronoi vertex, keyed by the three seeds around it.
    corners = {}

    def corner(i, p, q_):
        key = tuple(sorted((i, p, q_)))
        if key not in corners:
            corners[key] = circumcenter(seeds[key[0]], seeds[key[1]], seeds[key[2]])
        return key

    edges = {}  # (lo, hi) -> (start key, end key, points from start to end, excluding both)

    def edge_points(i, p, ka, kb):
        lo, hi = min(i, p), max(i, p)
        if (lo, hi) not in edges:
            erng = random.Random(f"{rng.random()}-{lo}-{hi}")
            pts = noisy_edge(erng, corners[ka], corners[kb], seeds[i], seeds[p],
                             coast=(i in land) != (p in land))
            edges[(lo, hi)] = (ka, kb, pts)
        sa, sb, pts = edges[(lo, hi)]
        if (sa, sb) == (ka, kb):
            return pts
        if (sa, sb) == (kb, ka):
            return pts[::-1]
        raise Retry("neighbouring cells disagree on a corner")

    outlines = {}
    coast_out = {}  # start corner key -> (end key, polyline including start)
    for i in sorted(land):
        verts, labels = cells[i]
        n = len(labels)
        keys = [corner(i, labels[(k - 1) % n], labels[k]) for k in range(n)]
        poly = []
        for k in range(n):
            ka, kb = keys[k], keys[(k + 1) % n]
            if ka == kb:
                continue
            run = [corners[ka]] + edge_points(i, labels[k], ka, kb)
            poly += run
            if labels[k] not in land:
                if ka in coast_out:
                    raise Retry("coast touches itself at a corner")
                coast_out[ka] = (kb, run)
        outlines[i] = poly

    # The coastlines as closed loops: one per island and one per lagoon.
    loops, left = [], dict(coast_out)
    while left:
        k0 = next(iter(left))
        loop, k = [], k0
        while True:
            if k not in left:
                raise Retry("coast does not close")
            kb, run = left.pop(k)
            loop += run
            k = kb
            if k == k0:
                break
        loops.append(loop)
    if len(loops) != want_pieces + len(lakes):
        raise Retry("coast has a stray loop")
    return seeds, sorted(land), outlines, loops, nbrs


def hop_distances(src, nodes, nbrs):
    dist = {src: 0}
    todo = [src]
    while todo:
        nxt = []
        for c in todo:
            for n in nbrs[c]:
                if n in nodes and n not in dist:
                    dist[n] = dist[c] + 1
                    nxt.append(n)
        todo = nxt
    return dist


SIDES = {"bottom": (0, -1), "top": (0, 1), "left": (-1, 0), "right": (1, 0)}


def mean_point(cells, seeds):
    return (sum(seeds[c][0] for c in cells) / len(cells), sum(seeds[c][1] for c in cells) / len(cells))


def pick_starts(rng, land, seeds, nbrs, n_enemies, side, reach=None):
    """The player near the chosen side of the map (or in its middle), the enemies as far from
    it and from each other as the map allows (hops count through sea cells too, so that chains
    of islands work), but between two and `reach` hops from the player when given: on a big map
    the enemies close in on the player from every side instead of leaving the open ground to it."""
    every = set(nbrs)
    hops = {c: hop_distances(c, every, nbrs) for c in land}
    if side == "centre":
        # The cells fewest hops from the farthest land, where enemies can reach from all sides.
        by_side = sorted(land, key=lambda c: (max(hops[c][o] for o in land),
                                              math.dist(seeds[c], mean_point(land, seeds))))
    else:
        if side == "any":
            a = rng.uniform(0, 2 * math.pi)
            d = (math.cos(a), math.sin(a))
        else:
            d = SIDES[side]
        by_side = sorted(land, key=lambda c: -(seeds[c][0] * d[0] + seeds[c][1] * d[1]))
    player = by_side[rng.randrange(min(2, len(by_side)))]
    starts = [player]
    while len(starts) < n_enemies + 1:
        # Where the sea leaves too few cells that near (islets), the next ring of cells serves.
        near = reach
        while True:
            free = [c for c in land if c not in starts and (near is None or 2 <= hops[player][c] <= near)]
            if free:
                break
            if near > len(every):
                raise Retry("no land two steps or more from the player")
            near += 1
        best = max(free, key=lambda c: (min(hops[s][c] for s in starts),
                                        min(math.dist(seeds[s], seeds[c]) for s in starts)))
        starts.append(best)
    return starts, hops


# ---------------------------------------------------------------- themes and backdrop

# One theme per set of twenty stages: sea gradient (top, bottom), shallow-water glow, beach,
# the shadow the land casts on the water, what floats on the open water, and the colour of the
# land itself (the regions nobody owns). The land stays pale or muted, at least Delta E 30 from
# every flag colour and 20 from every colour-blind team colour (checked by the content tests),
# so that owned regions stand out from it. No two sets share a sea: both ends of the gradient
# stay at least Delta E 15 (CIE 1976) from the same end of every other set's, so a player knows
# a new set at a glance (brackish olive mangroves, an ash-rose volcano sea, an indigo cove for
# the treasure).
THEMES = [
    {"name": "lagoon", "sea": ("#4FB3D9", "#2B7FB8"), "glow": "#9FE3F2", "beach": "#F7E6B5",
     "shadow": "#0B3B5A55", "decor": "waves", "land": "#F6EED7"},
    {"name": "reef", "sea": ("#3CC8C8", "#1D8FA6"), "glow": "#B4F5EA", "beach": "#FFE9C2",
     "shadow": "#0B4A5255", "decor": "bubbles", "land": "#B09F75"},
    {"name": "mangrove", "sea": ("#7F9A63", "#45603F"), "glow": "#A6D8B0", "beach": "#CDBB86",
     "shadow": "#16372F66", "decor": "lilies", "land": "#B0BA96"},
    {"name": "volcano", "sea": ("#70505C", "#341A22"), "glow": "#D08A6E", "beach": "#6B5654",
     "shadow": "#0A121C77", "decor": "rocks", "land": "#A89A8C"},
    {"name": "glacier", "sea": ("#A3D8EE", "#6AA3CE"), "glow": "#E6F8FF", "beach": "#FFFFFF",
     "shadow": "#2A5E8055", "decor": "floes", "land": "#D4EEF9"},
    {"name": "sunset", "sea": ("#F2A06E", "#8A4E8C"), "glow": "#FFD9B0", "beach": "#FFE0A8",
     "shadow": "#4A1F4A55", "decor": "sparkles", "land": "#D2937F"},
    {"name": "kelp", "sea": ("#2F8F7F", "#1B5B5F"), "glow": "#8FD3C0", "beach": "#E8D9A8",
     "shadow": "#0C2E2E66", "decor": "weeds", "land": "#D1DCB6"},
    {"name": "storm", "sea": ("#62788F", "#2F3C4F"), "glow": "#B8C7D6", "beach": "#D8D2C0",
     "shadow": "#10182266", "decor": "waves", "land": "#AEB7C1"},
    {"name": "night", "sea": ("#2E4584", "#141F44"), "glow": "#7F95D8", "beach": "#CFC6EE",
     "shadow": "#05081877", "decor": "sparkles", "land": "#D0C5FD"},
    {"name": "treasure", "sea": ("#5B7BD6", "#2A3A8C"), "glow": "#B8C4FF", "beach": "#FFD86B",
     "shadow": "#0B2F4A55", "decor": "rocks", "land": "#BC8C6C"},
]


def decoration(rng, kind, p):
    """The shapes of one decoration at p."""
    x, y = p
    if kind == "waves":
        w = rng.uniform(0.16, 0.26)
        return [{"line": [[q(x - w), q(y)], [q(x - w / 2), q(y + 0.06)], [q(x), q(y)],
                          [q(x + w / 2), q(y + 0.06)], [q(x + w), q(y)]],
                 "width": 0.04, "color": "#FFFFFF38", "closed": False, "tint": False}]
    if kind == "bubbles":
        out = []
        for _ in range(3):
            r = rng.uniform(0.03, 0.08)
            out.append({"circle": {"center": [q(x + rng.uniform(-0.15, 0.15)), q(y + rng.uniform(-0.15, 0.15))],
                                   "radius": q(r)}, "fill": "#FFFFFF18",
                        "outline": {"width": 0.015, "color": "#FFFFFF55"}, "tint": False})
        return out
    if kind == "lilies":
        r = rng.uniform(0.1, 0.16)
        return [{"circle": {"center": [q(x), q(y)], "radius": q(r)}, "fill": "#5FAE5AAA", "tint": False},
                {"polygon": [[q(x), q(y)], [q(x + r), q(y + r * 0.25)], [q(x + r), q(y - r * 0.25)]],
                 "fill": sea_hole(), "tint": False}]
    if kind == "rocks":
        n = rng.randrange(5, 8)
        r = rng.uniform(0.08, 0.16)
        pts = [[q(x + r * rng.uniform(0.7, 1.1) * math.cos(2 * math.pi * k / n)),
                q(y + r * rng.uniform(0.6, 0.9) * math.sin(2 * math.pi * k / n))] for k in range(n)]
        return [{"polygon": pts, "fill": "#5E6770CC", "outline": {"width": 0.02, "color": "#FFFFFF40"}, "tint": False}]
    if kind == "floes":
        n = rng.randrange(5, 7)
        r = rng.uniform(0.12, 0.22)
        pts = [[q(x + r * rng.uniform(0.7, 1.2) * math.cos(2 * math.pi * k / n)),
                q(y + r * rng.uniform(0.5, 0.8) * math.sin(2 * math.pi * k / n))] for k in range(n)]
        return [{"polygon": pts, "fill": "#F4FBFFDD", "outline": {"width": 0.02, "color": "#A9D7EE"}, "tint": False}]
    if kind == "sparkles":
        r = rng.uniform(0.05, 0.1)
        return [{"polygon": [[q(x), q(y + r)], [q(x + r * 0.25), q(y + r * 0.25)], [q(x + r), q(y)],
                             [q(x + r * 0.25), q(y - r * 0.25)], [q(x), q(y - r)], [q(x - r * 0.25), q(y - r * 0.25)],
                             [q(x - r), q(y)], [q(x - r * 0.25), q(y + r * 0.25)]],
                 "fill": "#FFF6D070", "tint": False}]
    # weeds
    h = rng.uniform(0.18, 0.3)
    return [{"line": [[q(x + dx), q(y - h / 2)], [q(x + dx + 0.05), q(y)], [q(x + dx - 0.03), q(y + h / 2)]],
             "width": 0.035, "color": "#1E6E4A99", "closed": False, "tint": False} for dx in (-0.06, 0.0, 0.06)]


def sea_hole():
    return "#00000000"


def near_coast(p, loops, gap):
    for loop in loops:
        for i in range(len(loop)):
            if dist_point_segment(p, loop[i], loop[(i + 1) % len(loop)]) < gap:
                return True
    return False


def mix(sea_top, sea_bottom, colour, share):
    """`share` of `colour` over the sea's middle colour, as #RRGGBB."""
    def rgb(h):
        return [int(h[i:i + 2], 16) for i in (1, 3, 5)]
    sea = [(a + b) / 2 for a, b in zip(rgb(sea_top), rgb(sea_bottom))]
    return "#" + "".join(f"{round(s + (c - s) * share):02X}" for s, c in zip(sea, rgb(colour)))


def smooth_loop(loop, rounds):
    """Chaikin's corner cutting on a closed loop, keeping every other point to stay small."""
    for _ in range(rounds):
        out = []
        for i in range(len(loop)):
            a, b = loop[i], loop[(i + 1) % len(loop)]
            out.append((0.75 * a[0] + 0.25 * b[0], 0.75 * a[1] + 0.25 * b[1]))
            out.append((0.25 * a[0] + 0.75 * b[0], 0.25 * a[1] + 0.75 * b[1]))
        loop = out[::2] if len(out) > 400 else out
    return loop


def backdrop(rng, loops, view, theme):
    x0, y0, x1, y1 = view
    top, bottom = theme["sea"]
    shapes = [{
        # Twice the view, so the sea also fills the screen while the camera zooms in from afar.
        "rect": {"center": [q((x0 + x1) / 2), q((y0 + y1) / 2)], "size": [q(2.2 * (x1 - x0)), q(2.2 * (y1 - y0))]},
        "fill": top, "gradient": {"to": bottom, "from_point": [0, q(y1)], "to_point": [0, q(y0)]},
        "tint": False}]
    outer = [loop for loop in loops if area(loop) > 0]
    # Decorations scattered over open water, not on land nor in a lagoon.
    placed = []
    for _ in range(500):
        if len(placed) >= 24:
            break
        p = (rng.uniform(x0 + 0.3, x1 - 0.3), rng.uniform(y0 + 0.3, y1 - 0.3))
        if any(point_in_poly(loop, p) for loop in outer) or near_coast(p, loops, 0.75):
            continue
        if any(math.dist(p, o) < 0.9 for o in placed):
            continue
        placed.append(p)
        shapes += decoration(rng, theme["decor"], p)
    # The glow is drawn opaque, mixed with the sea by hand: a wide see-through stroke shows
    # streaks where its segments overlap at the bends of the coast.
    faint, bright = mix(top, bottom, theme["glow"], 0.25), mix(top, bottom, theme["glow"], 0.5)
    for loop in loops:
        ring = [[q(x), q(y)] for x, y in smooth_loop(loop, 3)]
        shapes.append({"line": ring, "width": 0.95, "color": faint, "closed": True, "tint": False})
        shapes.append({"line": ring, "width": 0.55, "color": bright, "closed": True, "tint": False})
    for loop in outer:
        shapes.append({"polygon": [[q(x), q(y - 0.12)] for x, y in loop], "fill": theme["shadow"], "tint": False})
    for loop in loops:
        ring = [[q(x), q(y)] for x, y in loop]
        shapes.append({"line": ring, "width": 0.2, "color": theme["beach"], "closed": True, "tint": False})
    return {"shapes": shapes}


# The share of its convex hull that the land of a crescent or of a body with arms may fill at
# most; single islands fill 0.73-0.87 of theirs.
MAX_BENT_SOLIDITY = 0.7


def solidity(states):
    """The land's area over the area of the convex hull of all its states."""
    corners = [(s["position"][0] + x, s["position"][1] + y) for s in states for x, y in s["polygon"]]
    land = sum(area([(s["position"][0] + x, s["position"][1] + y) for x, y in s["polygon"]]) for s in states)
    return land / area(convex_hull(corners))


def make_stage(index, n_states, n_enemies, shape, side, seed):
    reach = 2 if n_states > MAX_EVERYDAY_STATES else None
    theme = THEMES[(index // SET_SIZE) % len(THEMES)]
    for attempt in range(400):
        rng = random.Random(f"stage-{seed}-{index}-{attempt}")
        shape_rng = random.Random(f"shape-{seed}-{index}-{attempt}")
        try:
            seeds, land, outlines, loops, nbrs = build_island(rng, n_states, shape, shape_rng, attempt)
            starts, hops = pick_starts(rng, land, seeds, nbrs, n_enemies, side, reach)
        except Retry:
            continue
        # Nobody starts next to the player; early stages keep them further apart.
        # (Three or more enemies on a small map leave no room for that: two steps then.)
        if min(hops[starts[0]][s] for s in starts[1:]) < (3 if n_states <= 12 and n_enemies <= 2 else 2):
            continue
        # Nodes neither crowded nor lonely.
        # Measured on the positions as written, which sit on the 0.001 grid.
        grid = {c: (q(seeds[c][0]), q(seeds[c][1])) for c in land}
        nearest = [min(math.dist(grid[c], grid[o]) for o in land if o != c) for c in land]
        if min(nearest) < 0.95 or max(nearest) > 1.5:
            continue
        states = []
        ok = True
        for c in land:
            pos = (q(seeds[c][0]), q(seeds[c][1]))
            rel = []
            for x, y in outlines[c]:
                pt = [q(q(x) - pos[0]), q(q(y) - pos[1])]
                if not rel or rel[-1] != pt:
                    rel.append(pt)
            if rel[0] == rel[-1]:
                rel.pop()
            if not is_simple([tuple(p) for p in rel]) or not point_in_poly(rel, (0, 0)) or area(rel) <= 0:
                ok = False
                break
            states.append({"position": [pos[0], pos[1]], "polygon": rel})
        if not ok:
            continue
        # A crescent or a body with arms that came out as a round lump would read as one more
        # island on a phone: its land must fill little of its convex hull.
        if FAMILIES[shape] in ("crescent", "arms") and solidity(states) > MAX_BENT_SOLIDITY:
            continue
        loopsq = [[(q(x), q(y)) for x, y in loop] for loop in loops]
        if not all(is_simple(loop) for loop in loopsq):
            continue
        xs = [p[0] for loop in loopsq for p in loop]
        ys = [p[1] for loop in loopsq for p in loop]
        w, h = max(xs) - min(xs), max(ys) - min(ys)
        size = max((h + 2 * MARGIN) / (2 * (1 - HUD_TOP - HUD_BOTTOM)),
                   (w + 2 * MARGIN) / (2 * HALF_W_PER_SIZE))
        size = math.ceil(size * 20) / 20
        if size > MAX_SCREEN_SIZE:
            continue
        cx = (max(xs) + min(xs)) / 2
        # The free band sits between the HUD strips, a little below the screen centre.
        cy = (max(ys) + min(ys)) / 2 + (HUD_TOP - HUD_BOTTOM) * size
        view = (cx - size * HALF_W_PER_SIZE - 0.5, cy - size - 0.5, cx + size * HALF_W_PER_SIZE + 0.5, cy + size + 0.5)
        index_of = {c: k for k, c in enumerate(land)}
        return {
            "ScreenSize": size,
            "CamaraPos": [q(cx), q(cy), -10],
            "CamaraAngle": [0, 0, 0],
            "MapScale": [1, 1, 1],
            "Land": theme["land"],
            "FractionPosition": [index_of[s] for s in starts],
            "States": states,
            "Backdrop": backdrop(rng, loopsq, view, theme),
        }
    # Not SystemExit: a worker of the pool must report the failure, not vanish with its stage.
    raise RuntimeError(f"stage {index + 1}: no layout found")


def dump(stage):
    """JSON with one state per line block, readable in a diff."""
    head = {k: v for k, v in stage.items() if k not in ("States", "Backdrop")}
    lines = ["{", '  "$schema": "../schemas/stage.schema.json",']
    for k, v in head.items():
        lines.append(f"  {json.dumps(k)}: {json.dumps(v)},")
    lines.append('  "States": [')
    for i, s in enumerate(stage["States"]):
        comma = "," if i + 1 < len(stage["States"]) else ""
        lines.append(f'    {{"position": {json.dumps(s["position"])},')
        lines.append(f'     "polygon": {json.dumps(s["polygon"], separators=(",", ":"))}}}{comma}')
    lines.append("  ],")
    lines.append('  "Backdrop": {"shapes": [')
    shapes = stage["Backdrop"]["shapes"]
    for i, sh in enumerate(shapes):
        comma = "," if i + 1 < len(shapes) else ""
        lines.append("    " + json.dumps(sh, separators=(",", ":")) + comma)
    lines.append("  ]}")
    lines.append("}")
    return "\n".join(lines) + "\n"


def write_stage(job):
    """Builds and writes stage i; every stage draws from its own generators, so the stages can
    be built in any order and in parallel with the same result."""
    i, out, seed = job
    n, e, shape, side = stage_plan(i)
    stage = make_stage(i, n, e, shape, side, seed)
    path = os.path.join(out, f"stage_{i + 1:03d}.json")
    with open(path, "w") as f:
        f.write(dump(stage))
    pos = [s["position"] for s in stage["States"]]
    nn = [min(math.dist(p, o) for o in pos if o is not p) for p in pos]
    return (f"{path}: {n} states, {e} enemies, {shape}, {side}, ScreenSize {stage['ScreenSize']}, "
            f"nearest node {min(nn):.2f} … {max(nn):.2f}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default="data/stages")
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--only", type=int, default=0, help="write only stage N (from 1)")
    ap.add_argument("--stages", type=int, default=STAGE_COUNT, help="how many stages to write")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="stages built at once")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    jobs = [(i, args.out, args.seed) for i in range(args.stages) if not args.only or i + 1 == args.only]
    if args.jobs <= 1 or len(jobs) == 1:
        lines = map(write_stage, jobs)
    else:
        pool = multiprocessing.Pool(args.jobs)
        lines = pool.imap(write_stage, jobs)
    for line in lines:
        print(line, file=sys.stderr)


if __name__ == "__main__":
    main()
