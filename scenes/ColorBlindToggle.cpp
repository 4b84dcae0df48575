/*
 * Flips the stored colour-blind setting and redraws the button from it. The component keeps no
 * copy of the state: a click writes the key, then Paint reads it back and sets the image's colour
 * and the label's words. The builder only fills in colours, name and handles; the first painting
 * is left to Start.
 */
#include "scenes/ColorBlindToggle.h"

#include "model/Keys.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

void ColorBlindToggle::Toggle() {
    bl::Engine& engine = GetEngine();
    // A stored value other than 1 counts as off, so the next toggle turns it into 1.
    Keys::ColorBlind.Write(engine, Keys::ColorBlind.Read(engine) == 1 ? 0 : 1);
    Paint();
}

void ColorBlindToggle::Paint() {
    // Reduced to 0 or 1 because it indexes the two-element Colors and Words: a stored 7 would show
    // as off.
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
    auto& button = bl::ui::CreateButton(parent, {.Name = "ColorBlindToggle",
                                                 .Label = label,
                                                 .Color = colors[0],
                                                 .LabelSize = 22,
                                                 .CornerRadius = 20});
    auto& toggle = button.GetGameObject().AddComponent<ColorBlindToggle>();
    toggle.Colors = colors;
    toggle.Name = label;
    if (bl::GameObject* text = button.GetGameObject().FindChild("Label")) {
        auto* words = text->GetComponent<bl::ui::Text>();
        // "Colour-blind  Off" in the narrower button of a developer's row, or in a longer
        // language, is drawn smaller rather than past the button's edges.
        words->BestFit = true;
        toggle._label = bl::Handle<bl::ui::Text>(words);
    }
    toggle._image = bl::Handle<bl::ui::Image>(button.GetGameObject().GetComponent<bl::ui::Image>());
    // The lambda refers to the toggle, which sits on the button's own object.
    button.PersistentOnClick.AddListener(toggle, [&toggle] { toggle.Toggle(); });
    return toggle;
}
