#pragma once
// What every display of the world shares: each is drawn through the main camera by SortingOrder
// (lower first; equal orders in the order they were enabled). The displays are SpriteRenderer,
// LineRenderer and TextMesh.

#include <cstddef>
#include <cstdint>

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
    // Writes down a placement on screen, the part of a look that the camera and transform give.
    static void PutPlacement(DisplayLook& look, const Affine2D& toScreen);

private:
    friend class RenderWorld;
    std::uint64_t _serial = 0;  // enable order, for a stable sort
    std::size_t _index = 0;     // place in the world's list while enabled
};

}  // namespace bl
