/*
 * Writes the version once, on Awake; an object without a Text component is left alone.
 */
#include "scenes/VersionToText.h"

#include <string>

#include "platform/runtime/GameObject.h"
#include "platform/services/Device.h"
#include "platform/ui/Text.h"

void VersionToText::Awake() {
    if (auto* text = GetGameObject().GetComponent<bl::ui::Text>()) {
        text->String = "v" + std::string(bl::Device::AppVersion());
    }
}
