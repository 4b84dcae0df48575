#pragma once

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"

namespace bl {
namespace ui {
class Slider;
class Text;
}  // namespace ui
}  // namespace bl

// Shows FancyLoad's progress as "NN%" and on a bar after each frame.
class LoadSceenDisplayer : public bl::Component {
public:
    bl::Handle<bl::ui::Text> _procentText;
    bl::Handle<bl::ui::Slider> _loadSlider;

    // 0.5 gives "50%".
    static std::string FormatPercent(float value);

protected:
    void LateUpdate() override;
};
