#!/usr/bin/env python3
"""Generates the stage maps in data/stages/ (Python 3 standard library only).

Each stage is an island cut into states. Seed points are spread by Poisson-disc sampling and
two rounds of Lloyd relaxation over a field larger than the island; a noisy oval picks the
land seeds, the rest are sea. The Voronoi diagram of all seeds gives the state outlines: the
land cells are the states, the land-sea edges the coastline. Every Voronoi edge is then bent
into a gentle curve (a sum of sines, stronger on the coast), kept inside the two triangles
(seed, edge) on either side so that curves never cross; both neighbours use the very same
curve, so borders are shared exactly.

Output: stage_NN.json, polygons relative to the state's position, all numbers on a 0.001 grid.
Run from the repo root:  python3 tools/gen_stages.py [--out data/stages] [--seed 7]
"""

import argparse
import json
import math
import os
import random
import sys

# (states, enemy fractions, island shape) per stage, in level order.
STAGES = [
    (8, 1, "oval"), (9, 1, "bean"), (10, 1, "boot"), (10, 1, "twin"), (12, 2, "clover"),
    (13, 2, "oval"), (14, 2, "bean"), (16, 2, "twin"), (17, 3, "clover"), (19, 3, "boot"),
    (21, 3, "oval"), (23, 3, "twin"), (25, 4, "bean"), (27, 4, "clover"), (30, 4, "boot"),
]

SPACING = 1.0        # Poisson-disc distance between seeds (world units)
HALF_W_PER_SIZE = 0.5625  # visible half width per unit of ScreenSize (540 x 960)
HUD_TOP = 0.12        # share of the screen height kept for the HUD at the top
HUD_BOTTOM = 0.10     # and at the bottom
MARGIN = 0.6         # world units kept free around the coast (glow, breathing room)
GRID = 1000           # numbers are written on a 1/GRID grid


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
    n = len(poly)
    for i in range(n):
        a, b = poly[i], poly[(i + 1) % n]
        if a == b:
            return False
        for k in range(i + 2, n):
            if i == 0 and k == n - 1:
                continue
            if segments_cross(a, b, poly[k], poly[(k + 1) % n]):
                return False
    return True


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

def poisson_disc(rng, w, h, r, tries=30):
    """Bridson's sampling in [-w/2, w/2] x [-h/2, h/2]."""
    cell = r / math.sqrt(2)
    gw, gh = int(w / cell) + 1, int(h / cell) + 1
    grid = [[None] * gh for _ in range(gw)]
    pts, active = [], []

    def gi(p):
        return int((p[0] + w / 2) / cell), int((p[1] + h / 2) / cell)

    def fits(p):
        if not (-w / 2 <= p[0] < w / 2 and -h / 2 <= p[1] < h / 2):
            return False
        x, y = gi(p)
        for i in range(max(0, x - 2), min(gw, x + 3)):
            for j in range(max(0, y - 2), min(gh, y + 3)):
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
        for _ in range(tries):
            a = rng.uniform(0, 2 * math.pi)
            d = rng.uniform(r, 2 * r)
            p = (base[0] + d * math.cos(a), base[1] + d * math.sin(a))
            if fits(p):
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


# Island outlines as unions of noisy ovals (centre x, centre y, half width, half height) in a
# unit frame about 1.3 wide and 2 tall; the frame is scaled to the land area a stage needs.
SHAPES = {
    "oval": [(0, 0, 0.62, 1.0)],
    "twin": [(-0.16, 0.5, 0.55, 0.52), (0.16, -0.5, 0.55, 0.52)],
    "bean": [(-0.22, 0.58, 0.45, 0.45), (0.2, 0.0, 0.46, 0.48), (-0.22, -0.58, 0.45, 0.45)],
    "clover": [(0, 0.45, 0.52, 0.55), (-0.36, -0.4, 0.45, 0.5), (0.36, -0.4, 0.45, 0.5)],
    "boot": [(-0.08, 0.22, 0.58, 0.8), (0.42, -0.72, 0.34, 0.3)],
}


def island_score_fn(rng, shape, scale):
    """Score < 1 inside the noisy island. Low harmonics give lobes and bays."""
    blobs = []
    tilt = rng.uniform(-0.2, 0.2)
    flip = rng.choice((-1, 1))
    for cx, cy, a, b in SHAPES[shape]:
        harmonics = [(k, rng.uniform(0.04, 0.13) / (k ** 0.6), rng.uniform(0, 2 * math.pi))
                     for k in range(2, 6)]
        blobs.append((flip * cx * scale, cy * scale, a * scale, b * scale, harmonics))

    def score(p):
        x = p[0] * math.cos(tilt) + p[1] * math.sin(tilt)
        y = -p[0] * math.sin(tilt) + p[1] * math.cos(tilt)
        best = 1e9
        for cx, cy, a, b, harmonics in blobs:
            dx, dy = (x - cx) / a, (y - cy) / b
            th = math.atan2(dy, dx)
            r = 1 + sum(amp * math.sin(k * th + ph) for k, amp, ph in harmonics)
            best = min(best, math.hypot(dx, dy) / r)
        return best
    return score


