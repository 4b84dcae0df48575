/*
 * Builds the object tree shared by both kinds of upgrade button and derives the placement name for
 * an upgrade's video. The build step attaches no click handler and leaves the label, price and
 * icon without content. A displayer receives the returned pointers and fills those parts in when
 * it refreshes.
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

std::string UpgradeAdPlacement(const AbstractUpgrade& upgrade) {
    std::string code = upgrade.UpgradeCode();
    for (char& c : code) {
        // The cast to unsigned char matters because tolower is undefined for negative char values
        // other than EOF. "StartUnit" ends up as "ad_reward_startunit".
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return "ad_reward_" + code;
}

UpgradeButtonParts BuildUpgradeButton(bl::GameObject& parent, const std::string& name) {
    using namespace bl::ui;
    Button& button = CreateButton(parent, {.Name = name,
                                           .Label = "",
                                           .Color = bl::palette::c_white,
                                           .LabelSize = 20,
                                           .LabelColor = bl::palette::c_white,
                                           .CornerRadius = 22});
    bl::GameObject& root = button.GetGameObject();
    EnsureRect(root).Stretch();
    // The factory's own label is switched off because the separate value text below takes its
    // place.
    if (bl::GameObject* label = root.FindChild("Label")) {
        label->SetActive(false);
    }

    // The label on the upper part (under the corner badge), the price tag on the lower part.
    // Labels and prices grow with the upgrade: both shrink to fit their boxes.
    Text& value =
        CreateText(root, {.Name = name + "Value", .FontSize = 17, .Color = bl::palette::c_white});
    value.Bold = true;
    value.Outline = bl::palette::c_outline;
    value.BestFit = true;
    FitBox(value.GetGameObject(), {0.04f, 0.47f}, {0.96f, 0.76f});
    Image& tag = CreateImage(
        root, {.Name = name + "PriceTag", .Color = bl::palette::c_price_tag, .CornerRadius = 14});
    FitBox(tag.GetGameObject(), {0.08f, 0.08f}, {0.92f, 0.42f});
    Image& icon = CreateImage(tag.GetGameObject(), {.Name = name + "PriceIcon"});
    icon.PreserveAspect = true;
    // The icon ends at 0.34 of the tag's width, exactly where the price box starts, so a change to
    // one edge needs the same change to the other.
    FitBox(icon.GetGameObject(), {0.04f, 0.15f}, {0.34f, 0.85f});
    Text& price =
        CreateText(tag.GetGameObject(), {.Name = name + "Price", .Color = bl::palette::c_white});
    price.Bold = true;
    price.BestFit = true;
    FitBox(price.GetGameObject(), {0.34f, 0}, {1, 1});
    // The note is a child of the tag, so the tag has to stay active while the note shows; only the
    // icon and price may be hidden in its favour.
    bl::GameObject& noVideo = CreateUiObject(tag.GetGameObject(), name + "NoVideo");
    FitBox(noVideo, {0, 0}, {1, 1});
    const char* lines[] = {"No video", "right now"};
    for (int i = 0; i < 2; ++i) {
        Text& line = CreateText(noVideo, {.Name = name + "NoVideo" + std::to_string(i),
                                          .Text = lines[i],
                                          .FontSize = 14,
                                          .Color = bl::palette::c_white});
        line.Bold = true;
        line.BestFit = true;
        FitBox(line.GetGameObject(), {0.04f, i == 0 ? 0.5f : 0.04f},
               {0.96f, i == 0 ? 0.96f : 0.5f});
    }
    noVideo.SetActive(false);
    return {&button, &value, &price, root.GetComponent<Image>(), &icon, &noVideo};
}
