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

    void Draw(RenderContext& context) const override;
    bool WriteLook(const RenderContext& context, DisplayLook& look) const override;

private:
    TextItem Item(const RenderContext& context) const;
};

}  // namespace bl
