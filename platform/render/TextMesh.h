#pragma once
// A text display of the world.

#include <string>

#include "platform/render/Color.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"

namespace bl {

// A text placed in the world (the node counts), of a height in world units.
class TextMesh : public Renderer {
public:
    std::string Text;
    float Size = 0.3f;  // world units
    Color TextColor = Color::White();
    Color Outline = Color::Clear();
    bool Bold = true;
    TextAlign Align = TextAlign::Center;
    // Logical pixels: however far the camera is zoomed out, the text is drawn at least this
    // large (growing upwards from its lower edge, away from what it labels), with an outline
    // at least OutlinePixels wide. 0: no floor.
    float MinPixelSize = 0;
    float OutlinePixels = 0;

    void Draw(RenderContext& context) const override;
    bool WriteLook(const RenderContext& context, DisplayLook& look) const override;

private:
    TextItem Item(const RenderContext& context) const;
};

}  // namespace bl
