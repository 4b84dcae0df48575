// Sections: contours (circle, ellipse, rounded rect, clean-up, simplicity) · the builder
// (fills by fan or ear clipping, strokes with mitred or bevelled joins, edge fringes) · the
// JSON reader · code-built sprites · placing a sprite into a batch.

#include "platform/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>

#include "platform/base/JsonText.h"
#include "platform/base/Log.h"

namespace bl {

namespace {

// Turns shapes, read from JSON or built in code, into coloured triangles, and copies those
// triangles under a placement into a batch. Each shape becomes a contour or polyline that goes to
// a Builder, whose Fill and Stroke append body triangles to one shared vertex and index list and
// then add a fringe along the edges. A fringe vertex is stored at its body vertex's own position
// with the normals of the two edges that meet there; AppendTo moves it outwards once the sprite is
// placed. Shapes are drawn in the order they were added, and Finish moves the sprite out, so it
// has to be the last call on a builder. Faults in a JSON shape travel as thrown ShapeError values
// up to Parse, which logs them and returns an empty sprite.
constexpr int c_default_curve_segments = 48;
// Counted per quarter arc, so a rounded rectangle at this default has 4 * 9 = 36 contour points.
constexpr int c_default_corner_segments = 8;
// Bounds the work and memory one shape can ask for, since the vertex count grows with the
// segments.
constexpr int c_max_segments = 512;
// A join whose miter would reach past this many half-widths is bevelled instead.
constexpr float c_miter_limit = 2.5f;

// Positive when b points to the left of a, negative when to the right, zero when they are
// parallel. The winding, join and ear tests below all rest on this sign.
float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
// A quarter turn counter-clockwise: direction (1, 0) gives (0, 1). The length is kept, so a unit
// direction gives a unit normal.
Vec2 LeftNormal(Vec2 dir) {
    return {-dir.y, dir.x};
}

// Shoelace sum: positive for counter-clockwise points, negative for clockwise, 0 for an empty
// list. The square (0,0), (1,0), (1,1), (0,1) adds 0 + 1 + 1 + 0 = 2, halved to 1. The products
// are taken in double because large nearly equal terms cancel here.
float SignedArea(std::span<const Vec2> points) {
    double area = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        Vec2 p = points[i], q = points[(i + 1) % points.size()];
        area += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return static_cast<float>(area / 2);
}

// Counter-clockwise from the rightmost point. The loop stops one step short of a full turn, so the
// first point is not repeated: 4 segments give right, top, left, bottom.
std::vector<Vec2> EllipseContour(Vec2 center, Vec2 radii, int segments) {
    std::vector<Vec2> out;
    out.reserve(segments);
    for (int i = 0; i < segments; ++i) {
        double t = 2 * std::numbers::pi * i / segments;
        out.push_back({center.x + radii.x * static_cast<float>(std::cos(t)),
                       center.y + radii.y * static_cast<float>(std::sin(t))});
    }
    return out;
}

// Counter-clockwise, starting at the bottom-right corner.
std::vector<Vec2> RoundedRectContour(Vec2 center, Vec2 size, float radius, int cornerSegments) {
    Vec2 h = size / 2;
    // The radius cannot pass half the shorter side, or neighbouring arcs would overlap: size (4,
    // 2) with radius 3 gives h = (2, 1) and r = 1.
    float r = std::clamp(radius, 0.0f, std::min(h.x, h.y));
    std::vector<Vec2> out;
    const Vec2 corners[4] = {{h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}, {-h.x, -h.y}};
    for (int c = 0; c < 4; ++c) {
        // A square corner is a single point; running the arc with r = 0 would put the same point
        // out cornerSegments + 1 times.
        if (r <= 0) {
            out.push_back(center + corners[c]);
            continue;
        }
        // copysign moves the corner towards the middle on both axes. With h = (2, 1) and r = 1,
        // corner (2, -1) has its arc centre at (1, 0), and the arc runs from (1, -1) to (2, 0).
        Vec2 arcCenter = center + Vec2{corners[c].x - std::copysign(r, corners[c].x),
                                       corners[c].y - std::copysign(r, corners[c].y)};
        double start = -std::numbers::pi / 2 + c * std::numbers::pi / 2;
        // Both ends of the arc are included, as the straight sides run between them. When r is
        // half a side, two arcs meet in the same point, and Fill drops the repeat.
        for (int i = 0; i <= cornerSegments; ++i) {
            double t = start + (std::numbers::pi / 2) * i / cornerSegments;
            out.push_back(arcCenter + Vec2{r * static_cast<float>(std::cos(t)),
                                           r * static_cast<float>(std::sin(t))});
        }
    }
    return out;
}

// Drops repeated points (and the closing copy of the first point).
std::vector<Vec2> WithoutRepeats(std::span<const Vec2> points) {
    std::vector<Vec2> out;
    for (Vec2 p : points) {
        // The limit is a squared distance, so points within 1e-6 of the last kept one count as
        // repeats. Left in, they would give edges too short to have a dependable direction.
        if (out.empty() || (p - out.back()).SqrMagnitude() > 1e-12f) {
            out.push_back(p);
        }
    }
    // A loop rather than one test, because several points at the end may lie on the first one. A
    // contour that is all one place shrinks to a single point, which callers reject by its size.
    while (out.size() > 1 && (out.front() - out.back()).SqrMagnitude() <= 1e-12f) {
        out.pop_back();
    }
    return out;
}

// Touching counts as well as crossing, including an end of one segment lying on the other.
bool SegmentsTouch(Vec2 p1, Vec2 p2, Vec2 q1, Vec2 q2) {
    auto orient = [](Vec2 a, Vec2 b, Vec2 c) {
        float v = Cross(b - a, c - a);
        return v > 0 ? 1 : (v < 0 ? -1 : 0);
    };
    auto onSegment = [](Vec2 a, Vec2 b, Vec2 p) {
        return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
               std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
    };
    int o1 = orient(p1, p2, q1), o2 = orient(p1, p2, q2), o3 = orient(q1, q2, p1),
        o4 = orient(q1, q2, p2);
    // Each segment's ends lie on different sides of the other's line, or one end lies on that
    // line.
    if (o1 != o2 && o3 != o4)
        return true;
    // Parallel segments on one line have all four orientations 0, so only the box tests can tell
    // whether they overlap or lie apart.
    return (o1 == 0 && onSegment(p1, p2, q1)) || (o2 == 0 && onSegment(p1, p2, q2)) ||
           (o3 == 0 && onSegment(q1, q2, p1)) || (o4 == 0 && onSegment(q1, q2, p2));
}

// The first pair of non-neighbouring edges that touch, if any (edge i runs from point i to i+1).
std::optional<std::pair<size_t, size_t>> CrossingEdges(std::span<const Vec2> pts) {
    size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        // Starting at i + 2 leaves out the next edge, which shares a point with edge i and would
        // be reported every time. For 4 points the pairs tested are (0, 2) and (1, 3). The cost
        // grows with the square of the point count.
        for (size_t j = i + 2; j < n; ++j) {
            // The last edge ends at point 0, where edge 0 starts, so these two are neighbours as
            // well.
            if (i == 0 && j == n - 1)
                continue;
            if (SegmentsTouch(pts[i], pts[(i + 1) % n], pts[j], pts[(j + 1) % n])) {
                return std::pair{i, j};
            }
        }
    }
    return std::nullopt;
}

// What colours an area or a stroke: one colour, or a linear blend between two points.
struct Paint {
    Color from;
    // Empty means a flat colour, and then the two points below are not read.
    std::optional<Color> to;
    Vec2 fromPoint, toPoint;

