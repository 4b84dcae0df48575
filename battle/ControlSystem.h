#pragma once
// Player control: dragging with the pointer (mouse button 0 or the first touch) from own
// nodes to a target node sends their units there. This one drags from one node with one arrow;
// MultiControlSystem collects every own node the pointer passes over.

#include "battle/Pointing.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl {
class AudioSource;
class LineRenderer;
}  // namespace bl

class Node;

// Drags from one of the player's nodes to a target with one arrow; letting go over a node
// sends the source's units there, letting go over nothing answers with a missed arrow.
class ControlSystem : public bl::Component {
public:
    int _playerFraction = 0;
    bl::LineRenderer* _arrow = nullptr;
    PickReach Reach;
    // A soft sound for a drag let go over nothing (may be empty).
    bl::AudioSource* _missSound = nullptr;

    Node* Source() const { return _prevNode.Get(); }

protected:
    void Update() override;

private:
    bl::Handle<Node> _prevNode;
    bl::Handle<Node> _currNode;
};
