#pragma once
// A sprite drawn at its object's transform, tinted, optionally mirrored.

#include <memory>

#include "platform/render/Color.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace bl {

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<const bl::Sprite> Sprite;  // nothing is drawn while empty
    Color Tint = Color::White();               // the display's colour
    bool FlipX = false;

    void Draw(RenderContext& context) const override;
    bool WriteLook(const RenderContext& context, DisplayLook& look) const override;

private:
    Affine2D ToScreen(const RenderContext& context) const;
};

}  // namespace bl