def shape_area(shape):
    """Area of the unit-frame shape, by counting grid points."""
    step, n = 0.02, 0
    for i in range(-100, 101):
        for j in range(-75, 76):
            x, y = j * step, i * step
            if any(((x - cx) / a) ** 2 + ((y - cy) / b) ** 2 < 1 for cx, cy, a, b in SHAPES[shape]):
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


def build_island(rng, n_states, shape, shape_rng):
    land_area = n_states * SPACING * SPACING * 0.92
    scale = math.sqrt(land_area / shape_area(shape))
    score = island_score_fn(shape_rng, shape, scale)
    fw, fh = 1.6 * scale + 6 * SPACING, 2.2 * scale + 6 * SPACING
    seeds = poisson_disc(rng, fw, fh, SPACING)
    box = (-fw / 2 - 1, -fh / 2 - 1, fw / 2 + 1, fh / 2 + 1)
    reach = 4 * SPACING
    for _ in range(2):  # Lloyd relaxation evens out the cells
        seeds = [centroid(voronoi_cell(i, seeds, box, reach)[0]) for i in range(len(seeds))]

    order = sorted(range(len(seeds)), key=lambda i: score(seeds[i]))
    land = set(order[:n_states])
    cells = {i: voronoi_cell(i, seeds, box, reach) for i in range(len(seeds))}

    # Land must be one piece without lakes and without cells touching at a single corner.
    nbrs = {i: set(l for l in cells[i][1] if l >= 0) for i in cells}
    for i in land:
        if -1 in cells[i][1]:
            raise Retry("land touches the field's edge")
    start = next(iter(land))
    seen, todo = {start}, [start]
    while todo:
        c = todo.pop()
        for n in nbrs[c]:
            if n in land and n not in seen:
                seen.add(n)
                todo.append(n)
    if seen != land:
        raise Retry("land in pieces")
    sea = [i for i in cells if i not in land]
    outer = [i for i in sea if -1 in cells[i][1]]
    seen, todo = set(outer), list(outer)
    while todo:
        c = todo.pop()
        for n in nbrs[c]:
            if n not in land and n not in seen:
                seen.add(n)
                todo.append(n)
    if len(seen) != len(sea):
        raise Retry("a lake inside the island")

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

    # The coastline as one closed loop.
    k0 = next(iter(coast_out))
    coast, k, guard = [], k0, 0
    while True:
        kb, run = coast_out[k]
        coast += run
        k = kb
        guard += 1
        if k == k0:
            break
        if k not in coast_out or guard > len(coast_out):
            raise Retry("coast does not close")
    if guard != len(coast_out):
        raise Retry("coast has more than one loop")
    return seeds, sorted(land), outlines, coast, nbrs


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


def pick_starts(land, seeds, nbrs, n_enemies):
    """Player and enemies as far apart as the map allows: the player on the end of the map's
    longest path that lies lower on screen, enemies by farthest-point choice."""
    nodes = set(land)
    hops = {c: hop_distances(c, nodes, nbrs) for c in land}

    def far(a, b):
        return hops[a][b] * 10 + math.dist(seeds[a], seeds[b])

    pa, pb = max(((a, b) for a in land for b in land if a < b), key=lambda ab: far(*ab))
    player = pa if seeds[pa][1] < seeds[pb][1] else pb
    starts = [player]
    while len(starts) < n_enemies + 1:
        best = max((c for c in land if c not in starts),
                   key=lambda c: (min(hops[s][c] for s in starts),
                                  min(math.dist(seeds[s], seeds[c]) for s in starts)))
        starts.append(best)
    return starts, hops


# ---------------------------------------------------------------- backdrop sprite

