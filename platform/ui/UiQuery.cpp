/*
 * Looks up interface objects by name and works out where a press on one lands. The three Find
 * functions share the template Named; CentreOf builds on FindRect, and PressPoint combines the
 * lookup with a hit test at the centre. Failure comes back as null or an empty optional, and
 * PressPoint also says why in words.
 */
#include "platform/ui/UiQuery.h"

#include <sstream>

#include "platform/runtime/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace bl::ui {

namespace {

// Returns the first active match at once and remembers the first inactive one as a fallback. If an
// inactive object comes before an active one of the same name, the active one is still the answer.
template <class T>
T* Named(Engine& engine, std::string_view name) {
    T* inactive = nullptr;
    for (T* found : engine.FindObjectsOfType<T>(true)) {
        // An object waiting to be destroyed may still be listed, so it is passed over.
        if (found->GetGameObject().Name != name || found->GetGameObject().DestroyPending()) {
            continue;
        }
        if (found->GetGameObject().ActiveInHierarchy()) {
            return found;
        }
        inactive = inactive ? inactive : found;
    }
    return inactive;
}

// A coordinate as a reader writes it: 270, 12.5.
std::string Number(float value) {
    std::ostringstream out;
    // A stream drops trailing zeros, where std::to_string would write 270.000000.
    out << value;
    return out.str();
}

std::string Quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

}  // namespace

Button* FindButton(Engine& engine, std::string_view name) {
    return Named<Button>(engine, name);
}

Text* FindText(Engine& engine, std::string_view name) {
    return Named<Text>(engine, name);
}

RectTransform* FindRect(Engine& engine, std::string_view name) {
    return Named<RectTransform>(engine, name);
}

std::optional<Vec2> CentreOf(Engine& engine, std::string_view name) {
    RectTransform* rect = FindRect(engine, name);
    if (!rect) {
        return std::nullopt;
    }
    // Grids place their cells when the canvas lays out; do it now for a scene not yet drawn.
    if (auto* canvas = rect->GetGameObject().GetComponentInParent<Canvas>()) {
        canvas->UpdateLayout();
    }
    return rect->ScreenRect().Center();
}

std::optional<Vec2> PressPoint(Engine& engine, std::string_view name, std::string& why) {
    Button* button = FindButton(engine, name);
    if (!button) {
        why = "no button named " + Quoted(name);
        return std::nullopt;
    }
    // Named can fall back to an inactive button, so finding one does not yet mean it can be
    // pressed.
    if (!button->IsActiveAndEnabled()) {
        why = "button " + Quoted(name) + " is inactive";
        return std::nullopt;
    }
    EventSystem* events = EventSystem::Current(engine);
    if (!events) {
        why = "the scene has no EventSystem";
        return std::nullopt;
    }
    // CentreOf also lays out the canvas, so it has to run before the raycast for the hit test to
    // see the final places.
    Vec2 at = *CentreOf(engine, name);
    Graphic* hit = events->RaycastAll(at);
    // The topmost graphic may be a child such as the label, so the search goes up to the nearest
    // Button before comparing.
    Button* reached = hit ? hit->GetGameObject().GetComponentInParent<Button>() : nullptr;
    if (reached != button) {
        // Reads like: button "Play" is covered at (270, 12.5) by "Shade".
        why = "button " + Quoted(name) + " is covered at (" + Number(at.x) + ", " + Number(at.y) +
              ") by " + (hit ? Quoted(hit->GetGameObject().Name) : std::string("nothing"));
        return std::nullopt;
    }
    return at;
}

}  // namespace bl::ui
