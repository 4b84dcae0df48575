#include "platform/render/Letterbox.h"

#include <algorithm>

#include "platform/render/DrawList.h"

namespace bl {

Letterbox Letterbox::Fit(int outputWidth, int outputHeight) {
    float w = static_cast<float>(std::max(outputWidth, 1));
    float h = static_cast<float>(std::max(outputHeight, 1));
    float scale = std::min(w / c_screen_width, h / c_screen_height);
    return {scale, (w - c_screen_width * scale) / 2, (h - c_screen_height * scale) / 2};
}

Vec2 Letterbox::ToPixels(Vec2 logical) const {
    return {offsetX + logical.x * scale, offsetY + (c_screen_height - logical.y) * scale};
}

Vec2 Letterbox::ToLogical(float pixelX, float pixelY) const {
    return {(pixelX - offsetX) / scale, c_screen_height - (pixelY - offsetY) / scale};
}

}  // namespace bl