def backdrop(rng, coast, view, ocean_top, ocean_bottom):
    x0, y0, x1, y1 = view
    shapes = [{
        # Twice the view, so the sea also fills the screen while the camera zooms in from afar.
        "rect": {"center": [q((x0 + x1) / 2), q((y0 + y1) / 2)], "size": [q(2.2 * (x1 - x0)), q(2.2 * (y1 - y0))]},
        "fill": ocean_top, "gradient": {"to": ocean_bottom, "from_point": [0, q(y1)], "to_point": [0, q(y0)]},
        "tint": False}]
    # Little wave marks scattered over open water.
    placed = []
    for _ in range(400):
        if len(placed) >= 26:
            break
        p = (rng.uniform(x0 + 0.3, x1 - 0.3), rng.uniform(y0 + 0.3, y1 - 0.3))
        if point_in_poly(coast, p) or min(dist_point_segment(p, coast[i], coast[(i + 1) % len(coast)])
                                          for i in range(len(coast))) < 0.75:
            continue
        if any(math.dist(p, o) < 0.9 for o in placed):
            continue
        placed.append(p)
        w = rng.uniform(0.16, 0.26)
        shapes.append({"line": [[q(p[0] - w), q(p[1])], [q(p[0] - w / 2), q(p[1] + 0.06)], [q(p[0]), q(p[1])],
                                [q(p[0] + w / 2), q(p[1] + 0.06)], [q(p[0] + w), q(p[1])]],
                       "width": 0.04, "color": "#FFFFFF38", "closed": False, "tint": False})
    ring = [[q(x), q(y)] for x, y in coast]
    shapes.append({"line": ring, "width": 0.95, "color": "#9FE3F233", "closed": True, "tint": False})
    shapes.append({"line": ring, "width": 0.55, "color": "#C8F3FA55", "closed": True, "tint": False})
    shapes.append({"polygon": [[q(x), q(y - 0.12)] for x, y in coast], "fill": "#0B3B5A55", "tint": False})
    shapes.append({"line": ring, "width": 0.2, "color": "#F7E6B5", "closed": True, "tint": False})
    return {"shapes": shapes}


OCEANS = [("#4FB3D9", "#2B7FB8"), ("#56BCD6", "#2C86A8"), ("#5AA9E0", "#3171B5"),
          ("#4DB8C9", "#267E9E")]


def make_stage(index, n_states, n_enemies, shape, seed):
    for attempt in range(200):
        rng = random.Random(f"stage-{seed}-{index}-{attempt}")
        shape_rng = random.Random(f"shape-{seed}-{index}-{attempt}")
        try:
            seeds, land, outlines, coast, nbrs = build_island(rng, n_states, shape, shape_rng)
        except Retry:
            continue
        starts, hops = pick_starts(land, seeds, nbrs, n_enemies)
        # Early stages: nobody starts next to the player.
        if min(hops[starts[0]][s] for s in starts[1:]) < (3 if n_states <= 12 else 2):
            continue
        # Nodes neither crowded nor lonely.
        nearest = [min(math.dist(seeds[c], seeds[o]) for o in land if o != c) for c in land]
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
        coastq = [(q(x), q(y)) for x, y in coast]
        if not is_simple(coastq):
            continue
        xs = [p[0] for p in coastq]
        ys = [p[1] for p in coastq]
        w, h = max(xs) - min(xs), max(ys) - min(ys)
        size = max((h + 2 * MARGIN) / (2 * (1 - HUD_TOP - HUD_BOTTOM)),
                   (w + 2 * MARGIN) / (2 * HALF_W_PER_SIZE))
        size = math.ceil(size * 20) / 20
        cx = (max(xs) + min(xs)) / 2
        # The free band sits between the HUD strips, a little below the screen centre.
        cy = (max(ys) + min(ys)) / 2 + (HUD_TOP - HUD_BOTTOM) * size
        view = (cx - size * HALF_W_PER_SIZE - 0.5, cy - size - 0.5, cx + size * HALF_W_PER_SIZE + 0.5, cy + size + 0.5)
        ocean = OCEANS[index % len(OCEANS)]
        index_of = {c: k for k, c in enumerate(land)}
        return {
            "ScreenSize": size,
            "CamaraPos": [q(cx), q(cy), -10],
            "CamaraAngle": [0, 0, 0],
            "MapScale": [1, 1, 1],
            "FractionPosition": [index_of[s] for s in starts],
            "States": states,
            "Backdrop": backdrop(rng, coastq, view, *ocean),
        }
    raise SystemExit(f"stage {index + 1}: no layout found")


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


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default="data/stages")
    ap.add_argument("--seed", type=int, default=7)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for i, (n, e, shape) in enumerate(STAGES):
        stage = make_stage(i, n, e, shape, args.seed)
        path = os.path.join(args.out, f"stage_{i + 1:02d}.json")
        with open(path, "w") as f:
            f.write(dump(stage))
        pos = [s["position"] for s in stage["States"]]
        nn = [min(math.dist(p, o) for o in pos if o is not p) for p in pos]
        print(f"{path}: {n} states, {e} enemies, {shape}, ScreenSize {stage['ScreenSize']}, "
              f"nearest node {min(nn):.2f} … {max(nn):.2f}", file=sys.stderr)


if __name__ == "__main__":
    main()
