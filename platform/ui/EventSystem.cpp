#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/runtime/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace bl::ui {

namespace {

enum class Wants { Press, Drag };

// The nearest live handler on the hit object or its parents that takes this kind of input.
Handle<Component> FindHandler(Graphic* hit, Wants wants) {
    for (GameObject* o = hit ? &hit->GetGameObject() : nullptr; o; o = o->Parent()) {
        for (auto& component : o->Components()) {
            auto* handler = dynamic_cast<PointerHandler*>(component.get());
            if (handler && component->IsActiveAndEnabled() &&
                (wants == Wants::Press ? handler->HandlesPress() : handler->HandlesDrag())) {
                return Handle<Component>(component.get());
            }
        }
    }
    return {};
}

// The handler behind a handle while its object lives and it is active.
PointerHandler* Live(const Handle<Component>& handle) {
    Component* c = handle.Get();
    if (!c || !c->IsActiveAndEnabled() || c->GetGameObject().DestroyPending()) {
        return nullptr;
    }
    return dynamic_cast<PointerHandler*>(c);
}

}  // namespace

EventSystem* EventSystem::Current(Engine& engine) {
    return engine.FindObjectOfType<EventSystem>();
}

bool EventSystem::IsPointerOverUI(Engine& engine) {
    EventSystem* system = Current(engine);
    return system && system->IsPointerOverUI();
}

bool EventSystem::IsPointerOverUI() const {
    return RaycastAll(GetEngine().Input().MousePosition()) != nullptr;
}

Graphic* EventSystem::RaycastAll(Vec2 point) const {
    // The canvases being drawn (registered while enabled and active).
    std::vector<Canvas*> canvases;
    for (Overlay* overlay : GetEngine().Render().Overlays()) {
        if (auto* canvas = dynamic_cast<Canvas*>(overlay)) {
            canvases.push_back(canvas);
        }
    }
    // Topmost first: a higher order, then the later of equal orders (drawn over the earlier).
    std::reverse(canvases.begin(), canvases.end());
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->SortingOrder > b->SortingOrder; });
    for (Canvas* canvas : canvases) {
        if (Graphic* hit = canvas->Raycast(point)) {
            return hit;
        }
    }
    return nullptr;
}

GameObject* EventSystem::PressedObject() const {
    Component* c = _press.Get();
    return c ? &c->GetGameObject() : nullptr;
}

void EventSystem::Update() {
    const Input& input = GetInput();
    // Most frames have no pointer activity: skip the search for the scene's event system then.
    if (!_held && !input.GetMouseButtonDown(0)) {
        return;
    }
    if (Current(GetEngine()) != this) {
        return;
    }
    Vec2 at = input.MousePosition();
    if (input.GetMouseButtonDown(0)) {
        if (_held) {
            // The release of the previous press was never seen (focus lost): end it, no click.
            Cancel();
        }
        Press(at);
    }
    if (_held && at != _lastAt) {
        Move(at);
    }
    if (_held && input.GetMouseButtonUp(0)) {
        Release(at);
    }
}

void EventSystem::OnDisable() {
    if (_held) {
        Cancel();
    }
}

void EventSystem::Press(Vec2 at) {
    Graphic* hit = RaycastAll(at);
    _held = true;
    _dragging = false;
    _pressAt = _lastAt = at;
    _press = FindHandler(hit, Wants::Press);
    _drag = FindHandler(hit, Wants::Drag);
    if (PointerHandler* h = Live(_press)) {
        h->OnPointerDown(Event(at));
    }
    if (PointerHandler* h = Live(_drag)) {
        h->OnInitializeDrag(Event(at));
    }
}

void EventSystem::Move(Vec2 at) {
    PointerEvent event = Event(at);
    _lastAt = at;
    PointerHandler* drag = Live(_drag);
    if (drag && !_dragging) {
        bool far = (at - _pressAt).SqrMagnitude() >= DragThreshold * DragThreshold;
        if (far || drag->DragsWithoutThreshold()) {
            _dragging = true;
            drag->OnBeginDrag(event);
            if (_press.Get() != _drag.Get()) {
                if (PointerHandler* press = Live(_press)) {
                    press->OnPointerUp(event);
                }
                _press.Reset();
            }
        }
    }
    if (_dragging) {
        if (PointerHandler* h = Live(_drag)) {
            h->OnDrag(event);
        }
    }
}

void EventSystem::Cancel() {
    PointerEvent event = Event(_lastAt);
    Handle<Component> press = _press, drag = _drag;
    bool dragging = _dragging;
    _held = _dragging = false;
    _press.Reset();
    _drag.Reset();
    if (PointerHandler* h = Live(press)) {
        h->OnPointerUp(event);
    }
    if (dragging) {
        if (PointerHandler* h = Live(drag)) {
            h->OnEndDrag(event);
        }
    }
}

void EventSystem::Release(Vec2 at) {
    PointerEvent event = Event(at);
    _held = false;
    Handle<Component> press = _press, drag = _drag;
    bool dragging = _dragging;
    _press.Reset();
    _drag.Reset();
    _dragging = false;
    if (PointerHandler* h = Live(press)) {
        // Up first: a pressed button is back to its full size when the release is hit-tested.
        h->OnPointerUp(event);
        // The hit is taken again: something may have covered the button since the press.
        if (FindHandler(RaycastAll(at), Wants::Press).Get() == press.Get()) {
            if (PointerHandler* again = Live(press)) {
                again->OnPointerClick(event);
            }
        }
    }
    if (dragging) {
        if (PointerHandler* h = Live(drag)) {
            h->OnEndDrag(event);
        }
    }
}

}  // namespace bl::ui
