#pragma once
// GridLayoutGroup: places the active children of its object in rows of cells, left to right and
// top to bottom, ConstraintCount cells a row. ContentSizeFitter (platform/ui/ContentSizeFitter.h)
// makes the object as tall as its grid needs (the content of a scrolling list). Both act when
// RebuildLayout runs: a canvas does it before drawing and hit-testing, a ScrollRect before
// measuring its content.

#include "platform/runtime/Component.h"
#include "platform/runtime/Vector.h"

namespace bl {
class GameObject;
}

namespace bl::ui {

struct Padding {
    float Left = 0, Right = 0, Top = 0, Bottom = 0;
};

class GridLayoutGroup : public Component {
public:
    Vec2 CellSize{100, 100};
    Vec2 Spacing;
    bl::ui::Padding Padding;
    // Cells a row (at least 1).
    int ConstraintCount = 2;

    // Sets the anchors, size and position of every active child with a RectTransform.
    void Arrange() const;
    // The size the grid needs for its active children.
    Vec2 PreferredSize() const;
    // Active children that take a cell.
    int CellCount() const;

protected:
    void Awake() override;
};

// Fits sizes and arranges grids in the tree under `root`, parents before children.
void RebuildLayout(GameObject& root);

}  // namespace bl::ui
