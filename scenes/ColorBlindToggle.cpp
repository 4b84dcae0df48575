#include "scenes/ColorBlindToggle.h"

#include "model/Keys.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

void ColorBlindToggle::Toggle() {
    bl::Engine& engine = GetEngine();
    Keys::ColorBlind.Write(engine, Keys::ColorBlind.Read(engine) == 1 ? 0 : 1);
    Paint();
}

void ColorBlindToggle::Paint() {
    const std::size_t on = Keys::ColorBlind.Read(GetEngine()) == 1 ? 1 : 0;
    if (auto* image = _image.Get()) {
        image->Color = Colors[on];
    }
    if (auto* label = _label.Get()) {
        label->String = Name + "  " + Words[on];
    }
}

ColorBlindToggle& BuildColorBlindToggle(bl::GameObject& parent, const std::string& label,
                                        std::array<bl::Color, 2> colors) {
    auto& button = bl::ui::CreateButton(parent, "ColorBlindToggle", colors[0], label, 22,
                                        bl::Color::White(), 20);
    auto& toggle = button.GetGameObject().AddComponent<ColorBlindToggle>();
    toggle.Colors = colors;
    toggle.Name = label;
    if (bl::GameObject* text = button.GetGameObject().FindChild("Label")) {
        toggle._label = bl::Handle<bl::ui::Text>(text->GetComponent<bl::ui::Text>());
    }
    toggle._image = bl::Handle<bl::ui::Image>(button.GetGameObject().GetComponent<bl::ui::Image>());
    button.PersistentOnClick.AddListener(toggle, [&toggle] { toggle.Toggle(); });
    return toggle;
}
