#pragma once

#include <vector>

#include "battle/PlayerControl.h"
#include "platform/runtime/Handle.h"

namespace bl {
class LineRenderer;
}  // namespace bl

class Node;

// Multi-select dragging: every own node the pointer passes over joins the selection, each
// with an arrow of its own, and all of them send on release. A press that begins on the
// interface stays the interface's until it is let go, and a release over the interface sends
// nothing.
class MultiControlSystem : public PlayerControl {
public:
    void Cancel() override { Drop(false); }

protected:
    void Update() override;

private:
    // Adds `node` to the selection if it is the player's and not selected yet.
    void Select(Node* node);
    // Ends the selection: its lines hide, or answer a miss when `missed`.
    void Drop(bool missed);

    // A selected node and the pool's arrow it drags.
    struct Selected {
        bl::Handle<Node> node;
        bl::Handle<bl::LineRenderer> arrow;
    };
    std::vector<Selected> _selected;
    bool _pressOnUi = false;
};