    // Projects p on the line between the two points: t is 0 at fromPoint and 1 at toPoint. From
    // (0, 0) to (0, 2), point (5, 1) gives 2 / 4 = 0.5. With a second colour set the two points
    // must differ, or this divides by zero; ReadShape checks that.
    Color At(Vec2 p) const {
        if (!to)
            return from;
        Vec2 axis = toPoint - fromPoint;
        float t = Vec2::Dot(p - fromPoint, axis) / axis.SqrMagnitude();
        return Color::Lerp(from, *to, t);
    }
};

}  // namespace

// ----------------------------------------------------------------------------------------------

class Sprite::Builder {
public:
    // Fills a simple contour (either winding) and fringes its edge; false when it is not simple.
    bool Fill(std::span<const Vec2> contour, const Paint& paint, bool tinted, bool convex) {
        std::vector<Vec2> pts = WithoutRepeats(contour);
        if (pts.size() < 3)
            return false;
        // The sign gives the winding. Reversing clockwise points makes every later step see a
        // counter-clockwise loop, which EarClip's turn test and the side given to Fringe both
        // need.
        float area = SignedArea(pts);
        if (area == 0)
            return false;
        if (area < 0)
            std::reverse(pts.begin(), pts.end());
        // loop[i] is the vertex index of pts[i]. EarClip relies on the two lists staying in step.
        std::vector<std::uint32_t> loop;
        loop.reserve(pts.size());
        for (Vec2 p : pts)
            loop.push_back(Add(p, paint.At(p), tinted));
        // A failed ear clipping may already have written triangles, so they are cut back to this
        // mark. The vertices stay behind, which is why callers give up the whole sprite when a
        // polygon fails.
        size_t indexMark = _sprite._indices.size();
        bool ok = convex ? FanFill(loop, paint, tinted) : EarClip(loop, pts);
        if (!ok) {
            _sprite._indices.resize(indexMark);
            return false;
        }
        Fringe(loop, true);
        return true;
    }

