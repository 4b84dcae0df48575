/*
 * Builds the objects shared by both upgrade buttons and derives the placement name of an upgrade's
 * video. Label, price and icon start empty; the callers and their displayers fill them through the
 * returned pointers.
 */
#include "economy/UpgradeButton.h"

#include <cctype>

#include "economy/EconomyUi.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {

const bl::Color c_label_color{1, 1, 1, 1};
const bl::Color c_outline{0, 0, 0, 0.35f};

}  // namespace

std::string UpgradeAdPlacement(const AbstractUpgrade& upgrade) {
    std::string code = upgrade.UpgradeCode();
    for (char& c : code) {
        // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
        // char first. "SkinUnlock" ends as "ad_reward_skinunlock".
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return "ad_reward_" + code;
}

UpgradeButtonParts BuildUpgradeButton(bl::GameObject& parent, const std::string& name) {
    using namespace bl::ui;
    Button& button = CreateButton(parent, name, bl::Color::White(), "", 20, c_label_color, 22);
    bl::GameObject& root = button.GetGameObject();
    EnsureRect(root).Stretch();
    if (bl::GameObject* label = root.FindChild("Label")) {
        label->SetActive(false);
    }

    // The label on the upper part (under the corner badge), the price tag on the lower part.
    // Labels and prices grow with the upgrade: both shrink to fit their boxes.
    Text& value = CreateText(root, name + "Value", "", 17, c_label_color);
    value.Bold = true;
    value.Outline = c_outline;
    value.BestFit = true;
    FitBox(value.GetGameObject(), {0.04f, 0.47f}, {0.96f, 0.76f});
    Image& tag = CreateImage(root, name + "PriceTag", {0, 0, 0, 0.22f}, 14);
    // The tag ends at 0.42 and the label starts at 0.47, so their boxes cannot overlap.
    FitBox(tag.GetGameObject(), {0.08f, 0.08f}, {0.92f, 0.42f});
    Image& icon = CreateImage(tag.GetGameObject(), name + "PriceIcon", bl::Color::White());
    icon.PreserveAspect = true;
    FitBox(icon.GetGameObject(), {0.04f, 0.15f}, {0.34f, 0.85f});
    Text& price = CreateText(tag.GetGameObject(), name + "Price", "", 24, c_label_color);
    price.Bold = true;
    price.BestFit = true;
    FitBox(price.GetGameObject(), {0.34f, 0}, {1, 1});
    // The order must match UpgradeButtonParts: value and price share one type, as do background
    // and icon, so a swap would still compile.
    return {&button, &value, &price, root.GetComponent<Image>(), &icon};
}
