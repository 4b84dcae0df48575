#!/usr/bin/env python3
"""Writes the skin art under data/Resources/Skins/ as vector sprites (docs/sprites.md).

Flags ("Bodes/"): a ball of radius 5 at the origin in the fraction colour with a flag pattern,
a soft shade, a glossy highlight and a bold outline. Hats and faces sit on the same ball.
Packs combine one flag, hat and face and carry a cover picture. neutral.json is the outfit of
neutral nodes. Python 3 standard library only; run from the repo root:
  python3 tools/gen_skins.py [--out data/Resources/Skins]
"""

import argparse
import json
import math
import os

INK = "#2A2238"        # outline colour
OUTLINE = 0.42         # outline width on the ball, sprite units
R = 5.0                # ball radius
WHITE = "#FFFFFF"

# ---------------------------------------------------------------- helpers


def r3(v):
    return round(v, 3)


def pts(points):
    """Rounded points without repeats or straight-through corners (so outlines stay simple)."""
    out = []
    for x, y in points:
        p = [r3(x), r3(y)]
        if not out or out[-1] != p:
            out.append(p)
    while len(out) > 1 and out[0] == out[-1]:
        out.pop()
    changed = True
    while changed and len(out) > 3:
        changed = False
        for i in range(len(out)):
            a, b, c = out[i - 1], out[i], out[(i + 1) % len(out)]
            if abs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) < 1e-6:
                out.pop(i)
                changed = True
                break
    return out


def line_pts(points):
    out = []
    for x, y in points:
        p = [r3(x), r3(y)]
        if not out or out[-1] != p:
            out.append(p)
    return out


def circle_pts(cx, cy, r, n=64, a0=0.0, a1=2 * math.pi):
    return [(cx + r * math.cos(a0 + (a1 - a0) * i / n), cy + r * math.sin(a0 + (a1 - a0) * i / n))
            for i in range(n)]


def ellipse_pts(cx, cy, rx, ry, rot=0.0, n=40):
    c, s = math.cos(rot), math.sin(rot)
    out = []
    for i in range(n):
        a = 2 * math.pi * i / n
        x, y = rx * math.cos(a), ry * math.sin(a)
        out.append((cx + x * c - y * s, cy + x * s + y * c))
    return out


BALL = circle_pts(0, 0, R - 0.02, 96)


def clip_convex(subject, clip):
    """Sutherland-Hodgman: the part of `subject` inside the convex counter-clockwise `clip`."""
    out = subject
    for i in range(len(clip)):
        a, b = clip[i], clip[(i + 1) % len(clip)]
        inp, out = out, []
        if not inp:
            break

        def inside(p):
            return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]) >= 0

        for k in range(len(inp)):
            p, q = inp[k], inp[(k + 1) % len(inp)]
            if inside(p):
                out.append(p)
            if inside(p) != inside(q):
                dx, dy = q[0] - p[0], q[1] - p[1]
                ex, ey = b[0] - a[0], b[1] - a[1]
                t = ((a[0] - p[0]) * ey - (a[1] - p[1]) * ex) / (dx * ey - dy * ex)
                out.append((p[0] + dx * t, p[1] + dy * t))
    return out


def ccw(poly):
    s = sum(poly[i][0] * poly[(i + 1) % len(poly)][1] - poly[(i + 1) % len(poly)][0] * poly[i][1]
            for i in range(len(poly)))
    return poly if s > 0 else poly[::-1]


def on_ball(poly, fill, tint=True):
    """A convex pattern piece clipped to the ball."""
    part = clip_convex(ccw(poly), BALL)
    if len(part) < 3:
        return []
    sh = {"polygon": pts(part), "fill": fill}
    if not tint:
        sh["tint"] = False
    return [sh]