    // Strokes a polyline of `width` centred on the points; `closed` joins the last point to the
    // first.
    void Stroke(std::span<const Vec2> points, bool closed, float width, const Paint& paint,
                bool tinted) {
        // A closed path loses a closing copy of its first point. An open one keeps it, since
        // ending where it began is a real last segment there.
        std::vector<Vec2> pts = closed ? WithoutRepeats(points) : std::vector<Vec2>{};
        if (!closed) {
            for (Vec2 p : points) {
                if (pts.empty() || (p - pts.back()).SqrMagnitude() > 1e-12f)
                    pts.push_back(p);
            }
        }
        if (pts.size() < 2 || width <= 0)
            return;
        // Closing two points would lay a second segment back over the first.
        if (pts.size() == 2)
            closed = false;
        size_t n = pts.size();
        float hw = width / 2;
        // Vertex indices on the left and right of the path, once for the segment coming in and
        // once for the one going out. At a mitred join the two are the same vertex; at a bevel
        // they differ on the outer side.
        struct Join {
            std::uint32_t lin, lout, rin, rout;
        };
        std::vector<Join> joins(n);
        auto dir = [&](size_t from, size_t to) { return (pts[to] - pts[from]).Normalized(); };
        for (size_t i = 0; i < n; ++i) {
            Vec2 dIn, dOut;
            if (closed) {
                dIn = dir((i + n - 1) % n, i);
                dOut = dir(i, (i + 1) % n);
            } else {
                // An end of an open path has one segment, so it serves as both directions and the
                // join becomes a plain square end.
                dIn = i == 0 ? dir(0, 1) : dir(i - 1, i);
                dOut = i == n - 1 ? dIn : dir(i, i + 1);
            }
            Vec2 nIn = LeftNormal(dIn), nOut = LeftNormal(dOut), p = pts[i];
            Vec2 sum = nIn + nOut;
            float sumLength = sum.Magnitude();
            // On a full reversal the two normals cancel and their sum has no direction to
            // normalise, so the incoming normal stands in and the join is bevelled.
            Vec2 miter = sumLength > 1e-3f ? sum / sumLength : nIn;
            float cosHalf = Vec2::Dot(miter, nOut);
            auto add = [&](Vec2 q) { return Add(q, paint.At(q), tinted); };
            // The miter point lies hw / cosHalf from p. A right-angle turn has cosHalf 0.707 and
            // reaches 1.41 half-widths, so it is mitred. Below cosHalf 0.4, a turn of about 133
            // degrees, the reach would pass 2.5 and the bevel takes over.
            if (sumLength > 1e-3f && cosHalf * c_miter_limit >= 1) {
                Vec2 offset = miter * (hw / cosHalf);
                std::uint32_t l = add(p + offset), r = add(p - offset);
                joins[i] = {l, l, r, r};
                continue;
            }
            // Bevel: the outer side of the turn gets two corners, the inner side one point.
            float side = Cross(dIn, dOut) > 0 ? -1.0f : 1.0f;  // +1: the outer side is the left
            // The inner point is held to the miter limit too, since the true meeting point of the
            // inner edges runs off without bound as the turn sharpens. On a reversal it is p
            // itself.
            Vec2 inner = sumLength > 1e-3f ? p - miter * (side * hw * c_miter_limit) : p;
            std::uint32_t in = add(inner), outIn = add(p + nIn * (side * hw)),
                          outOut = add(p + nOut * (side * hw));
            joins[i] = side > 0 ? Join{outIn, outOut, in, in} : Join{in, in, outIn, outOut};
            // Fills the wedge between the two outer corners, which the segment quads do not cover.
            Triangle(in, outIn, outOut);
        }
        size_t segments = closed ? n : n - 1;
        // Each segment is a quad from the outgoing side of one join to the incoming side of the
        // next. Closed paths have one more segment, and the modulo leads it back to join 0.
        for (size_t i = 0; i < segments; ++i) {
            const Join& a = joins[i];
            const Join& b = joins[(i + 1) % n];
            Triangle(a.lout, a.rout, b.rin);
            Triangle(a.lout, b.rin, b.lin);
        }
        auto sideLoop = [&](bool left) {
            std::vector<std::uint32_t> loop;
            for (const Join& j : joins) {
                std::uint32_t in = left ? j.lin : j.rin, out = left ? j.lout : j.rout;
                loop.push_back(in);
                // A mitred join has one vertex per side, and adding it twice would make an edge of
                // no length.
                if (out != in)
                    loop.push_back(out);
            }
            return loop;
        };
        // A closed stroke is a ring with two separate edges. Seen along the path, the body lies
        // right of the left edge and left of the right edge, whichever way the path winds.
        if (closed) {
            Fringe(sideLoop(true), false);
            Fringe(sideLoop(false), true);
        } else {
            std::vector<std::uint32_t> loop = sideLoop(true), right = sideLoop(false);
            // Out along the left side and back along the right makes one clockwise outline, so the
            // body is on its right. The two square ends are part of it and get a fringe too.
            loop.insert(loop.end(), right.rbegin(), right.rend());
            Fringe(loop, false);
        }
    }

