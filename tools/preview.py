#!/usr/bin/env python3
"""Renders stages and skin sheets to PNG for a look at the content (developer tool).

Vector sprites (docs/sprites.md) become SVG, which ImageMagick's `convert` rasterises.
  python3 tools/preview.py stage data/stages/stage_001.json out.png [--hud]
  python3 tools/preview.py stages out.png           (every stage, small, on one sheet)
  python3 tools/preview.py skins out.png            (flags, hats, faces and packs on one sheet)
  python3 tools/preview.py sprite FILE.json KEY out.png
Run from the repo root; needs /usr/bin/convert.
"""

import glob
import json
import os
import subprocess
import sys
import tempfile

SKINS = "data/Resources/Skins"


def parse_hex(h):
    h = h.lstrip("#")
    r, g, b = int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16)
    a = int(h[6:8], 16) if len(h) == 8 else 255
    return r, g, b, a


def paint(hexcol, tint):
    r, g, b, a = parse_hex(hexcol)
    if tint is not None:
        tr, tg, tb, ta = parse_hex(tint)
        r, g, b, a = r * tr // 255, g * tg // 255, b * tb // 255, a * ta // 255
    # ImageMagick's SVG renderer honours alpha only inside rgba().
    return f"rgba({r},{g},{b},{a / 255:.3f})", None


def outline_points(sh, n=48):
    """The outline of an area shape as points."""
    import math
    if "circle" in sh:
        c, r = sh["circle"]["center"], sh["circle"]["radius"]
        return [(c[0] + r * math.cos(2 * math.pi * i / n), c[1] + r * math.sin(2 * math.pi * i / n)) for i in range(n)]
    if "ellipse" in sh:
        c, (rx, ry) = sh["ellipse"]["center"], sh["ellipse"]["radii"]
        return [(c[0] + rx * math.cos(2 * math.pi * i / n), c[1] + ry * math.sin(2 * math.pi * i / n)) for i in range(n)]
    if "rect" in sh:
        (cx, cy), (w, h) = sh["rect"]["center"], sh["rect"]["size"]
        r = min(sh["rect"].get("radius", 0), w / 2, h / 2)
        pts = []
        for (qx, qy, a0) in [(cx + w / 2 - r, cy - h / 2 + r, -90), (cx + w / 2 - r, cy + h / 2 - r, 0),
                             (cx - w / 2 + r, cy + h / 2 - r, 90), (cx - w / 2 + r, cy - h / 2 + r, 180)]:
            for i in range(9):
                a = math.radians(a0 + 90 * i / 8)
                pts.append((qx + r * math.cos(a), qy + r * math.sin(a)))
        return pts
    return [tuple(p) for p in sh["polygon"]]


def clip_band(poly, origin, d, ll, t0, t1):
    """The part of `poly` whose gradient parameter lies in t0 … t1."""
    def clip(pts, f):
        out = []
        for i in range(len(pts)):
            a, b = pts[i], pts[(i + 1) % len(pts)]
            fa, fb = f(a), f(b)
            if fa >= 0:
                out.append(a)
            if (fa >= 0) != (fb >= 0):
                t = fa / (fa - fb)
                out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
        return out
    par = lambda p: ((p[0] - origin[0]) * d[0] + (p[1] - origin[1]) * d[1]) / ll
    return clip(clip(poly, lambda p: par(p) - t0), lambda p: t1 - par(p))


