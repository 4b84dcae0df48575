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
    // Logical pixels a sprite unit is drawn at least (0: no floor): however far the camera is
    // zoomed out, the picture is drawn no smaller, about its object's position.
    float MinPixelsPerUnit = 0;

    void Draw(RenderContext& context) const override;
    bool WriteLook(const RenderContext& context, DisplayLook& look) const override;

private:
    Affine2D ToScreen(const RenderContext& context) const;
};

}  // namespace bl