    // Bounds cover the body without the fringe. They start from the first body vertex rather than
    // from zero, so a sprite lying away from the origin does not stretch back to it. With no
    // vertices the bounds keep their initial value.
    Sprite Finish() {
        bool first = true;
        for (const SpriteVertex& v : _sprite._vertices) {
            if (v.IsFringe())
                continue;
            if (first) {
                _sprite._bounds = {v.position, v.position};
                first = false;
            }
            _sprite._bounds.min = {std::min(_sprite._bounds.min.x, v.position.x),
                                   std::min(_sprite._bounds.min.y, v.position.y)};
            _sprite._bounds.max = {std::max(_sprite._bounds.max.x, v.position.x),
                                   std::max(_sprite._bounds.max.y, v.position.y)};
        }
        return std::move(_sprite);
    }

private:
    // Returns the new vertex's index. Growing the list can move it in memory, so a reference to a
    // vertex must not be used after this call.
    std::uint32_t Add(Vec2 p, Color color, bool tinted, Vec2 fringeIn = {}, Vec2 fringeOut = {}) {
        _sprite._vertices.push_back({p, fringeIn, fringeOut, color, tinted});
        return static_cast<std::uint32_t>(_sprite._vertices.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        _sprite._indices.insert(_sprite._indices.end(), {a, b, c});
    }
    Vec2 Position(std::uint32_t i) const { return _sprite._vertices[i].position; }

    // One triangle per edge around the average of the points. That point is inside a convex
    // contour, but may fall outside another, so such contours go to EarClip. The centre takes its
    // own colour from the paint.
    bool FanFill(const std::vector<std::uint32_t>& loop, const Paint& paint, bool tinted) {
        Vec2 centre;
        for (std::uint32_t i : loop)
            centre += Position(i);
        centre = centre / static_cast<float>(loop.size());
        std::uint32_t c = Add(centre, paint.At(centre), tinted);
        for (size_t i = 0; i < loop.size(); ++i) {
            Triangle(c, loop[i], loop[(i + 1) % loop.size()]);
        }
        return true;
    }

    // Ear clipping of a counter-clockwise simple polygon. Collinear points are dropped without
    // a triangle; an ear is a convex corner whose triangle holds no other point of the polygon.
    bool EarClip(const std::vector<std::uint32_t>& loop, const std::vector<Vec2>& pts) {
        std::vector<size_t> ring(pts.size());
        for (size_t i = 0; i < ring.size(); ++i)
            ring[i] = i;
        float extent = 0;
        for (Vec2 p : pts)
            extent = std::max({extent, std::abs(p.x), std::abs(p.y)});
        // A cross product grows with the square of the size, and so must the tolerance:
        // coordinates up to 10 give 1e-5. The inner floor keeps it above zero for tiny shapes.
        const float eps = 1e-7f * std::max(extent * extent, 1e-12f);
        auto inside = [](Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
            return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
        };
        // Every pass removes one point or gives up, so the loop ends. The search restarts from the
        // front after a removal because the neighbours' corners have changed.
        while (ring.size() > 3) {
            bool clipped = false;
            for (size_t k = 0; k < ring.size(); ++k) {
                size_t ia = ring[(k + ring.size() - 1) % ring.size()], ib = ring[k],
                       ic = ring[(k + 1) % ring.size()];
                Vec2 a = pts[ia], b = pts[ib], c = pts[ic];
                float turn = Cross(b - a, c - b);
                // The dot product limits this to points where the path runs straight on; a spike
                // that doubles back is just as flat but is not dropped here. The dropped point's
                // vertex still belongs to the loop that Fill passes to Fringe.
                if (std::abs(turn) <= eps && Vec2::Dot(b - a, c - b) > 0) {
                    ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
                    clipped = true;
                    break;
                }
                // A reflex or flat corner: its triangle would lie outside the polygon or have no
                // area.
                if (turn <= eps)
                    continue;
                bool empty = true;
                for (size_t m : ring) {
                    if (m == ia || m == ib || m == ic)
                        continue;
                    Vec2 p = pts[m];
                    // Another point at the very place of a corner would count as inside, because
                    // the test includes the border, and would block the ear.
                    if (p == a || p == b || p == c)
                        continue;
                    if (inside(p, a, b, c)) {
                        empty = false;
                        break;
                    }
                }
                if (!empty)
                    continue;
                Triangle(loop[ia], loop[ib], loop[ic]);
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
                clipped = true;
                break;
            }
            // No corner could be cut, so the outline is not one this method can fill, and Fill
            // undoes what was written.
            if (!clipped)
                return false;
        }
        Triangle(loop[ring[0]], loop[ring[1]], loop[ring[2]]);
        return true;
    }

    // Adds a band along a closed loop of body vertices that fades to transparent outwards.
    // `bodyOnLeft`: the body lies left of the loop's direction of travel.
    void Fringe(std::vector<std::uint32_t> loop, bool bodyOnLeft) {
        std::erase_if(loop, [&, prev = std::optional<Vec2>{}](std::uint32_t i) mutable {
            bool repeat = prev && (Position(i) - *prev).SqrMagnitude() <= 1e-12f;
            prev = Position(i);
            return repeat;
        });
        while (loop.size() > 1 &&
               (Position(loop.front()) - Position(loop.back())).SqrMagnitude() <= 1e-12f) {
            loop.pop_back();
        }
        size_t n = loop.size();
        if (n < 3)
            return;
        // LeftNormal points to the left of travel; with the body on that side it has to be turned
        // round to point away from it.
        float outward = bodyOnLeft ? -1.0f : 1.0f;
        auto edgeNormal = [&](size_t i) {
            Vec2 d = (Position(loop[(i + 1) % n]) - Position(loop[i])).Normalized();
            return LeftNormal(d) * outward;
        };
        std::vector<std::uint32_t> outer(n);
        for (size_t i = 0; i < n; ++i) {
            // The values are copied into Add's parameters before the list grows, so this reference
            // must not be read after the call.
            const SpriteVertex& body = _sprite._vertices[loop[i]];
            // The body's colour with zero alpha makes the band fade without shifting in hue. The
            // two normals are those of the edges before and after the point; AppendTo needs both
            // to find the corner's direction.
            outer[i] = Add(body.position, body.color.WithAlpha(0), body.tinted,
                           edgeNormal((i + n - 1) % n), edgeNormal(i));
        }
        for (size_t i = 0; i < n; ++i) {
            size_t j = (i + 1) % n;
            Triangle(loop[i], loop[j], outer[j]);
            Triangle(loop[i], outer[j], outer[i]);
        }
    }

    Sprite _sprite;
};

// ----------------------------------------------------------------------------------------------

namespace {

// A fault in one shape: which field, and what is wrong with it.
struct ShapeError {
    // The field is given as a path such as "circle.radius" or "line[2]", so the log points to the
    // exact place.
    std::string field, problem;
};

using nlohmann::json;

// These readers throw ShapeError at the first fault, so a value they return has already been
// checked.
float Number(const json& j, const std::string& field) {
    if (!j.is_number())
        throw ShapeError{field, "must be a number"};
    const std::optional<float> v = JsonFloat(j);
    if (!v)
        throw ShapeError{field, "must be a finite number"};
    return *v;
}

float Positive(const json& j, const std::string& field) {
    float v = Number(j, field);
    if (v <= 0)
        throw ShapeError{field, "must be above 0"};
    return v;
}

Vec2 Point(const json& j, const std::string& field) {
    if (!j.is_array() || j.size() != 2)
        throw ShapeError{field, "must be a pair [x, y]"};
    return {Number(j[0], field), Number(j[1], field)};
}

std::vector<Vec2> Points(const json& j, const std::string& field, size_t least) {
    if (!j.is_array() || j.size() < least) {
        throw ShapeError{field, "must be a list of at least " + std::to_string(least) + " points"};
    }
    std::vector<Vec2> out;
    for (size_t i = 0; i < j.size(); ++i) {
        out.push_back(Point(j[i], field + "[" + std::to_string(i) + "]"));
    }
    return out;
}

Color ColorField(const json& j, const std::string& field) {
    std::optional<Color> c = j.is_string() ? Color::FromHex(j.get<std::string>()) : std::nullopt;
    if (!c)
        throw ShapeError{field, "must be \"#RRGGBB\" or \"#RRGGBBAA\""};
    return *c;
}

// The prefix only serves the message; the key is looked up as given. The result refers into the
// JSON object, which has to outlive it.
const json& Required(const json& object, const std::string& key, const std::string& prefix) {
    auto it = object.find(key);
    if (it == object.end())
        throw ShapeError{prefix + key, "is missing"};
    return *it;
}

// An unknown key is an error, so a misspelt optional field such as "outlne" is reported instead of
// being ignored.
void OnlyKeys(const json& object, std::initializer_list<std::string_view> allowed,
              const std::string& prefix) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) {
            throw ShapeError{prefix + it.key(), "is not a field of this shape"};
        }
    }
}

