#include "platform/ui/ContentSizeFitter.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Vector.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace bl::ui {

void ContentSizeFitter::Awake() {
    EnsureRect(GetGameObject());
}

void ContentSizeFitter::Fit() const {
    auto* grid = GetGameObject().GetComponent<GridLayoutGroup>();
    auto* rt = GetGameObject().GetComponent<RectTransform>();
    if (!grid || !rt) {
        return;
    }
    Vec2 want = grid->PreferredSize();
    Vec2 span = rt->ParentRect().Size();
    // SizeDelta adds to the anchored span; take that span out so the rectangle gets `want`.
    if (FitHeight) {
        rt->SizeDelta.y = want.y - span.y * (rt->AnchorMax.y - rt->AnchorMin.y);
    }
    if (FitWidth) {
        rt->SizeDelta.x = want.x - span.x * (rt->AnchorMax.x - rt->AnchorMin.x);
    }
}

}  // namespace bl::ui
