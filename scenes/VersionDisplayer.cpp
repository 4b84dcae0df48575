/*
 * Writes the version text once at start; an empty handle is skipped.
 */
#include "scenes/VersionDisplayer.h"

#include "platform/services/Device.h"
#include "platform/ui/Text.h"

void VersionDisplayer::Start() {
    if (auto* text = _versionText.Get()) {
        text->String = "v" + std::string(bl::Device::AppVersion());
    }
}
