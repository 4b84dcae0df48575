#include "battle/MultiControlSystem.h"

#include <cstddef>

#include "battle/ArrowPool.h"
#include "battle/MissedArrow.h"
#include "battle/Node.h"
#include "platform/input/Input.h"
#include "platform/render/LineRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/EventSystem.h"

void MultiControlSystem::Update() {
    bl::Engine& engine = GetEngine();
    bl::Input& input = GetInput();
    bl::Vec2 world = PointerWorld(engine);
    bool down = input.GetMouseButtonDown(0);
    // A press that lands on a button belongs to the interface until it is let go: dragged over
    // an own base it selects nothing, and its release sends nothing.
    const bl::ui::EventSystem* events = bl::ui::EventSystem::Current(engine);
    auto onUi = [events](bl::Vec2 at) { return events && events->RaycastAll(at) != nullptr; };
    if (down) {
        // Where the press landed: a quick drag is elsewhere by the frame's end.
        _pressOnUi = onUi(input.PressPosition());
        if (!_pressOnUi) {
            Select(PickNode(engine, ScreenToWorld(engine, input.PressPosition()), Reach));
        }
    }
    if (input.GetMouseButton(0) && !_pressOnUi) {
        Select(PickNode(engine, world, Reach));
    }
    if (input.GetMouseButtonUp(0)) {
        // A release over a button is the button's: the drag ends there without an order.
        bool releaseOnUi = onUi(input.ReleasePosition());
        bl::Vec2 release = ScreenToWorld(engine, input.ReleasePosition());
        Node* target = _pressOnUi || releaseOnUi ? nullptr : PickNode(engine, release, Reach);
        if (target) {
            for (auto& h : _fromNodes) {
                Node* from = h.Get();
                if (from && from != target) {
                    from->SendUnitsTo(*target);
                }
            }
        }
        Drop(!target);
        _pressOnUi = false;
    }
    for (std::size_t i = 0; i < _fromNodes.size();) {
        Node* node = _fromNodes[i].Get();
        if (node && node->Fraction() == _playerFraction) {
            AimArrow(*_fromLines[i], node->WorldPosition(), world);
            ++i;
        } else {
            _fromLines[i]->GetGameObject().SetActive(false);
            _fromNodes.erase(_fromNodes.begin() + static_cast<std::ptrdiff_t>(i));
            _fromLines.erase(_fromLines.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void MultiControlSystem::Select(Node* node) {
    if (!node || node->Fraction() != _playerFraction) {
        return;
    }
    for (auto& h : _fromNodes) {
        if (h.Get() == node) {
            return;
        }
    }
    _fromNodes.emplace_back(node);
    _fromLines.push_back(&ArrowPool::GetLine(GetEngine()));
}

void MultiControlSystem::Drop(bool missed) {
    bool answered = false;
    for (std::size_t i = 0; i < _fromLines.size(); ++i) {
        bl::LineRenderer& line = *_fromLines[i];
        Node* node = _fromNodes[i].Get();
        if (missed && node && node->Fraction() == _playerFraction) {
            // The arrow still points at the release: it shrinks back from there.
            AimArrow(line, node->WorldPosition(),
                     ScreenToWorld(GetEngine(), GetInput().ReleasePosition()));
            MissedArrow::Play(line);
            answered = true;
        } else {
            line.GetGameObject().SetActive(false);
        }
    }
    if (answered) {
        MissedArrow::PlaySound(_missSound);
    }
    _fromNodes.clear();
    _fromLines.clear();
}
