/*
 * Gives a graphic's object a RectTransform on Awake, or on first request.
 */
#include "platform/ui/Graphic.h"

#include "platform/runtime/GameObject.h"

namespace bl::ui {

void Graphic::Awake() {
    EnsureRect(GetGameObject());
}

RectTransform& Graphic::GetRectTransform() const {
    return EnsureRect(GetGameObject());
}

}  // namespace bl::ui
