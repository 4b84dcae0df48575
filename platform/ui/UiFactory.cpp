#include "platform/ui/UiFactory.h"

#include "platform/runtime/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace bl::ui {

GameObject& CreateUiObject(GameObject& parent, std::string name) {
    GameObject& object = parent.GetEngine().CreateObject(std::move(name), &parent);
    EnsureRect(object);
    return object;
}

Canvas& CreateCanvas(Engine& engine, std::string name, int sortingOrder) {
    GameObject& object = engine.CreateObject(std::move(name));
    EnsureRect(object);
    Canvas& canvas = object.AddComponent<Canvas>();
    canvas.SortingOrder = sortingOrder;
    return canvas;
}

EventSystem& CreateEventSystem(Engine& engine) {
    return engine.CreateObject("EventSystem").AddComponent<EventSystem>();
}

Image& CreateImage(GameObject& parent, ImageDef def) {
    Image& image = CreateUiObject(parent, std::move(def.Name)).AddComponent<Image>();
    image.Color = def.Color;
    image.CornerRadius = def.CornerRadius;
    return image;
}

Image& CreateShadedCard(GameObject& parent, ShadedCardDef def) {
    Image& backdrop = CreateImage(parent, {.Name = std::move(def.ShadeName), .Color = def.Shade});
    EnsureRect(backdrop.GetGameObject()).Stretch();
    Image& window = CreateImage(
        backdrop.GetGameObject(),
        {.Name = std::move(def.CardName), .Color = def.Card, .CornerRadius = def.CornerRadius});
    EnsureRect(window.GetGameObject()).Place({0.5f, 0.5f}, def.Size);
    return window;
}

Text& CreateText(GameObject& parent, TextDef def) {
    Text& label = CreateUiObject(parent, std::move(def.Name)).AddComponent<Text>();
    label.String = std::move(def.Text);
    label.FontSize = def.FontSize;
    label.Color = def.Color;
    return label;
}

Button& CreateButton(GameObject& parent, ButtonDef def) {
    Image& image = CreateImage(
        parent,
        {.Name = std::move(def.Name), .Color = def.Color, .CornerRadius = def.CornerRadius});
    GameObject& object = image.GetGameObject();
    Button& button = object.AddComponent<Button>();
    button.TargetGraphic = Handle<Graphic>(static_cast<Graphic*>(&image));
    Text& text = CreateText(object, {.Name = "Label",
                                     .Text = std::move(def.Label),
                                     .FontSize = def.LabelSize,
                                     .Color = def.LabelColor});
    text.Bold = true;
    text.RaycastTarget = false;
    EnsureRect(text.GetGameObject()).Stretch();
    return button;
}

Slider& CreateSlider(GameObject& parent, SliderDef def) {
    constexpr float c_track_radius = 12;
    Image& background = CreateImage(
        parent, {.Name = std::move(def.Name), .Color = def.Track, .CornerRadius = c_track_radius});
    GameObject& object = background.GetGameObject();
    Slider& slider = object.AddComponent<Slider>();
    Image& bar =
        CreateImage(object, {.Name = "Fill", .Color = def.Fill, .CornerRadius = c_track_radius});
    bar.RaycastTarget = false;
    RectTransform& barRect = EnsureRect(bar.GetGameObject());
    barRect.Pivot = {0, 0.5f};
    barRect.SizeDelta = {0, 0};
    slider.FillRect = Handle<RectTransform>(&barRect);
    // A radius past half the knob's size rounds it fully.
    Image& knob = CreateImage(object, {.Name = "Handle", .Color = def.Handle, .CornerRadius = 100});
    RectTransform& knobRect = EnsureRect(knob.GetGameObject());
    knobRect.SizeDelta = {36, 12};
    slider.HandleRect = Handle<RectTransform>(&knobRect);
    return slider;
}

ScrollRect& CreateScrollList(GameObject& parent, ScrollListDef def) {
    Image& viewport = CreateImage(parent, {.Name = std::move(def.Name), .Color = def.Background});
    GameObject& object = viewport.GetGameObject();
    ScrollRect& scroll = object.AddComponent<ScrollRect>();
    GameObject& content = CreateUiObject(object, "Content");
    RectTransform& rect = EnsureRect(content);
    rect.AnchorMin = {0, 1};
    rect.AnchorMax = {1, 1};
    rect.Pivot = {0.5f, 1};
    rect.SizeDelta = {0, 0};
    content.AddComponent<GridLayoutGroup>();
    content.AddComponent<ContentSizeFitter>();
    scroll.Content = Handle<RectTransform>(&rect);
    return scroll;
}

}  // namespace bl::ui
