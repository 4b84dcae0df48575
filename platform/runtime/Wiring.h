#pragma once
// Parts that a scene builder must give a component (a camera, the stage's manager, a child of
// its template) before the component's first frame. A missing part is the builder's fault, not
// a switch that turns a feature off: it is reported by name when the scene starts.

#include <initializer_list>
#include <string_view>

namespace bl {

class Component;

struct WiredPart {
    std::string_view name;  // "its main camera (_mainCamera)"
    bool given;
};

// True when every part is given. Otherwise logs the error "<component> on '<object>' was built
// without <part>, <part>", disables `owner` (it never runs half-wired) and returns false, so
// the caller's Start returns at once.
bool Wired(Component& owner, std::string_view component, std::initializer_list<WiredPart> parts);
inline bool Wired(Component& owner, std::string_view component, std::string_view part, bool given) {
    return Wired(owner, component, {WiredPart{part, given}});
}

}  // namespace bl
