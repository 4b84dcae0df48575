/*
 * Collects the names of the parts not given before acting, so one error lists them together and
 * the owner is disabled just once.
 */
#include "platform/runtime/Wiring.h"

#include <string>

#include "platform/base/Log.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"

namespace bl {

bool Wired(Component& owner, std::string_view component, std::initializer_list<WiredPart> parts) {
    std::string missing;
    for (const WiredPart& part : parts) {
        if (!part.given) {
            // The comma is added only after a first name: missing x and y give "x, y".
            missing += (missing.empty() ? "" : ", ") + std::string(part.name);
        }
    }
    if (missing.empty()) {
        return true;
    }
    owner.GetLog().Error(std::string(component) + " on '" + owner.GetGameObject().Name +
                         "' was built without " + missing);
    owner.SetEnabled(false);
    return false;
}

}  // namespace bl
