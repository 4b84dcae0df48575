#pragma once
// Builders for the usual user-interface objects, for scene code and tests. Each creates a named
// object with a RectTransform (placed in the middle of its parent at 100 × 100 until the caller
// places it) and the components it needs; colours and texts are the caller's.

#include <string>

#include "platform/render/Color.h"
#include "platform/runtime/Vector.h"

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

// An object with a RectTransform under `parent`.
GameObject& CreateUiObject(GameObject& parent, std::string name);
// A root object with a Canvas covering the screen.
Canvas& CreateCanvas(Engine& engine, std::string name, int sortingOrder = 0);
// The scene's EventSystem on an object of its own.
EventSystem& CreateEventSystem(Engine& engine);

Image& CreateImage(GameObject& parent, std::string name, Color color, float cornerRadius = 0);
// A window: a shade `shadeName` filling `parent` (an Image of `shade` that also catches the
// pointer) with a rounded card `cardName` of `size` in its middle. Answers the card; the shade
// is its parent.
Image& CreateShadedCard(GameObject& parent, std::string shadeName, Color shade,
                        std::string cardName, Color card, Vec2 size, float cornerRadius);
Text& CreateText(GameObject& parent, std::string name, std::string text, float fontSize,
                 Color color);
// A rounded button: an Image and a Button on the object, a Text child "Label" filling it.
Button& CreateButton(GameObject& parent, std::string name, Color color, std::string label,
                     float labelSize, Color labelColor, float cornerRadius = 16);
// A horizontal slider: a track Image on the object, children "Fill" (left part) and "Handle".
Slider& CreateSlider(GameObject& parent, std::string name, Color track, Color fill, Color handle);
// A vertical scrolling list: the viewport on the object (with a background Image of `background`,
// transparent allowed: it still catches drags between cells) and a child "Content" anchored to
// its top, with a GridLayoutGroup and a ContentSizeFitter; cells go under the content.
ScrollRect& CreateScrollList(GameObject& parent, std::string name, Color background);

}  // namespace bl::ui
