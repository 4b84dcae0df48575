/*
 * Copies FancyLoad's progress to a label and a bar after each frame, passing over either one whose
 * handle is empty.
 */
#include "scenes/LoadSceenDisplayer.h"

#include <cmath>

#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneManager.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/FancyLoad.h"

std::string LoadSceenDisplayer::FormatPercent(float value) {
    // Rounds to the nearest whole percent, so 0.996 already reads "100%".
    return std::to_string(static_cast<long>(std::lround(value * 100))) + "%";
}

void LoadSceenDisplayer::LateUpdate() {
    float value = FancyLoad::LoadProcent();
    if (auto* text = _procentText.Get()) {
        text->String = FormatPercent(value);
    }
    if (auto* slider = _loadSlider.Get()) {
        slider->SetValueWithoutNotify(value);
    }
}