const json& Object(const json& j, const std::string& field) {
    if (!j.is_object())
        throw ShapeError{field, "must be an object"};
    return j;
}

// For circles and ellipses this is the whole contour, for rectangles each corner. A value written
// as 48.0 is refused, because the reader holds it as a floating-point number.
int Segments(const json& shape, int fallback) {
    auto it = shape.find("segments");
    if (it == shape.end())
        return fallback;
    if (!it->is_number_integer() || it->get<long long>() < 3 ||
        it->get<long long>() > c_max_segments) {
        throw ShapeError{"segments",
                         "must be a whole number from 3 to " + std::to_string(c_max_segments)};
    }
    return static_cast<int>(it->get<long long>());
}

void ReadShape(const json& shape, Sprite::Builder& builder) {
    Object(shape, "shape");
    static constexpr std::string_view c_kinds[] = {"circle", "ellipse", "rect", "polygon", "line"};
    std::string kind;
    // Goes through all kinds even after a match, so that a shape with both "circle" and "rect" is
    // refused rather than read as the first.
    for (std::string_view k : c_kinds) {
        if (!shape.contains(k))
            continue;
        if (!kind.empty())
            throw ShapeError{std::string(k),
                             "a shape is only one of " + kind + ", " + std::string(k)};
        kind = k;
    }
    if (kind.empty())
        throw ShapeError{"shape", "needs one of circle, ellipse, rect, polygon, line"};

    bool tinted = true;
    if (auto it = shape.find("tint"); it != shape.end()) {
        if (!it->is_boolean())
            throw ShapeError{"tint", "must be true or false"};
        tinted = it->get<bool>();
    }

    // A line takes its own fields and returns here; fill, gradient and outline are for areas.
    if (kind == "line") {
        OnlyKeys(shape, {"line", "width", "color", "closed", "tint"}, "");
        std::vector<Vec2> pts = Points(shape["line"], "line", 2);
        float width = Positive(Required(shape, "width", ""), "width");
        Color color = ColorField(Required(shape, "color", ""), "color");
        bool closed = false;
        if (auto it = shape.find("closed"); it != shape.end()) {
            if (!it->is_boolean())
                throw ShapeError{"closed", "must be true or false"};
            closed = it->get<bool>();
        }
        if (std::all_of(pts.begin(), pts.end(), [&](Vec2 p) { return p == pts.front(); })) {
            throw ShapeError{"line", "has no length"};
        }
        builder.Stroke(pts, closed, width, Paint{color, {}, {}, {}}, tinted);
        return;
    }

    if (kind == "polygon") {
        OnlyKeys(shape, {"polygon", "fill", "gradient", "outline", "tint"}, "");
    } else {
        OnlyKeys(shape, {std::string_view(kind), "fill", "gradient", "outline", "tint", "segments"},
                 "");
    }
    Paint paint{ColorField(Required(shape, "fill", ""), "fill"), {}, {}, {}};
    if (auto it = shape.find("gradient"); it != shape.end()) {
        const json& g = Object(*it, "gradient");
        OnlyKeys(g, {"to", "from_point", "to_point"}, "gradient.");
        paint.to = ColorField(Required(g, "to", "gradient."), "gradient.to");
        paint.fromPoint = Point(Required(g, "from_point", "gradient."), "gradient.from_point");
        paint.toPoint = Point(Required(g, "to_point", "gradient."), "gradient.to_point");
        // Paint::At divides by this squared length.
        if ((paint.toPoint - paint.fromPoint).SqrMagnitude() <= 1e-12f) {
            throw ShapeError{"gradient.to_point", "must differ from from_point"};
        }
    }
    std::optional<std::pair<float, Color>> outline;
    if (auto it = shape.find("outline"); it != shape.end()) {
        const json& o = Object(*it, "outline");
        OnlyKeys(o, {"width", "color"}, "outline.");
        outline = {Positive(Required(o, "width", "outline."), "outline.width"),
                   ColorField(Required(o, "color", "outline."), "outline.color")};
    }

    std::vector<Vec2> contour;
    bool convex = true;
    // Safe to index without a check, as kind was set from a key the shape contains.
    const json& body = shape[kind];
    if (kind == "circle") {
        Object(body, "circle");
        OnlyKeys(body, {"center", "radius"}, "circle.");
        Vec2 c = body.contains("center") ? Point(body["center"], "circle.center") : Vec2{};
        float r = Positive(Required(body, "radius", "circle."), "circle.radius");
        contour = EllipseContour(c, {r, r}, Segments(shape, c_default_curve_segments));
    } else if (kind == "ellipse") {
        Object(body, "ellipse");
        OnlyKeys(body, {"center", "radii"}, "ellipse.");
        Vec2 c = body.contains("center") ? Point(body["center"], "ellipse.center") : Vec2{};
        Vec2 radii = Point(Required(body, "radii", "ellipse."), "ellipse.radii");
        if (radii.x <= 0 || radii.y <= 0)
            throw ShapeError{"ellipse.radii", "must be above 0"};
        contour = EllipseContour(c, radii, Segments(shape, c_default_curve_segments));
    } else if (kind == "rect") {
        Object(body, "rect");
        OnlyKeys(body, {"center", "size", "radius"}, "rect.");
        Vec2 c = body.contains("center") ? Point(body["center"], "rect.center") : Vec2{};
        Vec2 size = Point(Required(body, "size", "rect."), "rect.size");
        if (size.x <= 0 || size.y <= 0)
            throw ShapeError{"rect.size", "must be above 0"};
        float radius = 0;
        if (body.contains("radius")) {
            radius = Number(body["radius"], "rect.radius");
            if (radius < 0)
                throw ShapeError{"rect.radius", "must not be below 0"};
        }
        contour = RoundedRectContour(c, size, radius, Segments(shape, c_default_corner_segments));
    } else {
        // Repeats go first, since an edge of no length would make its two neighbours touch and
        // pass for a crossing. The edge numbers in the message count the points that are left.
        contour = WithoutRepeats(Points(body, "polygon", 3));
        if (auto crossing = CrossingEdges(contour)) {
            throw ShapeError{"polygon", "edges " + std::to_string(crossing->first) + " and " +
                                            std::to_string(crossing->second) +
                                            " cross (the polygon must be simple)"};
        }
        if (contour.size() < 3 || SignedArea(contour) == 0) {
            throw ShapeError{"polygon", "encloses no area"};
        }
        convex = false;
    }
    if (!builder.Fill(contour, paint, tinted, convex)) {
        throw ShapeError{kind, "could not be filled"};
    }
    // Stroked after the fill so that it is drawn on top, and untinted so that it keeps its colour
    // under a tint. It is centred on the contour: a 2 by 2 rectangle with an outline of 0.2 has
    // bounds reaching 1.1 from its centre.
    if (outline) {
        builder.Stroke(contour, true, outline->first, Paint{outline->second, {}, {}, {}}, false);
    }
}

}  // namespace

