#pragma once
// EventSystem: routes the pointer to the user interface. One per scene; the first active one
// found does the work (a second one stays idle).
//
// In its Update (so a click runs inside the frame that read the release, in a fixed order):
//   press    the topmost RaycastTarget graphic of all canvases under the pointer is hit; the
//            nearest PointerHandler on it or its parents that takes presses gets OnPointerDown,
//            the nearest that takes drags is readied (OnInitializeDrag);
//   move     once the pointer has travelled DragThreshold pixels the drag begins; a press held
//            by another handler is then released without a click (a drag over a button in a
//            scrolling list scrolls it);
//   release  the pressed handler gets OnPointerUp, and OnPointerClick when the release hits the
//            same handler.
// A graphic swallows the press whether or not anything on it reacts: nothing below sees it.

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Vector.h"

namespace bl {
class Engine;
class GameObject;
}  // namespace bl

namespace bl::ui {

class Graphic;

struct PointerEvent {
    Vec2 position;       // now, in screen pixels
    Vec2 pressPosition;  // where the press began
    Vec2 delta;          // moved since the previous event
};

// Implemented by components that react to the pointer (Button, Slider, ScrollRect).
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    // Whether it takes presses (down, up, click) and drags.
    virtual bool HandlesPress() const { return false; }
    virtual bool HandlesDrag() const { return false; }
    // Whether a drag starts with the first movement (a slider follows the finger at once).
    virtual bool DragsWithoutThreshold() const { return false; }

    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnInitializeDrag(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
};

class EventSystem : public Component {
public:
    // Pixels the pointer must travel before a press becomes a drag.
    float DragThreshold = 10;

    // The scene's event system, or nullptr.
    static EventSystem* Current(Engine& engine);
    // Whether the pointer is over a RaycastTarget graphic of any canvas (world input ignores
    // presses there). False without an event system.
    static bool IsPointerOverUI(Engine& engine);
    bool IsPointerOverUI() const;

    // The topmost RaycastTarget graphic of all active canvases at `point`, or nullptr.
    Graphic* RaycastAll(Vec2 point) const;
    // The object of the handler holding the current press, or nullptr.
    GameObject* PressedObject() const;
    bool Dragging() const { return _dragging; }

protected:
    void Update() override;
    void OnDisable() override;
    bool RunsWhileHeld() const override { return true; }

private:
    void Press(Vec2 at);
    void Move(Vec2 at);
    void Release(Vec2 at);
    // Ends the press without a click (the release was lost, or the event system went away).
    void Cancel();
    PointerEvent Event(Vec2 at) const { return {at, _pressAt, at - _lastAt}; }

    Handle<Component> _press, _drag;
    Vec2 _pressAt, _lastAt;
    bool _held = false;
    bool _dragging = false;
};

}  // namespace bl::ui
