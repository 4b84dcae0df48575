/*
 * Measures and places grid cells through one filtered walk over the children, so counting and
 * placing agree on who takes a cell. RebuildLayout drives this from the top of a tree, fitting and
 * arranging an active object before going down to its children. Nothing is cached, so a changed
 * field shows only after the next Arrange.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>

#include "platform/runtime/GameObject.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/RectTransform.h"

namespace bl::ui {

namespace {

template <class Call>
void ForEachCell(const GameObject& object, Call call) {
    for (GameObject* child : object.Children()) {
        if (child->ActiveSelf() && !child->DestroyPending()) {
            if (auto* rt = child->GetComponent<RectTransform>()) {
                call(*rt);
            }
        }
    }
}

}  // namespace

void GridLayoutGroup::Awake() {
    EnsureRect(GetGameObject());
}

int GridLayoutGroup::CellCount() const {
    int n = 0;
    ForEachCell(GetGameObject(), [&](RectTransform&) { ++n; });
    return n;
}

Vec2 GridLayoutGroup::PreferredSize() const {
    int columns = std::max(1, ConstraintCount);
    int cells = CellCount();
    // Rounds up so a partly filled last row counts: 5 cells in 2 columns give (5 + 1) / 2 = 3
    // rows.
    int rows = (cells + columns - 1) / columns;
    int used = std::min(cells, columns);
    auto span = [](int n, float cell, float gap) {
        return n > 0 ? static_cast<float>(n) * cell + static_cast<float>(n - 1) * gap : 0.0f;
    };
    return {Padding.Left + Padding.Right + span(used, CellSize.x, Spacing.x),
            Padding.Top + Padding.Bottom + span(rows, CellSize.y, Spacing.y)};
}

void GridLayoutGroup::Arrange() const {
    int columns = std::max(1, ConstraintCount);
    int index = 0;
    ForEachCell(GetGameObject(), [&](RectTransform& cell) {
        int column = index % columns, row = index / columns;
        ++index;
        float left = Padding.Left + static_cast<float>(column) * (CellSize.x + Spacing.x);
        float top = Padding.Top + static_cast<float>(row) * (CellSize.y + Spacing.y);
        // Anchored at the parent's top-left corner; the cell keeps its own pivot.
        cell.AnchorMin = cell.AnchorMax = {0, 1};
        cell.SizeDelta = CellSize;
        // The anchor is the top edge and y points up, so going down is negative: the first 100 ×
        // 100 cell, unpadded and with pivot 0.5, gets (50, -50).
        cell.AnchoredPosition = {left + CellSize.x * cell.Pivot.x,
                                 -top - CellSize.y * (1 - cell.Pivot.y)};
    });
}

void RebuildLayout(GameObject& root) {
    if (!root.ActiveInHierarchy()) {
        return;
    }
    if (auto* fitter = root.GetComponent<ContentSizeFitter>(); fitter && fitter->Enabled()) {
        fitter->Fit();
    }
    if (auto* grid = root.GetComponent<GridLayoutGroup>(); grid && grid->Enabled()) {
        grid->Arrange();
    }
    // The grid has already sized its cells here, so a cell's own fitter acts after it.
    for (GameObject* child : root.Children()) {
        RebuildLayout(*child);
    }
}

}  // namespace bl::ui
