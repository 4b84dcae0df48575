/*
 * Draws a polyline as one coloured quad per segment in screen space and records the values that
 * determine its look. Drawing and recording derive the same screen transform, from local or world
 * positions.
 */
#include "platform/render/LineRenderer.h"

#include <array>

#include "platform/render/RenderWorld.h"
#include "platform/runtime/Transform.h"

namespace bl {

void LineRenderer::Draw(RenderContext& context) const {
    if (Positions.size() < 2 || Width <= 0) {
        return;
    }
    Affine2D toScreen = context.worldToScreen;
    if (UseLocalSpace) {
        toScreen = toScreen * GetTransform().LocalToWorld();
    }
    // The width scales with the camera only, not with the object's own scale.
    float half = Width * context.pixelsPerUnit / 2;
    auto& geometry = context.Geometry();
    auto& v = geometry.vertices;
    auto& idx = geometry.indices;
    std::size_t n = Positions.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        Vec2 a = toScreen.Apply(Positions[i].xy());
        Vec2 b = toScreen.Apply(Positions[i + 1].xy());
        Vec2 d = (b - a).Normalized();
        // Coincident points have no direction to build a quad from.
        if (d == Vec2{}) {
            continue;
        }
        Vec2 normal{-d.y * half, d.x * half};
        // The colour runs by point index, not by length: with three points, the second segment
        // goes from 0.5 to 1.
        float t0 = static_cast<float>(i) / static_cast<float>(n - 1);
        float t1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
        Color ca = Color::Lerp(StartColor, EndColor, t0),
              cb = Color::Lerp(StartColor, EndColor, t1);
        // The batch may already hold vertices, so indices start from its current size.
        auto base = static_cast<std::uint32_t>(v.size());
        v.push_back({a + normal, ca});
        v.push_back({a - normal, ca});
        v.push_back({b - normal, cb});
        v.push_back({b + normal, cb});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

// Whatever Draw reads has to be written here too, or a change to it would not show in the look.
bool LineRenderer::WriteLook(const RenderContext& context, DisplayLook& look) const {
    look.Put(SortingOrder);
    Affine2D toScreen = context.worldToScreen;
    if (UseLocalSpace) {
        toScreen = toScreen * GetTransform().LocalToWorld();
    }
    PutPlacement(look, toScreen);
    look.Put(std::array{Width * context.pixelsPerUnit, StartColor.r, StartColor.g, StartColor.b,
                        StartColor.a, EndColor.r, EndColor.g, EndColor.b, EndColor.a});
    look.Put(Positions.size());
    for (const Vec3& p : Positions) {
        look.Put(p.xy());
    }
    return true;
}

}  // namespace bl
