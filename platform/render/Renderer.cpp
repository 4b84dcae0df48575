#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/RenderWorld.h"
#include "platform/runtime/Engine.h"

namespace bl {

void Renderer::OnEnable() {
    GetEngine().Render().Add(*this);
}
void Renderer::OnDisable() {
    GetEngine().Render().Remove(*this);
}

void SpriteRenderer::Draw(RenderContext& context) const {
    if (!Sprite || Sprite->Empty()) {
        return;
    }
    Affine2D world = GetTransform().LocalToWorld();
    if (FlipX) {
        world = world * Affine2D::TRS({}, 0, {-1, 1});
    }
    Affine2D toScreen = context.worldToScreen * world;
    const bl::Sprite* picture = Sprite.get();
    if (picture->Small()) {
        float scale = std::sqrt(std::abs(toScreen.a * toScreen.d - toScreen.b * toScreen.c));
        Vec2 size = picture->Bounds().Size();
        if (scale * std::max(size.x, size.y) < c_small_sprite_pixels) {
            picture = picture->Small().get();
        }
    }
    picture->AppendTo(context.geometry, RenderContext::ToSprite(toScreen), Tint);
}

void LineRenderer::Draw(RenderContext& context) const {
    if (Positions.size() < 2 || Width <= 0) {
        return;
    }
    Affine2D toScreen = context.worldToScreen;
    if (UseLocalSpace) {
        toScreen = toScreen * GetTransform().LocalToWorld();
    }
    float half = Width * context.pixelsPerUnit / 2;
    auto& v = context.geometry.vertices;
    auto& idx = context.geometry.indices;
    std::size_t n = Positions.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        Vec2 a = toScreen.Apply(Positions[i].xy());
        Vec2 b = toScreen.Apply(Positions[i + 1].xy());
        Vec2 d = (b - a).Normalized();
        if (d == Vec2{}) {
            continue;
        }
        Vec2 normal{-d.y * half, d.x * half};
        float t0 = static_cast<float>(i) / static_cast<float>(n - 1);
        float t1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
        Color ca = Color::Lerp(StartColor, EndColor, t0),
              cb = Color::Lerp(StartColor, EndColor, t1);
        auto base = static_cast<std::uint32_t>(v.size());
        v.push_back({a + normal, ca});
        v.push_back({a - normal, ca});
        v.push_back({b - normal, cb});
        v.push_back({b + normal, cb});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

void TextMesh::Draw(RenderContext& context) const {
    if (Text.empty()) {
        return;
    }
    Vec2 at = context.worldToScreen.Apply(GetTransform().Position().xy());
    Vec3 scale = GetTransform().LossyScale();
    float size = Size * std::abs(scale.y) * context.pixelsPerUnit;
    context.texts.push_back({Text, at, size, TextColor, Align, Bold, Outline});
}

}  // namespace bl
