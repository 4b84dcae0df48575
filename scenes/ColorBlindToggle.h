#pragma once
// The menu's colour-blind toggle: switches the battle between the flags' own colours and the
// colour-blind team palette (Keys::ColorBlind). Its image shows the stored choice.

#include <array>
#include <string>

#include "platform/render/Color.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace bl

class ColorBlindToggle : public bl::Component {
public:
    // The image's colour while off (0) and on (1).
    std::array<bl::Color, 2> Colors{};
    // The name and the state words, shown as "Colour-blind  Off" like the other settings.
    std::string Name;
    std::array<std::string, 2> Words{"Off", "On"};
    bl::Handle<bl::ui::Image> _image;
    bl::Handle<bl::ui::Text> _label;

    void Toggle();

protected:
    void Start() override { Paint(); }

private:
    void Paint();
};

// Builds the toggle "ColorBlindToggle" under `parent` with its label, placed by the caller.
ColorBlindToggle& BuildColorBlindToggle(bl::GameObject& parent, const std::string& label,
                                        std::array<bl::Color, 2> colors);
