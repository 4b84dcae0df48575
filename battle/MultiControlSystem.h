#pragma once

#include <cstddef>
#include <vector>

#include "battle/Pointing.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl {
class AudioSource;
class LineRenderer;
}  // namespace bl

class Node;

// Multi-select dragging: every own node the pointer passes over joins the selection, each
// with an arrow of its own, and all of them send on release. A press that begins on the
// interface stays the interface's until it is let go, and a release over the interface sends
// nothing.
class MultiControlSystem : public bl::Component {
public:
    int _playerFraction = 0;
    PickReach Reach;
    // A soft sound for a drag let go over nothing (may be empty).
    bl::AudioSource* _missSound = nullptr;

    std::size_t SelectedCount() const { return _fromNodes.size(); }
    // Lets go of the selection without sending (the battle paused mid-drag).
    void Cancel() { Drop(false); }

protected:
    void Update() override;

private:
    // Adds `node` to the selection if it is the player's and not selected yet.
    void Select(Node* node);
    // Ends the selection: its lines hide, or answer a miss when `missed`.
    void Drop(bool missed);

    std::vector<bl::Handle<Node>> _fromNodes;
    std::vector<bl::LineRenderer*> _fromLines;
    bool _pressOnUi = false;
};
