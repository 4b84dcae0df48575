/*
 * Turns a press, drag and release into one send order. Update carries the drag from frame to frame
 * in _prevNode, the source, and each way a drag can end goes through Drop, which clears the
 * handles and settles the arrow.
 */
#include "battle/ControlSystem.h"

#include "battle/MissedArrow.h"
#include "battle/Node.h"
#include "platform/input/Input.h"
#include "platform/render/LineRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Wiring.h"
#include "platform/services/Haptics.h"
#include "platform/services/Services.h"

void ControlSystem::Start() {
    bl::Wired(*this, "ControlSystem", "its arrow (_arrow)", static_cast<bool>(_arrow));
}

void ControlSystem::Update() {
    bl::Engine& engine = GetEngine();
    bl::Input& input = GetInput();
    bl::Vec2 world = PointerWorld(engine);
    Node* source = _prevNode.Get();
    bl::LineRenderer* arrow = _arrow.Get();
    if (source && arrow) {
        // The same arrow also plays the miss, so one left from the last drag is cancelled before
        // it is aimed again.
        MissedArrow::Cancel(*arrow);
        AimArrow(*arrow, source->WorldPosition(), world);
        arrow->GetGameObject().SetActive(true);
    }
    bool down = input.GetMouseButtonDown(0);
    if ((input.GetMouseButton(0) || down) && source && source->Fraction() != _playerFraction) {
        // Captured under the player's finger: the drag is over.
        Drop(false);
        source = nullptr;
    }
    auto& haptics = engine.Services().Haptics();
    if (down) {
        // Where the press landed: a fast flick is elsewhere by the frame's end.
        _pressOnUi = OnInterface(engine, input.PressPosition());
        // A press during a running drag keeps the first source.
        if (!source && !_pressOnUi) {
            Node* pressed = PickNode(engine, ScreenToWorld(engine, input.PressPosition()), Reach);
            _currNode = pressed;
            if (pressed && pressed->Fraction() == _playerFraction) {
                _prevNode = pressed;
                haptics.Play(bl::HapticPattern::RigidImpact);
            }
        }
    }
    if (input.GetMouseButtonUp(0)) {
        // Read again because a press in this same frame may have just set the source.
        source = _prevNode.Get();
        // The target is where the pointer was let go, the last point it was held at; a release
        // over a button is the button's.
        bool released = !_pressOnUi && !OnInterface(engine, input.ReleasePosition());
        Node* target = released
                           ? PickNode(engine, ScreenToWorld(engine, input.ReleasePosition()), Reach)
                           : nullptr;
        _currNode = target;
        if (target && source && target != source) {
            source->SendUnitsTo(*target);
            haptics.Play(bl::HapticPattern::LightImpact);
        }
        // Letting go on the source itself finds a target, so it sends nothing and is no miss
        // either. _pressOnUi is cleared only after the release has read it.
        Drop(source && !target);
        _pressOnUi = false;
    }
}

void ControlSystem::Cancel() {
    Drop(false);
}

void ControlSystem::Drop(bool missed) {
    _prevNode.Reset();
    _currNode.Reset();
    bl::LineRenderer* arrow = _arrow.Get();
    if (!arrow) {
        return;
    }
    // The arrow is first shown in the frame after the press, so a flick that starts and ends
    // within one frame has no visible arrow and plays no miss.
    if (missed && arrow->GetGameObject().ActiveSelf()) {
        MissedArrow::Play(*arrow);
        MissedArrow::PlaySound(_missSound.Get());
    } else {
        arrow->GetGameObject().SetActive(false);
    }
}
