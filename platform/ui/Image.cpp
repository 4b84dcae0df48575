/*
 * Turns an image into coloured triangles in screen space and cuts them to the filled part.
 * Populate appends either the sprite or a cached rounded rectangle to the shared batch,
 * remembering where its own vertices and indices begin. ClipToFill then takes that tail off, cuts
 * its triangles against one or two convex regions made of half planes, and appends what remains,
 * leaving earlier geometry untouched.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace bl::ui {

namespace {

struct ClipVertex {
    Vec2 p;
    bl::Color c;
};

// Keeps the side where Dot(normal, p) ≥ offset.
struct HalfPlane {
    Vec2 normal;
    float offset;
    float Distance(Vec2 p) const { return Vec2::Dot(normal, p) - offset; }
};

// Walks the edges once, keeping inside corners and adding a point where an edge crosses the line.
// A convex polygon stays convex, which the caller's fan needs. An empty polygon skips the loop, so
// the modulo never sees zero.
std::vector<ClipVertex> Clip(const std::vector<ClipVertex>& polygon, const HalfPlane& plane) {
    std::vector<ClipVertex> out;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const ClipVertex& a = polygon[i];
        const ClipVertex& b = polygon[(i + 1) % polygon.size()];
        float da = plane.Distance(a.p), db = plane.Distance(b.p);
        if (da >= 0) {
            out.push_back(a);
        }
        if ((da >= 0) != (db >= 0)) {
            // The signs differ here, so the divisor is not zero: distances 3 and -1 give t = 0.75.
            float t = da / (da - db);
            out.push_back({Vec2::Lerp(a.p, b.p, t), bl::Color::Lerp(a.c, b.c, t)});
        }
    }
    return out;
}

// The direction `degrees` clockwise from straight up.
Vec2 Clockwise(double degrees) {
    double r = degrees * std::numbers::pi / 180;
    return {static_cast<float>(std::sin(r)), static_cast<float>(std::cos(r))};
}

// Points around `c` between the directions `from` and `to` degrees clockwise (a span ≤ 180).
std::vector<HalfPlane> Wedge(Vec2 c, double from, double to) {
    Vec2 d0 = Clockwise(from), d1 = Clockwise(to);
    // Each direction is turned a quarter towards the inside of the wedge: for 0 to 90 degrees the
    // normals are (1, 0) and (0, 1), the upper right quarter.
    Vec2 n0{d0.y, -d0.x}, n1{-d1.y, d1.x};
    return {{n0, Vec2::Dot(n0, c)}, {n1, Vec2::Dot(n1, c)}};
}

// The fill region as convex pieces (a radial fill past one half is two).
std::vector<std::vector<HalfPlane>> FillRegion(const Rect& rect, FillMethod method, float amount) {
    switch (method) {
        case FillMethod::Horizontal:
            // Negated to keep x at or below the cut: x from 100 to 300 at amount 0.25 keeps x ≤
            // 150.
            return {{{{-1, 0}, -(rect.min.x + rect.Size().x * amount)}}};
        case FillMethod::Vertical:
            return {{{{0, -1}, -(rect.min.y + rect.Size().y * amount)}}};
        case FillMethod::Radial360: {
            Vec2 c = rect.Center();
            double end = 360.0 * amount;
            if (end <= 180) {
                return {Wedge(c, 0, end)};
            }
            // Half planes can only meet in a convex shape, so a larger sector is split: 0.75 gives
            // the right half plus the wedge from 180 to 270.
            return {Wedge(c, 0, 180), Wedge(c, 180, end)};
        }
    }
    return {};
}

}  // namespace

void ClipToFill(GeometryBatch& batch, std::size_t firstVertex, std::size_t firstIndex,
                const Rect& rect, FillMethod method, float amount) {
    amount = std::isnan(amount) ? 0 : std::clamp(amount, 0.0f, 1.0f);
    if (amount >= 1 || firstIndex > batch.indices.size() || firstVertex > batch.vertices.size()) {
        return;
    }
    // Copied out before the resize below drops them; the kept pieces are then written back in
    // their place.
    std::vector<Vertex> vertices(batch.vertices.begin() + static_cast<std::ptrdiff_t>(firstVertex),
                                 batch.vertices.end());
    std::vector<std::uint32_t> indices(
        batch.indices.begin() + static_cast<std::ptrdiff_t>(firstIndex), batch.indices.end());
    batch.vertices.resize(firstVertex);
    batch.indices.resize(firstIndex);
    if (amount <= 0) {
        return;
    }
    auto region = FillRegion(rect, method, amount);
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        std::vector<ClipVertex> triangle;
        for (std::size_t k = 0; k < 3; ++k) {
            std::size_t at = indices[t + k] - firstVertex;
            // The subtraction wraps when an index points before firstVertex, so both ends are
            // checked before `at` is used; a triangle that fails is dropped whole.
            if (indices[t + k] < firstVertex || at >= vertices.size()) {
                triangle.clear();
                break;
            }
            triangle.push_back({vertices[at].position, vertices[at].color});
        }
        if (triangle.size() != 3) {
            continue;
        }
        for (const auto& piece : region) {
            std::vector<ClipVertex> polygon = triangle;
            for (const HalfPlane& plane : piece) {
                polygon = Clip(polygon, plane);
                if (polygon.size() < 3) {
                    break;
                }
            }
            if (polygon.size() < 3) {
                continue;
            }
            auto base = static_cast<std::uint32_t>(batch.vertices.size());
            for (const ClipVertex& v : polygon) {
                batch.vertices.push_back({v.p, v.c});
            }
            // A fan from the first corner: four corners give (0, 1, 2) and (0, 2, 3), offset by
            // base.
            for (std::uint32_t k = 1; k + 1 < polygon.size(); ++k) {
                batch.indices.insert(batch.indices.end(), {base, base + k, base + k + 1});
            }
        }
    }
}

void Image::Populate(UiPaint& paint, const UiPlacement& at) const {
    const Rect& layout = at.rect;
    const UiMatrix& m = at.matrix;
    Vec2 size = layout.Size();
    bl::Color color = DrawnColor();
    // A fill that is not a number shows nothing rather than everything.
    float fill = std::isnan(FillAmount) ? 0 : std::clamp(FillAmount, 0.0f, 1.0f);
    if (size.x <= 0 || size.y <= 0 || color.a <= 0 || fill <= 0) {
        return;
    }
    GeometryBatch& g = paint.geometry;
    std::size_t firstVertex = g.vertices.size(), firstIndex = g.indices.size();
    Vec2 center = layout.Center();
    if (Sprite && !Sprite->Empty()) {
        SpriteBounds bounds = Sprite->Bounds();
        Vec2 extent = bounds.Size();
        if (extent.x <= 0 || extent.y <= 0) {
            return;
        }
        Vec2 s{size.x / extent.x, size.y / extent.y};
        if (PreserveAspect) {
            // The smaller factor fits both axes: a 50 × 50 sprite in 200 × 100 has factors 4 and 2
            // and takes 2.
            s.x = s.y = std::min(s.x, s.y);
        }
        Vec2 mid = (bounds.min + bounds.max) * 0.5f;
        // Sprite point q lands at m(center + (q − mid)·s).
        SpriteTransform t{m.scale.x * s.x,
                          0,
                          0,
                          m.scale.y * s.y,
                          m.scale.x * (center.x - mid.x * s.x) + m.offset.x,
                          m.scale.y * (center.y - mid.y * s.y) + m.offset.y};
        Sprite->AppendTo(g, t, color);
    } else {
        float radius = std::clamp(CornerRadius, 0.0f, std::min(size.x, size.y) / 2);
        // Built in white with the colour passed to AppendTo, so a colour or tint change reuses the
        // cached shape.
        if (!_plain || _plainSize != size || _plainRadius != radius) {
            _plain = std::make_shared<const bl::Sprite>(
                bl::Sprite::RoundedRect(size, radius, bl::Color::White()));
            _plainSize = size;
            _plainRadius = radius;
        }
        Vec2 mid = m.Apply(center);
        _plain->AppendTo(g, SpriteTransform{m.scale.x, 0, 0, m.scale.y, mid.x, mid.y}, color);
    }
    if (fill < 1) {
        // The vertices already carry the matrix, so the rectangle is mapped to the screen too
        // before cutting.
        ClipToFill(g, firstVertex, firstIndex, m.Apply(layout), FillMethod, fill);
    }
}

}  // namespace bl::ui
