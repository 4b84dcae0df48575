#include "battle/MultiControlSystem.h"

#include <cstddef>

#include "battle/ArrowPool.h"
#include "battle/MissedArrow.h"
#include "battle/Node.h"
#include "platform/input/Input.h"
#include "platform/render/LineRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

void MultiControlSystem::Update() {
    bl::Engine& engine = GetEngine();
    bl::Input& input = GetInput();
    bl::Vec2 world = PointerWorld(engine);
    bool down = input.GetMouseButtonDown(0);
    // A press that lands on a button belongs to the interface until it is let go: dragged over
    // an own base it selects nothing, and its release sends nothing.
    auto onUi = [&engine](bl::Vec2 at) { return OnInterface(engine, at); };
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
            for (const Selected& selected : _selected) {
                Node* from = selected.node.Get();
                if (from && from != target) {
                    from->SendUnitsTo(*target);
                }
            }
        }
        Drop(!target);
        _pressOnUi = false;
    }
    // A node lost to a capture (or gone) leaves the selection and its arrow hides; a node whose
    // arrow was taken away keeps its place and is lent another.
    for (std::size_t i = 0; i < _selected.size();) {
        Selected& selected = _selected[i];
        Node* node = selected.node.Get();
        if (node && node->Fraction() == _playerFraction) {
            if (!selected.arrow) {
                selected.arrow = &ArrowPool::GetLine(engine);
            }
            AimArrow(*selected.arrow, node->WorldPosition(), world);
            ++i;
            continue;
        }
        if (bl::LineRenderer* arrow = selected.arrow.Get()) {
            arrow->GetGameObject().SetActive(false);
        }
        _selected.erase(_selected.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void MultiControlSystem::Select(Node* node) {
    if (!node || node->Fraction() != _playerFraction) {
        return;
    }
    for (const Selected& selected : _selected) {
        if (selected.node == node) {
            return;
        }
    }
    _selected.push_back({node, &ArrowPool::GetLine(GetEngine())});
}

void MultiControlSystem::Drop(bool missed) {
    bool answered = false;
    for (const Selected& selected : _selected) {
        bl::LineRenderer* arrow = selected.arrow.Get();
        if (!arrow) {
            continue;
        }
        Node* node = selected.node.Get();
        if (missed && node && node->Fraction() == _playerFraction) {
            // The arrow still points at the release: it shrinks back from there.
            AimArrow(*arrow, node->WorldPosition(),
                     ScreenToWorld(GetEngine(), GetInput().ReleasePosition()));
            MissedArrow::Play(*arrow);
            answered = true;
        } else {
            arrow->GetGameObject().SetActive(false);
        }
    }
    if (answered) {
        MissedArrow::PlaySound(_missSound.Get());
    }
    _selected.clear();
}
