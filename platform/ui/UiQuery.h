#pragma once
// Finding user-interface objects by name, the way a script or a test points at them: "press
// the PlayButton". Lookups prefer an active object when several share a name.

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Vector.h"

namespace bl {
class Engine;
}

namespace bl::ui {

class Button;
class RectTransform;
class Text;

// The named object's component, active ones first; nullptr when no live object of that name
// carries one.
Button* FindButton(Engine& engine, std::string_view name);
Text* FindText(Engine& engine, std::string_view name);
RectTransform* FindRect(Engine& engine, std::string_view name);

// The screen point where a pointer press reaches the named button: its centre, after its
// canvas has laid out. Nothing, with the reason in `why`, when there is no such button, it is
// inactive, the scene has no EventSystem, or another graphic covers its centre. A button that
// is not interactable is still found (pressing it does nothing).
std::optional<Vec2> PressPoint(Engine& engine, std::string_view name, std::string& why);

// The centre of the named object's rectangle on screen, after its canvas has laid out.
std::optional<Vec2> CentreOf(Engine& engine, std::string_view name);

}  // namespace bl::ui
