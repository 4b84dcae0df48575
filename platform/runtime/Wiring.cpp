#include "platform/runtime/Wiring.h"

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/Log.h"

namespace bl {

bool Wired(Component& owner, std::string_view component, std::string_view part, bool given) {
    if (given) {
        return true;
    }
    owner.GetLog().Error(std::string(component) + " on '" + owner.GetGameObject().Name +
                         "' was built without " + std::string(part));
    owner.SetEnabled(false);
    return false;
}

}  // namespace bl
