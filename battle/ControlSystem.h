#pragma once
// Player control: dragging with the pointer (mouse button 0 or the first touch) from own
// nodes to a target node sends their units there. This one drags from one node with one arrow;
// MultiControlSystem collects every own node the pointer passes over.

#include "battle/PlayerControl.h"
#include "platform/runtime/Handle.h"

namespace bl {
class LineRenderer;
}  // namespace bl

class Node;

// Drags from one of the player's nodes to a target with one arrow; letting go over a node
// sends the source's units there, letting go over nothing answers with a missed arrow. A press
// that begins on the interface stays the interface's until it is let go, and a release over
// the interface sends nothing.
class ControlSystem : public PlayerControl {
public:
    bl::Handle<bl::LineRenderer> _arrow;

    Node* Source() const { return _prevNode.Get(); }
    void Cancel() override;

protected:
    void Start() override;
    void Update() override;

private:
    // Ends the drag: the arrow hides, or answers a miss when `missed`.
    void Drop(bool missed);

    bl::Handle<Node> _prevNode;
    // The node the last pick found (the press's or the release's), or empty.
    bl::Handle<Node> _currNode;
    bool _pressOnUi = false;
};
