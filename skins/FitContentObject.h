#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Vector.h"

namespace bl::ui {
class GridLayoutGroup;
class RectTransform;
}  // namespace bl::ui

// Sizes the grid's content area to hold its cells: columns = ⌊width / cell width⌋ (at least
// one), rows = ⌈cells / columns⌉, height = (cell height + vertical spacing) × rows + top margin.
class FitContentObject : public bl::Component {
public:
    bl::Handle<bl::ui::RectTransform> _content;
    bl::Handle<bl::ui::GridLayoutGroup> _grid;

    void Fit();
};
