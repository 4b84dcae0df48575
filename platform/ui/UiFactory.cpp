/*
 * Builds interface objects in code with their parts already linked. CreateUiObject makes a child
 * with a rectangle, CreateImage puts an Image on it, and the button, slider, card and list
 * builders stack on these. Apart from CreateUiObject, the builders return a component, from which
 * the caller reaches the object with GetGameObject.
 */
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
    // No parent is passed, so the canvas becomes a root object.
    GameObject& object = engine.CreateObject(std::move(name));
    EnsureRect(object);
    Canvas& canvas = object.AddComponent<Canvas>();
    canvas.SortingOrder = sortingOrder;
    return canvas;
}

EventSystem& CreateEventSystem(Engine& engine) {
    return engine.CreateObject("EventSystem").AddComponent<EventSystem>();
}

Image& CreateImage(GameObject& parent, std::string name, Color color, float cornerRadius) {
    Image& image = CreateUiObject(parent, std::move(name)).AddComponent<Image>();
    image.Color = color;
    image.CornerRadius = cornerRadius;
    return image;
}

Image& CreateShadedCard(GameObject& parent, std::string shadeName, Color shade,
                        std::string cardName, Color card, Vec2 size, float cornerRadius) {
    Image& backdrop = CreateImage(parent, std::move(shadeName), shade);
    EnsureRect(backdrop.GetGameObject()).Stretch();
    // The card goes under the shade, so its centre is that of the stretched shade and therefore of
    // `parent`.
    Image& window = CreateImage(backdrop.GetGameObject(), std::move(cardName), card, cornerRadius);
    EnsureRect(window.GetGameObject()).Place({0.5f, 0.5f}, size);
    return window;
}

Text& CreateText(GameObject& parent, std::string name, std::string text, float fontSize,
                 Color color) {
    Text& label = CreateUiObject(parent, std::move(name)).AddComponent<Text>();
    label.String = std::move(text);
    label.FontSize = fontSize;
    label.Color = color;
    return label;
}

Button& CreateButton(GameObject& parent, std::string name, Color color, std::string label,
                     float labelSize, Color labelColor, float cornerRadius) {
    Image& image = CreateImage(parent, std::move(name), color, cornerRadius);
    GameObject& object = image.GetGameObject();
    // The Button shares the object with its Image, so a pointer hit on that Image leads straight
    // to the button.
    Button& button = object.AddComponent<Button>();
    // TargetGraphic is a handle to the base class, hence the cast from Image.
    button.TargetGraphic = Handle<Graphic>(static_cast<Graphic*>(&image));
    Text& text = CreateText(object, "Label", std::move(label), labelSize, labelColor);
    text.Bold = true;
    text.RaycastTarget = false;
    EnsureRect(text.GetGameObject()).Stretch();
    return button;
}

Slider& CreateSlider(GameObject& parent, std::string name, Color track, Color fill, Color handle) {
    Image& background = CreateImage(parent, std::move(name), track, 12);
    GameObject& object = background.GetGameObject();
    Slider& slider = object.AddComponent<Slider>();
    Image& bar = CreateImage(object, "Fill", fill, 12);
    // The fill lies over the left part of the track, and presses there have to go through to it.
    bar.RaycastTarget = false;
    RectTransform& barRect = EnsureRect(bar.GetGameObject());
    barRect.Pivot = {0, 0.5f};
    // Zero adds nothing to the span of the anchors, so Slider alone sets the width: at a quarter
    // of a track 200 wide the fill is 50.
    barRect.SizeDelta = {0, 0};
    slider.FillRect = Handle<RectTransform>(&barRect);
    Image& knob = CreateImage(object, "Handle", handle, 100);
    RectTransform& knobRect = EnsureRect(knob.GetGameObject());
    // Slider sets the handle's anchors to one point across and the full track in height. The
    // handle is therefore 36 wide and 12 taller than the track: 36 by 36 on a track 24 high.
    knobRect.SizeDelta = {36, 12};
    slider.HandleRect = Handle<RectTransform>(&knobRect);
    return slider;
}

ScrollRect& CreateScrollList(GameObject& parent, std::string name, Color background) {
    Image& viewport = CreateImage(parent, std::move(name), background, 0);
    GameObject& object = viewport.GetGameObject();
    ScrollRect& scroll = object.AddComponent<ScrollRect>();
    GameObject& content = CreateUiObject(object, "Content");
    RectTransform& rect = EnsureRect(content);
    // The anchors span the top edge, so the content is as wide as the viewport. With the pivot on
    // that edge too, it grows downwards as cells are added, and ScrollRect's Offset uses the same
    // pivot to rest a short list at the top.
    rect.AnchorMin = {0, 1};
    rect.AnchorMax = {1, 1};
    rect.Pivot = {0.5f, 1};
    rect.SizeDelta = {0, 0};
    // The height starts at zero and has to follow the cells, since ScrollRect works out its limits
    // from the content's rectangle.
    content.AddComponent<GridLayoutGroup>();
    content.AddComponent<ContentSizeFitter>();
    // Without this handle the drag and update methods of ScrollRect return before moving anything.
    scroll.Content = Handle<RectTransform>(&rect);
    return scroll;
}

}  // namespace bl::ui