class Svg:
    def __init__(self, w, h, bg="#FFFFFF"):
        self.w, self.h = w, h
        self.parts = [f'<rect x="0" y="0" width="{w}" height="{h}" fill="{bg}"/>']
        self.defs = []
        self.gid = 0

    def sprite(self, sprite, x, y, scale, tint=None, mirror=False):
        """Draws `sprite` with its origin at pixel (x, y), `scale` pixels per sprite unit."""
        sx = -scale if mirror else scale
        self.parts.append(f'<g transform="matrix({sx},0,0,{-scale},{x},{y})">')
        for sh in sprite.get("shapes", []):
            self.shape(sh, tint, scale)
        self.parts.append("</g>")

    def shape(self, sh, tint, scale):
        t = tint if sh.get("tint", True) else None
        if "line" in sh:
            col, op = paint(sh["color"], t)
            pts = " ".join(f"{p[0]},{p[1]}" for p in sh["line"])
            tag = "polygon" if sh.get("closed") else "polyline"
            self.parts.append(f'<{tag} points="{pts}" fill="none" stroke="{col}" '
                              f'stroke-width="{sh["width"]}" stroke-linejoin="round" stroke-linecap="round"/>')
            return
        col, op = paint(sh["fill"], t)
        fill = f'fill="{col}"'
        attrs = ' stroke="none"'
        if "outline" in sh:
            oc, oo = paint(sh["outline"]["color"], t)
            attrs = f' stroke="{oc}" stroke-width="{sh["outline"]["width"]}" stroke-linejoin="round"'
        if "gradient" in sh:
            # ImageMagick's own SVG renderer has no gradients: draw the shape as thin bands.
            g = sh["gradient"]
            poly = outline_points(sh)
            (x1, y1), (x2, y2) = g["from_point"], g["to_point"]
            dx, dy = x2 - x1, y2 - y1
            ll = dx * dx + dy * dy or 1.0
            ts = [((px - x1) * dx + (py - y1) * dy) / ll for px, py in poly]
            lo, hi, bands = min(ts), max(ts), 48
            c1, c2 = parse_hex(sh["fill"]), parse_hex(g["to"])
            # Opaque bands overlap a little to hide seams; see-through ones must not double up.
            overlap = 1.15 if c1[3] == 255 and c2[3] == 255 else 1.0
            for b in range(bands):
                t0 = lo + (hi - lo) * b / bands
                t1 = lo + (hi - lo) * (b + overlap) / bands
                tm = min(1.0, max(0.0, (t0 + t1) / 2))
                mix = "#" + "".join(f"{round(c1[i] + (c2[i] - c1[i]) * tm):02X}" for i in range(4))
                part = clip_band(poly, (x1, y1), (dx, dy), ll, t0, t1)
                if len(part) >= 3:
                    bc, bo = paint(mix, t)
                    pts = " ".join(f"{p[0]},{p[1]}" for p in part)
                    self.parts.append(f'<polygon points="{pts}" fill="{bc}" stroke="none"/>')
            if "outline" in sh:
                pts = " ".join(f"{p[0]},{p[1]}" for p in poly)
                self.parts.append(f'<polygon points="{pts}" fill="none"{attrs}/>')
            return
        if "circle" in sh:
            c = sh["circle"]
            self.parts.append(f'<circle cx="{c["center"][0]}" cy="{c["center"][1]}" r="{c["radius"]}" {fill}{attrs}/>')
        elif "ellipse" in sh:
            e = sh["ellipse"]
            self.parts.append(f'<ellipse cx="{e["center"][0]}" cy="{e["center"][1]}" rx="{e["radii"][0]}" '
                              f'ry="{e["radii"][1]}" {fill}{attrs}/>')
        elif "rect" in sh:
            r = sh["rect"]
            w, h = r["size"]
            rad = r.get("radius", 0)
            self.parts.append(f'<rect x="{r["center"][0] - w / 2}" y="{r["center"][1] - h / 2}" width="{w}" '
                              f'height="{h}" rx="{rad}" ry="{rad}" {fill}{attrs}/>')
        elif "polygon" in sh:
            pts = " ".join(f"{p[0]},{p[1]}" for p in sh["polygon"])
            self.parts.append(f'<polygon points="{pts}" {fill}{attrs}/>')

    def text(self, x, y, s, size=14, color="#333333"):
        self.parts.append(f'<text x="{x}" y="{y}" font-family="DejaVu Sans" font-size="{size}" '
                          f'fill="{color}" text-anchor="middle">{s}</text>')

    def raw(self, s):
        self.parts.append(s)

    def save_png(self, path):
        doc = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
               f'viewBox="0 0 {self.w} {self.h}"><defs>{"".join(self.defs)}</defs>{"".join(self.parts)}</svg>')
        with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
            f.write(doc)
            tmp = f.name
        try:
            subprocess.run(["convert", "-background", "none", tmp, path], check=True)
        finally:
            os.unlink(tmp)


def load_dir(d):
    return [json.load(open(p)) for p in sorted(glob.glob(os.path.join(SKINS, d, "*.json")))]


def load_skins():
    flags, hats, faces = load_dir("Bodes"), load_dir("Hats"), load_dir("Faces")
    neutral = None
    if os.path.exists(os.path.join(SKINS, "neutral.json")):
        neutral = json.load(open(os.path.join(SKINS, "neutral.json")))
    return flags, hats, faces, neutral


def ball(svg, x, y, scale, flag, hat=None, face=None, mirror=False):
    """A node ball as the game layers it: body, face (eye, mouth), hat."""
    if flag:
        svg.sprite(flag, x, y, scale, mirror=mirror)
    if face:
        svg.sprite(face["Eye"], x, y, scale, mirror=mirror)
        svg.sprite(face["Mouth"], x, y, scale, mirror=mirror)
    if hat:
        svg.sprite(hat, x, y, scale, mirror=mirror)


