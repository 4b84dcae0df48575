#pragma once
// ContentSizeFitter: sizes its object to the grid on the same object
// (platform/ui/GridLayoutGroup.h), when RebuildLayout runs.

#include "platform/runtime/Component.h"

namespace bl::ui {

// Sets the height of its object's RectTransform to its grid's preferred height (keeping the
// pivot where it is, so a list anchored at the top grows downwards).
class ContentSizeFitter : public Component {
public:
    bool FitHeight = true;
    bool FitWidth = false;

    void Fit() const;

protected:
    void Awake() override;
};

}  // namespace bl::ui
