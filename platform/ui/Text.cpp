/*
 * Turns a string and its style into one TextItem at the end of the given paint list, or adds
 * nothing when the text would be invisible.
 */
#include "platform/ui/Text.h"

#include <algorithm>

namespace bl::ui {

void Text::Populate(UiPaint& paint, const UiPlacement& placement) const {
    bl::Color color = DrawnColor();
    if (String.empty() || color.a <= 0 || FontSize <= 0) {
        return;
    }
    Rect r = placement.Screen();
    float y = r.Center().y;
    Vec2 at = Alignment == TextAlign::Left    ? Vec2{r.min.x, y}
              : Alignment == TextAlign::Right ? Vec2{r.max.x, y}
                                              : r.Center();
    float scale = placement.matrix.scale.y;
    bl::Color outline = Outline;
    // Lets the outline fade together with the graphic's state tint.
    outline.a *= StateTint().a;
    TextItem item{String, at, FontSize * scale, color, Alignment, Bold, outline};
    if (BestFit) {
        item.fitWidth = std::max(r.Size().x, 1.0f);
        // The floor never exceeds the font size: 8 with a minimum of 9 gives 8.
        item.minSize = std::min(MinFontSize, FontSize) * scale;
    }
    paint.texts.push_back(std::move(item));
}

}  // namespace bl::ui