def stage_preview(path, out, hud=False):
    st = json.load(open(path))
    W, H = 540, 960
    S = st["ScreenSize"]
    cx, cy = st["CamaraPos"][0], st["CamaraPos"][1]
    k = H / (2 * S)

    def px(x, y):
        return (x - cx) * k + W / 2, H / 2 - (y - cy) * k

    svg = Svg(W, H, "#224466")
    ox, oy = px(0, 0)
    if st.get("Backdrop"):
        ms = st.get("MapScale", [1, 1, 1])[0]
        svg.sprite(st["Backdrop"], ox, oy, k * ms)
    flags, hats, faces, neutral = load_skins()
    owner = {s: f for f, s in enumerate(st["FractionPosition"])}
    # Regions nobody owns wear the stage's land, as in the game; without one the neutral colour.
    neutral_col = st.get("Land") or (neutral["FractionColor"] if neutral else "#B8B8B8")
    for i, s in enumerate(st["States"]):
        f = owner.get(i, -1)
        col = flags[f]["FractionColor"] if f >= 0 and f < len(flags) else neutral_col
        x, y = px(*s["position"])
        region = {"shapes": [
            {"polygon": s["polygon"], "fill": col, "tint": False},
            {"line": s["polygon"], "width": 0.05, "color": "#FFFFFF99", "closed": True, "tint": False}]}
        svg.sprite(region, x, y, k)
    rad = 0.2
    for i, s in enumerate(st["States"]):
        f = owner.get(i, -1)
        x, y = px(*s["position"])
        if f >= 0 and flags:
            ball(svg, x, y, k * rad / 5, flags[f % len(flags)]["Flag"], hats[f % len(hats)]["Hat"] if hats else None,
                 faces[f % len(faces)] if faces else None, mirror=i % 2 == 1)
        elif neutral:
            ball(svg, x, y, k * rad / 5, neutral["Flag"], neutral.get("Hat"), neutral, mirror=i % 2 == 1)
        else:
            svg.raw(f'<circle cx="{x}" cy="{y}" r="{rad * k}" fill="#DDDDDD" stroke="#333" stroke-width="2"/>')
        svg.text(x, y - rad * k - 4, str(10 if f < 0 else 10), size=12, color="#FFFFFF")
    if hud:
        svg.raw(f'<rect x="0" y="0" width="{W}" height="{H * 0.12}" fill="rgba(0,0,0,0.35)"/>')
        svg.raw(f'<rect x="0" y="{H * 0.9}" width="{W}" height="{H * 0.1}" fill="rgba(0,0,0,0.35)"/>')
    svg.save_png(out)


def skins_sheet(out):
    flags, hats, faces, neutral = load_skins()
    packs = load_dir("Packs")
    cols, cell = 6, 120
    rows = lambda n: (n + cols - 1) // cols
    sections = [("Flags", len(flags) + 1), ("Hats", len(hats)), ("Faces", len(faces)), ("Packs", len(packs))]
    H = sum(30 + rows(n) * cell for _, n in sections) + 10
    svg = Svg(cols * cell, H, "#EEF3F7")
    y = 0
    default_face = faces[0] if faces else None
    default_flag = flags[0]["Flag"] if flags else None
    s = 8.0  # pixels per sprite unit: ball radius 40 px
    for title, n in sections:
        svg.text(cols * cell / 2, y + 22, title, size=18)
        y += 30
        for i in range(n):
            x0 = (i % cols) * cell + cell / 2
            y0 = y + (i // cols) * cell + cell / 2 + 8
            if title == "Flags":
                if i < len(flags):
                    ball(svg, x0, y0, s, flags[i]["Flag"], None, default_face)
                    svg.raw(f'<rect x="{x0 - 50}" y="{y0 - 55}" width="14" height="14" fill="{flags[i]["FractionColor"]}"/>')
                elif neutral:
                    ball(svg, x0, y0, s, neutral["Flag"], neutral.get("Hat"), neutral)
            elif title == "Hats":
                ball(svg, x0, y0, s, default_flag, hats[i]["Hat"], default_face)
            elif title == "Faces":
                ball(svg, x0, y0, s, default_flag, None, faces[i])
            else:
                svg.sprite(packs[i]["Cover"], x0, y0, s * 0.9)
        y += rows(n) * cell
    svg.save_png(out)


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "stage":
        stage_preview(sys.argv[2], sys.argv[3], "--hud" in sys.argv)
    elif len(sys.argv) >= 3 and sys.argv[1] == "stages":
        files = sorted(glob.glob("data/stages/*.json"))
        with tempfile.TemporaryDirectory() as tmp:
            shots = []
            for i, f in enumerate(files):
                shots.append(os.path.join(tmp, f"{i:03d}.png"))
                stage_preview(f, shots[-1], hud=True)
            subprocess.run(["montage", *shots, "-tile", "5x", "-geometry", "216x384+4+4",
                            "-background", "#EEF3F7", sys.argv[2]], check=True)
    elif len(sys.argv) >= 3 and sys.argv[1] == "skins":
        skins_sheet(sys.argv[2])
    elif len(sys.argv) >= 5 and sys.argv[1] == "sprite":
        data = json.load(open(sys.argv[2]))
        svg = Svg(200, 200, "#EEF3F7")
        svg.sprite(data[sys.argv[3]], 100, 100, 15)
        svg.save_png(sys.argv[4])
    else:
        print(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    main()
