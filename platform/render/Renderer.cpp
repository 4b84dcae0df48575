#include "platform/render/Renderer.h"

#include <algorithm>
#include <array>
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

bool Renderer::WriteLook(const RenderContext&, DisplayLook&) const {
    return false;
}

namespace {

// Sprites up to this size on screen (logical pixels across) are drawn as quads; larger ones
// (the regions, the sea) as their triangles, which a quad would only blur.
constexpr float c_quad_max_pixels = 160.0f;

void PutAffine(DisplayLook& look, const Affine2D& a) {
    look.Put(std::array{a.a, a.b, a.c, a.d, a.tx, a.ty});
}

}  // namespace

Affine2D SpriteRenderer::ToScreen(const RenderContext& context) const {
    Affine2D world = GetTransform().LocalToWorld();
    if (FlipX) {
        world = world * Affine2D::TRS({}, 0, {-1, 1});
    }
    return context.worldToScreen * world;
}

void SpriteRenderer::Draw(RenderContext& context) const {
    if (!Sprite || Sprite->Empty()) {
        return;
    }
    Affine2D toScreen = ToScreen(context);
    const std::shared_ptr<const bl::Sprite>* picture = &Sprite;
    float scale = std::sqrt(std::abs(toScreen.a * toScreen.d - toScreen.b * toScreen.c));
    Vec2 size = Sprite->Bounds().Size();
    float across = scale * std::max(size.x, size.y);
    if (Sprite->Small() && across < c_small_sprite_pixels) {
        picture = &Sprite->Small();
    }
    if (across <= c_quad_max_pixels) {
        context.AddSprite(*picture, RenderContext::ToSprite(toScreen), Tint);
    } else {
        (*picture)->AppendTo(context.Geometry(), RenderContext::ToSprite(toScreen), Tint);
    }
}

bool SpriteRenderer::WriteLook(const RenderContext& context, DisplayLook& look) const {
    look.Put(SortingOrder);
    if (!Sprite || Sprite->Empty()) {
        look.Put(false);
        return true;
    }
    look.Hold(Sprite);
    PutAffine(look, ToScreen(context));
    look.Put(Tint);
    return true;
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
    auto& geometry = context.Geometry();
    auto& v = geometry.vertices;
    auto& idx = geometry.indices;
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

bool LineRenderer::WriteLook(const RenderContext& context, DisplayLook& look) const {
    look.Put(SortingOrder);
    Affine2D toScreen = context.worldToScreen;
    if (UseLocalSpace) {
        toScreen = toScreen * GetTransform().LocalToWorld();
    }
    PutAffine(look, toScreen);
    look.Put(std::array{Width * context.pixelsPerUnit, StartColor.r, StartColor.g, StartColor.b,
                        StartColor.a, EndColor.r, EndColor.g, EndColor.b, EndColor.a});
    look.Put(Positions.size());
    for (const Vec3& p : Positions) {
        look.Put(p.xy());
    }
    return true;
}

TextItem TextMesh::Item(const RenderContext& context) const {
    Vec2 at = context.worldToScreen.Apply(GetTransform().Position().xy());
    Vec3 scale = GetTransform().LossyScale();
    float size = Size * std::abs(scale.y) * context.pixelsPerUnit;
    return {Text, at, size, TextColor, Align, Bold, Outline};
}

void TextMesh::Draw(RenderContext& context) const {
    if (Text.empty()) {
        return;
    }
    context.texts.push_back(Item(context));
}

bool TextMesh::WriteLook(const RenderContext& context, DisplayLook& look) const {
    look.Put(SortingOrder);
    if (Text.empty()) {
        look.Put(false);
        return true;
    }
    TextItem item = Item(context);
    look.Put(item.text);
    look.Put(std::array{item.position.x, item.position.y, item.size, item.color.r, item.color.g,
                        item.color.b, item.color.a, item.outline.r, item.outline.g, item.outline.b,
                        item.outline.a});
    look.Put(item.align);
    look.Put(item.bold);
    return true;
}

}  // namespace bl
