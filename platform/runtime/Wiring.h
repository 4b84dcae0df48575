#pragma once
// Parts that a scene builder must give a component (a camera, the stage's manager, a child of
// its template) before the component's first frame. A missing part is the builder's fault, not
// a switch that turns a feature off: it is reported by name when the scene starts.

#include <string_view>

namespace bl {

class Component;

// True when `given`. Otherwise logs the error "<component> on '<object>' was built without
// <part>", disables `owner` (it never runs half-wired) and returns false, so the caller's
// Start returns at once.
bool Wired(Component& owner, std::string_view component, std::string_view part, bool given);

}  // namespace bl
