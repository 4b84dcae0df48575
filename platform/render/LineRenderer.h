#pragma once
// A polyline display of the world.

#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Renderer.h"

namespace bl {

// A polyline through world points, of one width, coloured from StartColor to EndColor.
class LineRenderer : public Renderer {
public:
    std::vector<Vec3> Positions;
    float Width = 0.05f;  // world units
    Color StartColor = Color::White();
    Color EndColor = Color::White();
    // Whether the points are relative to the object (false: world points).
    bool UseLocalSpace = false;

    void Draw(RenderContext& context) const override;
    bool WriteLook(const RenderContext& context, DisplayLook& look) const override;
};

}  // namespace bl
