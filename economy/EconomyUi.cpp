/*
 * Builds the small visual pieces that price tags and coin displays are made of. Boxes are placed
 * purely by anchors, so they scale with their parent. The icons are built on first use and then
 * shared by every caller.
 */
#include "economy/EconomyUi.h"

#include <array>

#include "platform/runtime/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

void FitBox(bl::GameObject& object, bl::Vec2 min, bl::Vec2 max) {
    // With zero offset and size delta the rectangle equals its anchors: {0.04, 0.12} to {0.28,
    // 0.88} covers 24% of the parent's width and 76% of its height.
    auto& rect = bl::ui::EnsureRect(object);
    rect.AnchorMin = min;
    rect.AnchorMax = max;
    rect.AnchoredPosition = {};
    rect.SizeDelta = {};
}

std::shared_ptr<const bl::Sprite> CoinIcon() {
    static const auto icon =
        std::make_shared<const bl::Sprite>(bl::Sprite::Circle(20, {1.0f, 0.80f, 0.15f, 1}));
    return icon;
}

std::shared_ptr<const bl::Sprite> VideoIcon() {
    static const auto icon = [] {
        const std::array<bl::Vec2, 3> play{bl::Vec2{-12, -14}, bl::Vec2{16, 0}, bl::Vec2{-12, 14}};
        return std::make_shared<const bl::Sprite>(bl::Sprite::Polygon(play, bl::Color{1, 1, 1, 1}));
    }();
    return icon;
}

bl::ui::Text& CreateCoinPill(bl::GameObject& parent, const std::string& name) {
    using namespace bl::ui;
    Image& pill = CreateImage(parent, name, {0.10f, 0.12f, 0.20f, 0.75f}, 32);
    bl::GameObject& root = pill.GetGameObject();
    EnsureRect(root).Stretch();
    Image& icon = CreateImage(root, name + "Icon", bl::Color::White());
    icon.Sprite = CoinIcon();
    icon.PreserveAspect = true;
    FitBox(icon.GetGameObject(), {0.04f, 0.12f}, {0.28f, 0.88f});
    Text& text = CreateText(root, name + "Text", "", 30, {1, 1, 1, 1});
    text.Bold = true;
    text.BestFit = true;
    // The text starts at 0.28, exactly where the icon's box ends, so the two never overlap.
    FitBox(text.GetGameObject(), {0.28f, 0}, {0.96f, 1});
    return text;
}
