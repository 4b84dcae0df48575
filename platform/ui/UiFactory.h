#pragma once
// Builders for the usual user-interface objects, for scene code and tests. Each creates a named
// object with a RectTransform (placed in the middle of its parent at 100 × 100 until the caller
// places it) and the components it needs, from a definition whose unnamed fields take the
// palette's look, so a call names only what differs:
//
//   ui::CreateButton(card, {.Name = "RetryButton", .Label = "RETRY", .Color = palette::c_orange});

#include <string>

#include "platform/render/Color.h"
#include "platform/runtime/Vector.h"
#include "platform/ui/Palette.h"

namespace bl {
class Engine;
class GameObject;
}  // namespace bl

namespace bl::ui {

class Button;
class Canvas;
class EventSystem;
class Image;
class ScrollRect;
class Slider;
class Text;

struct ImageDef {
    std::string Name{};
    bl::Color Color = palette::c_white;
    float CornerRadius = 0;
};

struct TextDef {
    std::string Name{};
    std::string Text{};
    float FontSize = 24;
    bl::Color Color = palette::c_ink;
};

// A rounded button with its label on it.
struct ButtonDef {
    std::string Name{};
    std::string Label{};
    bl::Color Color = palette::c_green;
    float LabelSize = 30;
    bl::Color LabelColor = palette::c_white;
    float CornerRadius = 16;
};

// A window: a shade over the whole parent with a rounded card in its middle.
struct ShadedCardDef {
    std::string ShadeName{};
    std::string CardName{};
    Vec2 Size{100, 100};
    bl::Color Shade = palette::c_shade;
    bl::Color Card = palette::c_dark_card;
    float CornerRadius = 28;
};

struct SliderDef {
    std::string Name{};
    bl::Color Track = palette::c_white;
    bl::Color Fill = palette::c_green;
    bl::Color Handle = palette::c_white;
};

struct ScrollListDef {
    std::string Name{};
    // Transparent allowed: the viewport still catches drags between cells.
    bl::Color Background = palette::c_clear;
};

// An object with a RectTransform under `parent`.
GameObject& CreateUiObject(GameObject& parent, std::string name);
// A root object with a Canvas covering the screen.
Canvas& CreateCanvas(Engine& engine, std::string name, int sortingOrder = 0);
// The scene's EventSystem on an object of its own.
EventSystem& CreateEventSystem(Engine& engine);

Image& CreateImage(GameObject& parent, ImageDef def);
// The shade (an Image that fills `parent` and catches the pointer) with the card in its middle.
// Answers the card; the shade is its parent.
Image& CreateShadedCard(GameObject& parent, ShadedCardDef def);
Text& CreateText(GameObject& parent, TextDef def);
// An Image and a Button on the object, a bold Text child "Label" filling it that lets the
// pointer through to the button.
Button& CreateButton(GameObject& parent, ButtonDef def);
// A horizontal slider: a track Image on the object, children "Fill" (left part) and "Handle".
Slider& CreateSlider(GameObject& parent, SliderDef def);
// A vertical scrolling list: the viewport on the object (with its background Image) and a child
// "Content" anchored to its top, with a GridLayoutGroup and a ContentSizeFitter; cells go under
// the content.
ScrollRect& CreateScrollList(GameObject& parent, ScrollListDef def);

}  // namespace bl::ui
