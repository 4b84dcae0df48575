/*
 * Runs a drag between nodes as one pass per frame: aim the arrow, drop the drag if its source
 * changed hands, take a new press, then settle a release. The press is handled before the release,
 * so a flick that does both within one frame still sends units.
 */
#include "battle/ControlSystem.h"
#include "battle/Pointing.h"

#include "battle/MissedArrow.h"
#include "battle/Node.h"
#include "platform/input/Input.h"
#include "platform/render/LineRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/Haptics.h"
#include "platform/services/Services.h"
#include "platform/ui/EventSystem.h"

void ControlSystem::Update() {
    bl::Engine& engine = GetEngine();
    bl::Input& input = GetInput();
    bl::Vec2 world = PointerWorld(engine);
    Node* source = _prevNode.Get();
    if (source && _arrow) {
        // A missed-arrow effect left from the last drag is cancelled first, so it does not disturb
        // the new aim.
        MissedArrow::Cancel(*_arrow);
        AimArrow(*_arrow, source->WorldPosition(), world);
        _arrow->GetGameObject().SetActive(true);
    }
    bool down = input.GetMouseButtonDown(0);
    if (input.GetMouseButton(0) || down) {
        _currNode = PickNode(engine, world, Reach);
        if (source && source->Fraction() != _playerFraction) {
            // Captured under the player's finger: the drag is over.
            _prevNode.Reset();
            _currNode.Reset();
            source = nullptr;
            if (_arrow) {
                _arrow->GetGameObject().SetActive(false);
            }
        }
    }
    auto& haptics = engine.Services().Haptics();
    if (down && !source && !bl::ui::EventSystem::IsPointerOverUI(engine)) {
        // The source is where the press landed: a fast flick is elsewhere by the frame's end.
        Node* pressed = PickNode(engine, ScreenToWorld(engine, input.PressPosition()), Reach);
        if (pressed && pressed->Fraction() == _playerFraction) {
            _prevNode = pressed;
            haptics.Play(bl::HapticPattern::RigidImpact);
        }
    }
    if (input.GetMouseButtonUp(0)) {
        // Read again because the press above may have set it in this very frame, after `source`
        // was first taken.
        source = _prevNode.Get();
        // The target is where the pointer was let go, the last point it was held at.
        Node* target = PickNode(engine, ScreenToWorld(engine, input.ReleasePosition()), Reach);
        // Letting go over the source itself sends nothing, and it is no miss either, since a
        // target was found.
        if (target && source && target != source) {
            source->SendUnitsTo(*target);
            haptics.Play(bl::HapticPattern::LightImpact);
        }
        bool missed = source && !target;
        _prevNode.Reset();
        _currNode.Reset();
        // An arrow that is not showing has no miss to play, so it is simply kept hidden.
        if (_arrow && missed && _arrow->GetGameObject().ActiveSelf()) {
            MissedArrow::Play(*_arrow);
            MissedArrow::PlaySound(_missSound);
        } else if (_arrow) {
            _arrow->GetGameObject().SetActive(false);
        }
    }
}
