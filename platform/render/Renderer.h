#pragma once
// The world's displays: a sprite, a line, a text, each drawn through the main camera by
// SortingOrder (lower first; equal orders in the order they were enabled).

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/DrawList.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Transform.h"

namespace bl {

struct RenderContext;
class DisplayLook;

class Renderer : public Component {
public:
    int SortingOrder = 0;

    // Appends this display to the frame.
    virtual void Draw(RenderContext& context) const = 0;
    // Writes down all that Draw's output depends on; false for a display that cannot say, which
    // is then drawn anew every frame.
    virtual bool WriteLook(const RenderContext& context, DisplayLook& look) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    std::uint64_t _serial = 0;  // enable order, for a stable sort
    std::size_t _index = 0;     // place in the world's list while enabled
};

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