Sprite Sprite::Parse(const nlohmann::json& json, std::string_view source, Log& log) {
    std::string where(source);
    if (!json.is_object() || !json.contains("shapes") || !json["shapes"].is_array()) {
        log.Error(where + ": shapes: a sprite is an object with a list of \"shapes\"");
        return {};
    }
    Builder builder;
    bool bad = false;
    const nlohmann::json& shapes = json["shapes"];
    // A bad shape does not stop the loop, so one run reports the first fault of every bad shape.
    // After that the whole sprite is given up rather than returned with shapes left out.
    for (size_t i = 0; i < shapes.size(); ++i) {
        try {
            ReadShape(shapes[i], builder);
        } catch (const ShapeError& e) {
            log.Error(where + ": shape " + std::to_string(i) + ": " + e.field + ": " + e.problem);
            bad = true;
        }
    }
    if (bad)
        return {};
    return builder.Finish();
}

Sprite Sprite::Load(const std::filesystem::path& path, Log& log) {
    const JsonParse json = ReadJsonFile(path.string());
    if (!json) {
        log.Error(path.string() + ": " + json.Error);
        return {};
    }
    return Parse(json.Value, path.string(), log);
}

// ----------------------------------------------------------------------------------------------

Sprite Sprite::Polygon(std::span<const Vec2> points, Color fill, Color outline,
                       float outlineWidth) {
    std::vector<Vec2> contour = WithoutRepeats(points);
    bool finite = std::all_of(contour.begin(), contour.end(),
                              [](Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); });
    if (!finite || contour.size() < 3 || CrossingEdges(contour))
        return {};
    Builder builder;
    if (!builder.Fill(contour, Paint{fill, {}, {}, {}}, true, false))
        return {};
    // The fill takes the tint and the outline does not. A width of zero or less leaves the outline
    // out.
    if (outlineWidth > 0 && std::isfinite(outlineWidth)) {
        builder.Stroke(contour, true, outlineWidth, Paint{outline, {}, {}, {}}, false);
    }
    return builder.Finish();
}

