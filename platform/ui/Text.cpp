#include "platform/ui/Text.h"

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
    outline.a *= StateTint().a;
    paint.texts.push_back({String, at, FontSize * scale, color, Alignment, Bold, outline});
}

}  // namespace bl::ui
