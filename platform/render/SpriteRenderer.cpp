/*
 * Draws a sprite as a quad or as triangles by its size on screen; drawing and the recorded look
 * share one placement, with mirroring and the minimum size already in it.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/RenderWorld.h"
#include "platform/runtime/Transform.h"

namespace bl {

namespace {

// Sprites up to this size on screen (logical pixels across) are drawn as quads; larger ones
// (the regions, the sea) as their triangles, which a quad would only blur.
constexpr float c_quad_max_pixels = 160.0f;

}  // namespace

Affine2D SpriteRenderer::ToScreen(const RenderContext& context) const {
    Affine2D world = GetTransform().LocalToWorld();
    if (FlipX) {
        world = world * Affine2D::TRS({}, 0, {-1, 1});
    }
    Affine2D toScreen = context.worldToScreen * world;
    if (MinPixelsPerUnit > 0) {
        // The root of the determinant is the mean scale, whatever the rotation or mirroring. At 4
        // pixels a unit with a floor of 10, k is 2.5; zero is skipped because k divides by it.
        float scale = std::sqrt(std::abs(toScreen.a * toScreen.d - toScreen.b * toScreen.c));
        if (scale > 0 && scale < MinPixelsPerUnit) {
            float k = MinPixelsPerUnit / scale;
            // Multiplied on the sprite's side, so the picture grows about its own origin without
            // moving.
            toScreen = toScreen * Affine2D::TRS({}, 0, {k, k});
        }
    }
    return toScreen;
}

void SpriteRenderer::Draw(RenderContext& context) const {
    if (!Sprite || Sprite->Empty()) {
        return;
    }
    Affine2D toScreen = ToScreen(context);
    const std::shared_ptr<const bl::Sprite>* picture = &Sprite;
    float scale = std::sqrt(std::abs(toScreen.a * toScreen.d - toScreen.b * toScreen.c));
    Vec2 size = Sprite->Bounds().Size();
    // Measured on the full sprite, even if the small one is then drawn: 2 units at 10 pixels each
    // give 20, under the limit of 26.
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
    PutPlacement(look, ToScreen(context));
    look.Put(Tint);
    return true;
}

}  // namespace bl