Sprite Sprite::Circle(float radius, Color color, int segments) {
    // Written as a negated comparison so that NaN is refused along with zero and negative radii.
    if (!(radius > 0) || !std::isfinite(radius))
        return {};
    // Zero or less asks for the default of 48; otherwise 1 becomes 3 and 1000 becomes 512.
    segments = segments <= 0 ? c_default_curve_segments : std::clamp(segments, 3, c_max_segments);
    Builder builder;
    builder.Fill(EllipseContour({}, {radius, radius}, segments), Paint{color, {}, {}, {}}, true,
                 true);
    return builder.Finish();
}

Sprite Sprite::RoundedRect(Vec2 size, float radius, Color color) {
    if (!(size.x > 0 && size.y > 0) || !std::isfinite(size.x) || !std::isfinite(size.y))
        return {};
    // A NaN would pass through the clamp in RoundedRectContour and spoil the corner points.
    if (!std::isfinite(radius))
        radius = 0;
    Builder builder;
    builder.Fill(RoundedRectContour({}, size, radius, c_default_corner_segments),
                 Paint{color, {}, {}, {}}, true, true);
    return builder.Finish();
}

// ----------------------------------------------------------------------------------------------

SpriteTransform SpriteTransform::TRS(Vec2 position, float degrees, Vec2 scale) {
    // Scales first, then turns, then moves. The first pair of values is where the x axis lands,
    // the second where the y axis does: 90 degrees with scale (2, 1) gives (0, 2) and (-1, 0).
    double rad = degrees * std::numbers::pi / 180;
    float cs = static_cast<float>(std::cos(rad)), sn = static_cast<float>(std::sin(rad));
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y};
}

