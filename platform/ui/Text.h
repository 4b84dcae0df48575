#pragma once
// Text: a line of text placed on the middle line of the object's rectangle, at its left edge,
// centre or right edge. The colour is the graphic's Color.

#include <string>

#include "platform/ui/Graphic.h"

namespace bl::ui {

class Text : public Graphic {
public:
    Text() { Color = {0.2f, 0.2f, 0.2f, 1}; }

    std::string String;
    float FontSize = 28;  // logical pixels
    TextAlign Alignment = TextAlign::Center;
    bool Bold = false;
    // Drawn around the glyphs when its alpha is above 0.
    bl::Color Outline = bl::Color::Clear();
    // Best fit: a text wider than the rectangle is drawn smaller (not below MinFontSize) so
    // that it stays inside; a text that fits keeps FontSize.
    bool BestFit = false;
    float MinFontSize = 9;

    void Populate(UiPaint& paint, const UiPlacement& at) const override;
};

}  // namespace bl::ui
