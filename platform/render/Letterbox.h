#pragma once
// Where the logical portrait screen lands in an output of pixels (y down), between bars. The
// window's painter and the browser page's both place it so, and map pointers back through it.

#include "platform/runtime/Vector.h"

namespace bl {

struct Letterbox {
    float scale = 1, offsetX = 0, offsetY = 0;

    // The largest whole view of the logical screen that fits, centred.
    static Letterbox Fit(int outputWidth, int outputHeight);
    // Logical (y up) to output pixels (y down), and back.
    Vec2 ToPixels(Vec2 logical) const;
    Vec2 ToLogical(float pixelX, float pixelY) const;
};

}  // namespace bl
