#include "scenes/LevelShower.h"

#include <cstdint>

#include "model/Keys.h"
#include "model/Level.h"
#include "platform/ui/Text.h"

void LevelShower::Start() {
    if (auto* text = _levelText.Get()) {
        // In 64 bits: a stored level at the 32-bit limit still shows one more.
        text->String =
            "LEVEL " + std::to_string(static_cast<std::int64_t>(Level::Current(GetEngine())) + 1);
    }
}