def rect_pts(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def rotate(points, ang, cx=0.0, cy=0.0):
    c, s = math.cos(ang), math.sin(ang)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


def star_pts(cx, cy, r, n=5, inner=0.45, rot=math.pi / 2):
    out = []
    for i in range(2 * n):
        rr = r if i % 2 == 0 else r * inner
        a = rot + math.pi * i / n
        out.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return out


def poly(points, fill, outline=None, tint=False, width=0.35):
    sh = {"polygon": pts(points), "fill": fill}
    if outline:
        sh["outline"] = {"width": width, "color": outline}
    if not tint:
        sh["tint"] = False
    return sh


def circ(cx, cy, r, fill, outline=None, tint=False, width=0.35):
    sh = {"circle": {"center": [r3(cx), r3(cy)], "radius": r3(r)}, "fill": fill}
    if outline:
        sh["outline"] = {"width": width, "color": outline}
    if not tint:
        sh["tint"] = False
    return sh


def ell(cx, cy, rx, ry, fill, outline=None, tint=False, width=0.35):
    sh = {"ellipse": {"center": [r3(cx), r3(cy)], "radii": [r3(rx), r3(ry)]}, "fill": fill}
    if outline:
        sh["outline"] = {"width": width, "color": outline}
    if not tint:
        sh["tint"] = False
    return sh


def rrect(cx, cy, w, h, rad, fill, outline=None, tint=False, width=0.35):
    sh = {"rect": {"center": [r3(cx), r3(cy)], "size": [r3(w), r3(h)], "radius": r3(rad)}, "fill": fill}
    if outline:
        sh["outline"] = {"width": width, "color": outline}
    if not tint:
        sh["tint"] = False
    return sh


def line(points, width, color, closed=False):
    return {"line": line_pts(points), "width": r3(width), "color": color, "closed": closed, "tint": False}


def arc(cx, cy, r, a0, a1, n=16):
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def shade(c, f):
    """Colour c darkened (f < 1) or lightened (f > 1) toward black or white."""
    r, g, b = int(c[1:3], 16), int(c[3:5], 16), int(c[5:7], 16)
    if f < 1:
        r, g, b = r * f, g * f, b * f
    else:
        t = f - 1
        r, g, b = r + (255 - r) * t, g + (255 - g) * t, b + (255 - b) * t
    return f"#{round(r):02X}{round(g):02X}{round(b):02X}"


# ---------------------------------------------------------------- flags

def ball_finish():
    """Shade, gloss and outline laid over every flag (not tinted)."""
    return [
        {"circle": {"center": [0, 0], "radius": R}, "fill": "#00000000", "tint": False,
         "gradient": {"to": "#1A103040", "from_point": [-1.5, 2.0], "to_point": [2.6, -4.6]}},
        poly(ellipse_pts(-1.95, 2.55, 1.75, 0.95, rot=0.5), "#FFFFFF99"),
        circ(-3.35, 0.95, 0.42, "#FFFFFFB0"),
        {"circle": {"center": [0, 0], "radius": R}, "fill": "#00000000", "tint": False,
         "outline": {"width": OUTLINE, "color": INK}},
    ]


def flag(base, pattern):
    shapes = [{"circle": {"center": [0, 0], "radius": R}, "fill": base}]
    shapes += pattern
    shapes += ball_finish()
    return {"shapes": shapes}


def p_nordic(c):
    return on_ball(rect_pts(-2.6, -6, -1.0, 6), c) + on_ball(rect_pts(-6, -0.9, 6, 0.7), c)


def p_bands(bands):
    out = []
    for y0, y1, c in bands:
        out += on_ball(rect_pts(-6, y0, 6, y1), c)
    return out


def p_vbands(bands):
    out = []
    for x0, x1, c in bands:
        out += on_ball(rect_pts(x0, -6, x1, 6), c)
    return out


def p_diagonal(w, c, ang, edge=None):
    out = []
    if edge:
        out += on_ball(rotate(rect_pts(-8, -w / 2 - 0.35, 8, w / 2 + 0.35), ang), edge)
    out += on_ball(rotate(rect_pts(-8, -w / 2, 8, w / 2), ang), c)
    return out


def p_saltire(w, c):
    return (on_ball(rotate(rect_pts(-8, -w / 2, 8, w / 2), math.pi / 4), c) +
            on_ball(rotate(rect_pts(-8, -w / 2, 8, w / 2), -math.pi / 4), c))


def p_rays(n, c, cx=0, cy=-1.2):
    out = []
    for i in range(n):
        a0 = 2 * math.pi * i / n
        a1 = a0 + math.pi / n
        out += on_ball([(cx, cy), (cx + 9 * math.cos(a0), cy + 9 * math.sin(a0)),
                        (cx + 9 * math.cos(a1), cy + 9 * math.sin(a1))], c)
    return out


def p_hoist(c, depth=2.2):
    return on_ball([(-6, -6), (depth, 0), (-6, 6)], c)


def p_checker(c, size=1.7):
    out = []
    for i in range(-3, 3):
        for j in range(-3, 3):
            if (i + j) % 2 == 0:
                out += on_ball(rect_pts(i * size, j * size, (i + 1) * size, (j + 1) * size), c)
    return out


def p_star(cx, cy, r, c, n=5):
    return [poly(star_pts(cx, cy, r, n), c, tint=True)]


def p_disc(cx, cy, r, c):
    return on_ball(circle_pts(cx, cy, r, 48), c)


def p_dots(c, rr=0.55):
    out = []
    for x, y in [(-3.2, 1.8), (-1.2, 3.6), (1.6, 3.4), (3.4, 1.4), (3.6, -1.6), (1.8, -3.6),
                 (-1.0, -3.9), (-3.4, -2.0), (-4.1, -0.1)]:
        out += on_ball(circle_pts(x, y, rr, 24), c)
    return out


# name, colour (the fraction colour), pattern maker
FLAGS = [
    ("sky", "#56B4E9", lambda c: p_nordic(WHITE) + on_ball(rect_pts(-2.2, -6, -1.4, 6), "#0072B2")
     + on_ball(rect_pts(-6, -0.5, 6, 0.3), "#0072B2")),
    ("vermillion", "#D55E00", lambda c: p_bands([(-6, -2.3, shade(c, 0.78)), (-2.3, -1.5, WHITE)])
     + p_star(-2.4, 2.5, 1.05, "#F0E442")),
    ("jade", "#009E73", lambda c: p_diagonal(2.0, WHITE, math.radians(35), edge="#F0E442")),
    ("lemon", "#F0E442", lambda c: p_rays(12, shade(c, 1.45)) + p_disc(0, -1.2, 1.6, shade(c, 1.45))),
    ("orchid", "#CC79A7", lambda c: p_dots(WHITE, 0.62)),
    ("amber", "#E69F00", lambda c: p_hoist(shade(c, 0.75), -0.6) + p_hoist(WHITE, -1.6)
     + p_star(-3.75, 0.0, 0.62, c)),
    ("ocean", "#0072B2", lambda c: p_bands([(2.6, 6, "#56B4E9"), (-6, -2.8, "#56B4E9")])
     + p_star(2.6, 3.7, 0.55, WHITE) + p_star(-2.0, -3.7, 0.55, WHITE)),
    ("wine", "#882255", lambda c: p_saltire(1.5, "#F2C6D8")),
    ("teal", "#44AA99", lambda c: p_vbands([(-6, -2.6, shade(c, 0.7)), (2.6, 6, shade(c, 0.7))])),
    ("indigo", "#332288", lambda c: p_star(-2.5, 2.3, 1.0, "#F0E442") + p_star(2.6, 2.6, 0.5, WHITE)
     + p_star(3.2, -0.4, 0.4, WHITE) + p_star(-3.5, -1.2, 0.4, WHITE)
     + p_bands([(-6, -3.0, "#6C5FC7")])),
    ("olive", "#999933", lambda c: p_checker(shade(c, 0.78))),
    ("rose", "#EE6677", lambda c: p_bands([(1.7, 2.7, WHITE), (-2.9, -1.9, WHITE)])),
]

NEUTRAL_COLOR = "#BBBBBB"


def color_distance(a, b):
    pa = [int(a[i:i + 2], 16) / 255 for i in (1, 3, 5)]
    pb = [int(b[i:i + 2], 16) / 255 for i in (1, 3, 5)]
    return math.sqrt(sum((x - y) ** 2 for x, y in zip(pa, pb)))


# ---------------------------------------------------------------- hats

def h_sprout():
    return [
        line([(0, 4.8), (0.1, 5.8), (0.3, 6.6)], 0.55, INK),
        line([(0, 4.8), (0.1, 5.8), (0.3, 6.6)], 0.3, "#3E8E3A"),
        poly([(0.3, 6.6), (1.2, 7.7), (2.6, 7.6), (2.2, 6.6), (1.0, 6.2)], "#7BCB5B", INK),
        poly([(0.3, 6.6), (-0.8, 7.3), (-2.0, 7.0), (-1.6, 6.2), (-0.5, 6.1)], "#9BDB6C", INK),
        line([(0.6, 6.6), (1.8, 7.2)], 0.12, "#FFFFFF88"),
    ]


def h_crown():
    base = [(-3.0, 4.0), (3.0, 4.0), (3.4, 7.2), (1.7, 5.6), (0.0, 7.9), (-1.7, 5.6), (-3.4, 7.2)]
    return [
        poly(base, "#F5C542", INK),
        poly([(-3.0, 4.0), (3.0, 4.0), (3.1, 4.9), (-3.1, 4.9)], "#E0A526", INK, width=0.25),
        circ(0, 7.9, 0.45, "#EE6677", INK, width=0.25),
        circ(-3.4, 7.2, 0.38, "#56B4E9", INK, width=0.25),
        circ(3.4, 7.2, 0.38, "#56B4E9", INK, width=0.25),
        circ(0, 4.45, 0.32, "#EE6677"),
        circ(-1.9, 4.45, 0.26, "#009E73"),
        circ(1.9, 4.45, 0.26, "#009E73"),
        line([(-2.3, 5.3), (-1.7, 5.9)], 0.2, "#FFFFFFAA"),
    ]


def h_tophat():
    return [
        rrect(0, 4.55, 7.4, 0.9, 0.45, "#2E2A3A", INK),
        rrect(0, 6.9, 4.6, 4.2, 0.35, "#3A354A", INK),
        rrect(0, 5.5, 4.6, 0.9, 0.0, "#D55E00", INK, width=0.25),
        rrect(-1.5, 7.3, 0.45, 2.6, 0.22, "#FFFFFF33"),
    ]


def h_cap():
    dome = arc(0, 3.6, 3.6, 0, 180, 24)
    return [
        poly([(0.5, 3.6), (6.6, 3.3), (6.4, 4.2), (2.5, 4.6)], "#C7362F", INK),
        poly(dome, "#EE6677", INK),
        line(arc(0, 3.6, 3.6, 90, 90, 1) + [(0, 7.2), (0, 3.7)], 0.2, "#C7362F"),
        circ(0, 7.25, 0.45, "#C7362F", INK, width=0.25),
        poly(ellipse_pts(-1.5, 5.6, 0.9, 0.5, rot=0.6), "#FFFFFF66"),
    ]


def h_beanie():
    dome = arc(0, 3.9, 3.9, 0, 180, 24)
    return [
        poly(dome, "#56B4E9", INK),
        line([(-1.3, 4.3), (-1.1, 7.2)], 0.25, "#3F9BD0"),
        line([(1.3, 4.3), (1.1, 7.2)], 0.25, "#3F9BD0"),
        rrect(0, 4.15, 8.2, 1.3, 0.6, "#F5F5F5", INK),
        circ(0, 8.05, 0.95, "#F5F5F5", INK),
        circ(-0.3, 8.3, 0.3, "#FFFFFF"),
    ]


def h_party():
    tip = (1.2, 10.0)
    base_l, base_r = (-2.6, 4.0), (2.8, 4.4)
    stripes = []
    for t0, t1, col in [(0.12, 0.3, "#F0E442"), (0.45, 0.6, "#56B4E9"), (0.75, 0.86, "#F0E442")]:
        def at(t, p):
            return (p[0] + (tip[0] - p[0]) * t, p[1] + (tip[1] - p[1]) * t)
        stripes.append(poly([at(t0, base_l), at(t0, base_r), at(t1, base_r), at(t1, base_l)], col))
    return [poly([base_l, base_r, tip], "#CC79A7", INK)] + stripes + [
        line([base_l, base_r, tip, base_l], 0.35, INK, closed=True),
        circ(tip[0], tip[1], 0.75, "#F0E442", INK),
        circ(-1.2, 4.6, 0.25, "#FFFFFF"), circ(0.6, 6.8, 0.22, "#FFFFFF"),
    ]


def h_cowboy():
    brim = arc(0, 4.3, 6.4, 200, 340, 20)
    brim = [(p[0], 4.3 + (p[1] - 4.3) * 0.18) for p in brim]
    brim += [(6.8, 5.1), (5.0, 4.6), (-5.0, 4.6), (-6.8, 5.1)][::-1][::-1]
    crown = [(-2.9, 4.5), (2.9, 4.5), (3.1, 7.0), (1.4, 7.8), (0.0, 7.1), (-1.4, 7.8), (-3.1, 7.0)]
    return [
        poly(crown, "#B9773A", INK),
        poly([(-2.95, 4.5), (2.95, 4.5), (3.0, 5.3), (-3.0, 5.3)], "#6B3E1F", INK, width=0.25),
        poly([(-6.8, 5.2), (-4.8, 4.3), (0, 3.9), (4.8, 4.3), (6.8, 5.2), (5.2, 3.6), (0, 3.1), (-5.2, 3.6)],
             "#A8672F", INK),
        line([(-2.0, 6.0), (-1.7, 7.1)], 0.22, "#FFFFFF55"),
    ]


def h_viking():
    dome = arc(0, 3.8, 3.8, 0, 180, 24)
    horn_l = [(-3.2, 5.0), (-4.8, 5.8), (-5.9, 7.6), (-5.6, 9.2), (-5.0, 7.8), (-4.0, 6.9), (-2.6, 6.4)]
    horn_r = [(-x, y) for x, y in horn_l][::-1]
    return [
        poly(horn_l, "#F4EBD0", INK),
        poly(horn_r, "#F4EBD0", INK),
        poly(dome, "#A9B4C2", INK),
        rrect(0, 4.1, 8.0, 1.1, 0.4, "#C99A3B", INK),
        circ(-2.4, 4.1, 0.22, "#7A5A1E"), circ(0, 4.1, 0.22, "#7A5A1E"), circ(2.4, 4.1, 0.22, "#7A5A1E"),
        line([(0, 4.7), (0, 7.5)], 0.55, "#8893A3"),
        poly(ellipse_pts(-1.6, 6.2, 0.8, 0.45, rot=0.7), "#FFFFFF77"),
    ]


def h_chef():
    return [
        rrect(0, 5.0, 5.0, 1.8, 0.3, "#FFFFFF", INK),
        circ(-2.0, 7.0, 1.6, "#FFFFFF", INK),
        circ(2.0, 7.0, 1.6, "#FFFFFF", INK),
        circ(0, 7.8, 2.0, "#FFFFFF", INK),
        rrect(0, 6.0, 4.4, 1.2, 0.0, "#FFFFFF"),
        line([(-1.2, 4.5), (-1.2, 5.6)], 0.2, "#D7DCE3"),
        line([(0.0, 4.5), (0.0, 5.6)], 0.2, "#D7DCE3"),
        line([(1.2, 4.5), (1.2, 5.6)], 0.2, "#D7DCE3"),
    ]


def h_wizard():
    cone = [(-2.8, 4.4), (2.8, 4.4), (1.4, 7.6), (2.9, 10.3), (0.0, 8.2)]
    return [
        poly(cone, "#332288", INK),
        poly(ellipse_pts(0, 4.3, 4.9, 0.9), "#443399", INK),
        poly(star_pts(0.1, 6.1, 0.75), "#F0E442"),
        poly(star_pts(1.6, 8.4, 0.4), "#F0E442"),
        circ(-1.3, 5.2, 0.18, "#FFFFFF"),
        circ(2.9, 10.3, 0.45, "#F0E442", INK, width=0.25),
    ]


def h_bow():
    cx, cy = 2.2, 5.6
    left = [(cx, cy), (cx - 2.8, cy + 1.9), (cx - 3.1, cy - 0.1), (cx - 2.5, cy - 1.7)]
    right = [(cx, cy), (cx + 2.5, cy - 1.7), (cx + 3.1, cy - 0.1), (cx + 2.8, cy + 1.9)]
    return [
        poly([(cx - 0.3, cy), (cx - 1.1, cy - 2.2), (cx - 0.3, cy - 1.9), (cx + 0.2, cy - 0.2)], "#E5678F", INK, width=0.3),
        poly([(cx + 0.3, cy), (cx + 1.3, cy - 2.1), (cx + 0.5, cy - 1.9), (cx - 0.2, cy - 0.2)], "#E5678F", INK, width=0.3),
        poly(left, "#F28AB0", INK),
        poly(right, "#F28AB0", INK),
        circ(cx, cy, 0.85, "#E5678F", INK),
        line([(cx - 2.3, cy + 1.0), (cx - 1.2, cy + 0.5)], 0.22, "#FFFFFF88"),
        line([(cx + 2.3, cy + 1.0), (cx + 1.2, cy + 0.5)], 0.22, "#FFFFFF88"),
    ]


def h_propeller():
    segs = []
    cols = ["#E69F00", "#56B4E9", "#EE6677", "#009E73"]
    for i in range(4):
        segs.append(poly([(0, 3.6)] + arc(0, 3.6, 3.6, i * 45, (i + 1) * 45, 6), cols[i]))
    return segs + [
        line(arc(0, 3.6, 3.6, 0, 180, 24) + [(-3.6, 3.6)], 0.35, INK, closed=True),
        line([(0, 7.2), (0, 8.0)], 0.45, INK),
        poly([(0, 8.1), (-3.2, 8.6), (-3.4, 8.1), (-3.0, 7.8)], "#F0E442", INK, width=0.28),
        poly([(0, 8.1), (3.2, 7.6), (3.4, 8.1), (3.0, 8.4)], "#F0E442", INK, width=0.28),
        circ(0, 8.1, 0.42, "#D55E00", INK, width=0.25),
    ]


HATS = [("sprout", h_sprout), ("crown", h_crown), ("tophat", h_tophat), ("cap", h_cap),
        ("beanie", h_beanie), ("party", h_party), ("cowboy", h_cowboy), ("viking", h_viking),
        ("chef", h_chef), ("wizard", h_wizard), ("bow", h_bow), ("propeller", h_propeller)]


# ---------------------------------------------------------------- faces

EX, EY = 1.65, 1.0   # eye centres at (±EX, EY)


def eye_round(x, y, rx=0.95, ry=1.15, px=0.25, py=-0.1, pr=0.55):
    return [ell(x, y, rx, ry, "#FFFFFF", INK, width=0.3),
            circ(x + px, y + py, pr, INK),
            circ(x + px - 0.2, y + py + 0.22, 0.2, "#FFFFFF")]


def both(f):
    return f(-EX, EY) + f(EX, EY)


def m_smile(w=1.3, y=-1.3, depth=0.7):
    return [line([(-w, y + 0.2), (-w * 0.5, y - depth * 0.8), (0, y - depth), (w * 0.5, y - depth * 0.8), (w, y + 0.2)],
                 0.42, INK)]


def m_open(w=1.5, y=-1.0, d=1.6, tongue=True):
    shape = [(-w, y)] + [(w * math.cos(math.radians(a)), y - d * math.sin(math.radians(a)))
                         for a in range(180, 361, 15)][1:] + [(w, y)]
    shape = [(-w, y)] + [(w * math.cos(math.radians(180 + a)), y - d * math.sin(math.radians(a)))
                         for a in range(0, 181, 12)]
    out = [poly(shape, "#7A1F35", INK, width=0.32)]
    if tongue:
        out.append(poly(clip_convex(ccw(ellipse_pts(0.2, y - d * 0.85, w * 0.55, d * 0.45)), ccw(shape)), "#F28AA0"))
    return out


def f_happy():
    return both(lambda x, y: eye_round(x, y)), m_smile()


def f_determined():
    eyes = both(lambda x, y: eye_round(x, y, ry=0.95, py=-0.2))
    eyes += [line([(-2.6, 2.6), (-0.8, 2.1)], 0.45, INK), line([(2.6, 2.6), (0.8, 2.1)], 0.45, INK)]
    return eyes, [line([(-1.0, -1.4), (1.1, -1.2)], 0.42, INK)]


def f_sleepy():
    eyes = [line(arc(-EX, EY + 0.3, 0.8, 200, 340, 10), 0.4, INK),
            line(arc(EX, EY + 0.3, 0.8, 200, 340, 10), 0.4, INK),
            ell(-2.5, -0.4, 0.6, 0.35, "#F28AA066"), ell(2.5, -0.4, 0.6, 0.35, "#F28AA066")]
    return eyes, [ell(0.1, -1.5, 0.45, 0.5, "#7A1F35", INK, width=0.3)]


def f_wink():
    eyes = eye_round(-EX, EY) + [line([(EX - 0.8, EY + 0.4), (EX + 0.2, EY - 0.1), (EX - 0.8, EY - 0.6)], 0.42, INK)]
    return eyes, m_open(1.3, -0.9, 1.3)


def f_angry():
    eyes = []
    for s in (-1, 1):
        x = s * EX
        eyes += [ell(x, EY - 0.1, 0.95, 0.95, "#FFFFFF", INK, width=0.3), circ(x - s * 0.15, EY - 0.3, 0.5, INK),
                 circ(x - s * 0.15 - 0.18, EY - 0.1, 0.17, "#FFFFFF"),
                 line([(x + s * 1.25, EY + 1.45), (x - s * 0.85, EY + 0.75)], 0.5, INK)]
    return eyes, [line([(-1.1, -1.9), (-0.5, -1.4), (0.5, -1.4), (1.1, -1.9)], 0.42, INK)]


def f_cool():
    lens = lambda x: poly([(x - 1.35, EY + 0.7), (x + 1.35, EY + 0.7), (x + 1.1, EY - 0.6), (x - 1.1, EY - 0.6)],
                          "#1E1A28", INK, width=0.3)
    eyes = [line([(-EX - 1.4, EY + 0.6), (EX + 1.4, EY + 0.6)], 0.35, INK), lens(-EX), lens(EX),
            line([(-EX - 0.7, EY + 0.3), (-EX - 0.2, EY - 0.2)], 0.2, "#FFFFFF99"),
            line([(EX - 0.7, EY + 0.3), (EX - 0.2, EY - 0.2)], 0.2, "#FFFFFF99")]
    return eyes, [line([(-0.9, -1.5), (0.3, -1.6), (1.2, -1.1)], 0.42, INK)]


def f_stars():
    eyes = [poly(star_pts(-EX, EY, 1.15), "#F0E442", INK, width=0.3),
            poly(star_pts(EX, EY, 1.15), "#F0E442", INK, width=0.3)]
    return eyes, m_open(1.6, -0.8, 1.7)


def f_blush():
    def e(x, y):
        return [ell(x, y, 1.0, 1.25, INK), circ(x - 0.3, y + 0.4, 0.36, "#FFFFFF"), circ(x + 0.35, y - 0.4, 0.17, "#FFFFFF")]
    eyes = both(e) + [ell(-2.8, -0.4, 0.75, 0.42, "#F28AA0AA"), ell(2.8, -0.4, 0.75, 0.42, "#F28AA0AA")]
    return eyes, [line([(-1.0, -1.1), (-0.5, -1.5), (0, -1.15), (0.5, -1.5), (1.0, -1.1)], 0.38, INK)]


def f_surprised():
    eyes = both(lambda x, y: [ell(x, y, 1.05, 1.3, "#FFFFFF", INK, width=0.3), circ(x, y, 0.35, INK)])
    eyes += [line(arc(-EX, EY + 1.9, 0.8, 30, 150, 8), 0.35, INK), line(arc(EX, EY + 1.9, 0.8, 30, 150, 8), 0.35, INK)]
    return eyes, [ell(0, -1.7, 0.65, 0.85, "#7A1F35", INK, width=0.32)]


def f_joy():
    eyes = [line(arc(-EX, EY - 0.3, 0.85, 20, 160, 10), 0.45, INK), line(arc(EX, EY - 0.3, 0.85, 20, 160, 10), 0.45, INK),
            ell(-2.7, -0.3, 0.65, 0.38, "#F28AA088"), ell(2.7, -0.3, 0.65, 0.38, "#F28AA088")]
    return eyes, m_open(1.5, -0.9, 1.5)


def f_grumpy():
    def e(x, y):
        return [ell(x, y - 0.2, 0.95, 0.85, "#FFFFFF", INK, width=0.3), circ(x, y - 0.45, 0.45, INK),
                line([(x - 1.1, y - 0.1), (x + 1.1, y - 0.1)], 0.38, INK)]
    return both(e), [line([(-1.2, -1.6), (-0.6, -1.3), (0, -1.6), (0.6, -1.3), (1.2, -1.6)], 0.38, INK)]


def f_grin():
    eyes = both(lambda x, y: eye_round(x, y, rx=0.85, ry=1.0, py=0.0, pr=0.5))
    mouth = [rrect(0, -1.45, 3.4, 1.4, 0.6, "#FFFFFF", INK, width=0.38),
             line([(-1.5, -1.45), (1.5, -1.45)], 0.18, INK),
             line([(-0.6, -0.9), (-0.6, -2.0)], 0.16, INK), line([(0.6, -0.9), (0.6, -2.0)], 0.16, INK)]
    return eyes, mouth


FACES = [("happy", f_happy), ("determined", f_determined), ("sleepy", f_sleepy), ("wink", f_wink),
         ("angry", f_angry), ("cool", f_cool), ("stars", f_stars), ("blush", f_blush),
         ("surprised", f_surprised), ("joy", f_joy), ("grumpy", f_grumpy), ("grin", f_grin)]


# ---------------------------------------------------------------- packs

def transform(shapes, s, dx, dy):
    """Shapes scaled by s and moved by (dx, dy)."""
    def p(v):
        return [r3(v[0] * s + dx), r3(v[1] * s + dy)]
    out = []
    for sh in shapes:
        sh = json.loads(json.dumps(sh))
        if "circle" in sh:
            sh["circle"]["center"] = p(sh["circle"]["center"])
            sh["circle"]["radius"] = r3(sh["circle"]["radius"] * s)
        if "ellipse" in sh:
            sh["ellipse"]["center"] = p(sh["ellipse"]["center"])
            sh["ellipse"]["radii"] = [r3(v * s) for v in sh["ellipse"]["radii"]]
        if "rect" in sh:
            sh["rect"]["center"] = p(sh["rect"]["center"])
            sh["rect"]["size"] = [r3(v * s) for v in sh["rect"]["size"]]
            if "radius" in sh["rect"]:
                sh["rect"]["radius"] = r3(sh["rect"]["radius"] * s)
        if "polygon" in sh:
            sh["polygon"] = pts([(v[0] * s + dx, v[1] * s + dy) for v in sh["polygon"]])
        if "line" in sh:
            sh["line"] = [p(v) for v in sh["line"]]
            sh["width"] = r3(sh["width"] * s)
        if "outline" in sh:
            sh["outline"]["width"] = r3(sh["outline"]["width"] * s)
        if "gradient" in sh:
            sh["gradient"]["from_point"] = p(sh["gradient"]["from_point"])
            sh["gradient"]["to_point"] = p(sh["gradient"]["to_point"])
        out.append(sh)
    return out


# name, flag, hat, face, card colours
PACKS = [
    ("royal", "indigo", "crown", "blush", ("#7B6CD9", "#3B2C8F")),
    ("ranch", "amber", "cowboy", "determined", ("#F2B84B", "#C4661F")),
    ("party", "orchid", "party", "stars", ("#F59AC4", "#B0447A")),
    ("voyage", "jade", "viking", "angry", ("#5BD1A8", "#1F7F62")),
]


def cover(flag_sprite, hat, eye, mouth, top, bottom):
    shapes = [rrect(0, 0, 13.6, 13.6, 2.2, top, INK, width=0.45)]
    shapes[0]["gradient"] = {"to": bottom, "from_point": [0, 6.8], "to_point": [0, -6.8]}
    for i in range(12):
        a0 = 2 * math.pi * i / 12
        a1 = a0 + math.pi / 12
        ray = clip_convex(ccw([(0, -0.6), (12 * math.cos(a0), -0.6 + 12 * math.sin(a0)),
                               (12 * math.cos(a1), -0.6 + 12 * math.sin(a1))]),
                          ccw(rect_pts(-6.5, -6.5, 6.5, 6.5)))
        shapes.append(poly(ray, "#FFFFFF22"))
    ball = flag_sprite["shapes"] + eye["shapes"] + mouth["shapes"] + hat["shapes"]
    shapes.append(ell(0, -5.4, 3.2, 0.6, "#00000033"))
    shapes += transform(ball, 0.72, 0, -1.7)
    for x, y, r in [(-5.0, 5.0, 0.6), (5.1, 4.2, 0.45), (-5.3, -3.2, 0.4), (4.8, -4.6, 0.55)]:
        shapes.append(poly(star_pts(x, y, r, 4, 0.35), "#FFFFFFDD"))
    for sh in shapes:
        sh["tint"] = False
    return {"shapes": shapes}


# ---------------------------------------------------------------- output

def check_simple(path, obj):
    from gen_stages import is_simple
    for key, v in obj.items():
        if isinstance(v, dict) and "shapes" in v:
            for i, sh in enumerate(v["shapes"]):
                if "polygon" in sh:
                    p = [tuple(x) for x in sh["polygon"]]
                    assert len(p) >= 3 and is_simple(p), f"{path}: {key}.shapes[{i}] is not simple"


# The folder main() writes to; the schema path in each file is relative to it.
SKINS_ROOT = "data/Resources/Skins"


def write(path, obj):
    check_simple(path, obj)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # The schema path, relative to the file, for editors that check JSON against its schema.
    depth = len(os.path.relpath(path, SKINS_ROOT).split(os.sep)) - 1
    schema = "/".join([".."] * (depth + 2) + ["schemas", "skin.schema.json"])
    with open(path, "w") as f:
        f.write("{\n")
        f.write(f'  "$schema": "{schema}",\n')
        items = list(obj.items())
        for i, (k, v) in enumerate(items):
            comma = "," if i + 1 < len(items) else ""
            if isinstance(v, dict) and "shapes" in v:
                f.write(f'  {json.dumps(k)}: {{"shapes": [\n')
                f.write(",\n".join("    " + json.dumps(s, separators=(",", ":")) for s in v["shapes"]))
                f.write(f"\n  ]}}{comma}\n")
            else:
                f.write(f"  {json.dumps(k)}: {json.dumps(v)}{comma}\n")
        f.write("}\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default="data/Resources/Skins")
    args = ap.parse_args()
    global SKINS_ROOT
    SKINS_ROOT = args.out
    colours = [c for _, c, _ in FLAGS] + [NEUTRAL_COLOR]
    for i in range(len(colours)):
        for k in range(i + 1, len(colours)):
            d = color_distance(colours[i], colours[k])
            assert d >= 0.2, f"{colours[i]} and {colours[k]} only {d:.3f} apart"

    files = {}
    for kind in ("Bodes", "Hats", "Faces", "Packs"):
        for old in os.listdir(os.path.join(args.out, kind)) if os.path.isdir(os.path.join(args.out, kind)) else []:
            if old.endswith(".json"):
                os.unlink(os.path.join(args.out, kind, old))
    flags = {}
    for i, (name, col, pattern) in enumerate(FLAGS):
        fname = f"{i:02d}_{name}.json"
        sprite = flag(col, pattern(col))
        flags[name] = (fname, sprite)
        write(os.path.join(args.out, "Bodes", fname), {"Name": name, "FractionColor": col, "Flag": sprite})
    hats = {}
    for i, (name, make) in enumerate(HATS):
        fname = f"{i:02d}_{name}.json"
        sprite = {"shapes": make()}
        hats[name] = (fname, sprite)
        write(os.path.join(args.out, "Hats", fname), {"Name": name, "Hat": sprite})
    faces = {}
    for i, (name, make) in enumerate(FACES):
        fname = f"{i:02d}_{name}.json"
        eye, mouth = make()
        faces[name] = (fname, {"shapes": eye}, {"shapes": mouth})
        write(os.path.join(args.out, "Faces", fname), {"Name": name, "Eye": {"shapes": eye}, "Mouth": {"shapes": mouth}})
    for i, (name, fl, ht, fc, (top, bottom)) in enumerate(PACKS):
        fname = f"{i:02d}_{name}.json"
        write(os.path.join(args.out, "Packs", fname), {
            "Name": name, "BodyPackSkin": flags[fl][0], "HatPackSkin": hats[ht][0], "FacePackSkin": faces[fc][0],
            "Cover": cover(flags[fl][1], hats[ht][1], faces[fc][1], faces[fc][2], top, bottom)})
    # Neutral nodes: a plain grey ball with a calm face and no hat.
    neutral_flag = flag(NEUTRAL_COLOR, p_bands([(-6, -2.6, shade(NEUTRAL_COLOR, 0.88))]))
    eye = [line(arc(-EX, EY + 0.1, 0.7, 200, 340, 8), 0.38, INK), line(arc(EX, EY + 0.1, 0.7, 200, 340, 8), 0.38, INK)]
    mouth = [line([(-0.6, -1.4), (0.6, -1.4)], 0.36, INK)]
    write(os.path.join(args.out, "neutral.json"), {
        "Name": "neutral", "FractionColor": NEUTRAL_COLOR, "Flag": neutral_flag, "Hat": {"shapes": []},
        "Eye": {"shapes": eye}, "Mouth": {"shapes": mouth}})


if __name__ == "__main__":
    main()
