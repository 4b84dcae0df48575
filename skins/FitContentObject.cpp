/*
 * Derives the content height from the child count and the grid's measures. For example, width 500
 * and cell width 150 give 3 columns, so 7 cells need (7 + 2) / 3 = 3 rows; with cell height 100,
 * spacing 10 and top margin 20 the height is 350.
 */
#include "skins/FitContentObject.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

void FitContentObject::Fit() {
    bl::ui::RectTransform* content = _content.Get();
    bl::ui::GridLayoutGroup* grid = _grid.Get();
    if (content == nullptr || grid == nullptr) {
        return;
    }
    float width = content->GetRect().Size().x;
    float cellWidth = grid->CellSize.x;
    // A content area narrower than one cell (or a cell of no width) still holds one column.
    int columns = 1;
    if (cellWidth > 0 && width / cellWidth >= 2) {
        // The cap keeps the float within int range, as casting a larger value is undefined.
        columns = static_cast<int>(std::min(width / cellWidth, 100000.0f));
    }
    int cells = static_cast<int>(content->GetGameObject().Children().size());
    int rows = (cells + columns - 1) / columns;
    float height =
        (grid->CellSize.y + grid->Spacing.y) * static_cast<float>(rows) + grid->Padding.Top;
    content->SizeDelta.y = height;
}
