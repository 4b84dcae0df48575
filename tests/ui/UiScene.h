#pragma once
// A canvas and an event system on the headless fixture, for the user-interface tests.

#include <gtest/gtest.h>

#include "platform/runtime/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "tests/fixtures/HeadlessWorld.h"
#include "tests/fixtures/UiDriver.h"

namespace bl::ui {

class UiScene : public testing::Test {
protected:
    UiScene() : canvas(CreateCanvas(engine(), "Canvas")), events(CreateEventSystem(engine())) {}

    Engine& engine() { return world.GetEngine(); }
    GameObject& root() { return canvas.GetGameObject(); }

    // A button of `size` centred at `centre` (screen pixels) on `parent` (the canvas by default).
    Button& ButtonAt(std::string name, Vec2 centre, Vec2 size, GameObject* parent = nullptr) {
        Button& b = CreateButton(parent ? *parent : root(), {.Name = std::move(name),
                                                             .Label = "Go",
                                                             .Color = Color::White(),
                                                             .LabelSize = 24,
                                                             .LabelColor = Color::Black()});
        RectTransform& rt = EnsureRect(b.GetGameObject());
        rt.Place({0, 0}, size, centre);
        rt.Pivot = {0.5f, 0.5f};
        return b;
    }
    // Counts the clicks of a button.
    static std::shared_ptr<int> Clicks(Button& button) {
        auto count = std::make_shared<int>(0);
        button.OnClick.AddListener([count] { ++*count; });
        return count;
    }

    test::HeadlessWorld world;
    Canvas& canvas;
    EventSystem& events;
};

// Commands of one kind in a frame.
template <class T>
std::vector<const T*> Commands(const DrawList& list) {
    std::vector<const T*> out;
    for (const DrawCommand& c : list.commands) {
        if (const T* found = std::get_if<T>(&c)) {
            out.push_back(found);
        }
    }
    return out;
}

}  // namespace bl::ui