Sprite Sprite::Recoloured(Color from, Color to) const {
    // Half of one 8-bit step, so a channel matches if it would round to the same byte value,
    // despite float error.
    constexpr float c_half_step = 0.5f / 255;
    Sprite copy = *this;
    for (SpriteVertex& v : copy._vertices) {
        // Alpha is neither compared nor changed. Fringe vertices have the body's colour at alpha
        // 0, so they change along with it and keep their fade; otherwise the old colour would show
        // at the edges.
        if (std::abs(v.color.r - from.r) <= c_half_step &&
            std::abs(v.color.g - from.g) <= c_half_step &&
            std::abs(v.color.b - from.b) <= c_half_step) {
            v.color = to.WithAlpha(v.color.a);
        }
    }
    if (_small) {
        // The sprite in _small is shared and const, so the copy gets a recoloured one of its own
        // and the source keeps its colours.
        copy._small = std::make_shared<const Sprite>(_small->Recoloured(from, to));
    }
    return copy;
}

void Sprite::AppendTo(GeometryBatch& batch, const SpriteTransform& t, Color tint) const {
    if (Empty())
        return;
    // Fringes are pushed along the placed edge's normal, which the inverse transpose of the
    // linear part carries; the determinant's sign keeps "outwards" outwards under mirroring.
    float det = t.a * t.d - t.b * t.c;
    float sign = det < 0 ? -1.0f : 1.0f;
    auto placeNormal = [&](Vec2 n) {
        // With scale (2, 1), normal (1, 1) becomes (1, 2) before normalising, which is square to
        // the stretched edge (2, -1). Scaling the normal like a point would give (2, 1), which is
        // not.
        return Vec2{sign * (t.d * n.x - t.b * n.y), sign * (-t.c * n.x + t.a * n.y)}.Normalized();
    };
    // Taken before any vertex is added: the sprite's indices count from 0 and are shifted past
    // what the batch already holds.
    auto base = static_cast<std::uint32_t>(batch.vertices.size());
    for (const SpriteVertex& v : _vertices) {
        Vec2 p = t.Apply(v.position);
        if (v.IsFringe()) {
            Vec2 nIn = placeNormal(v.fringeIn), nOut = placeNormal(v.fringeOut);
            Vec2 sum = nIn + nOut;
            // Opposite normals cancel out and leave no middle direction, so the outgoing edge's
            // normal is used alone.
            Vec2 push = sum.SqrMagnitude() > 1e-6f ? sum.Normalized() : nOut;
            // The miter: c_fringe_pixels off both edges, limited at sharp corners.
            p += push * (c_fringe_pixels / std::max(Vec2::Dot(push, nOut), 0.5f));
        }
        batch.vertices.push_back({p, v.tinted ? v.color * tint : v.color});
    }
    for (std::uint32_t i : _indices)
        batch.indices.push_back(base + i);
}

}  // namespace bl
