#pragma once
// Player control: dragging with the pointer (mouse button 0 or the first touch) from own
// nodes to a target node sends their units there. ControlSystem drags from one node with one
// arrow; MultiControlSystem collects every own node the pointer passes over and sends from
// all of them on release. ArrowPool lends the multi-select arrows; MouseCircle is a highlight
// that lights up as the pointer comes near.

#include <memory>
#include <vector>

#include "platform/render/Color.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Handle.h"

namespace bl {
class AudioSource;
class LineRenderer;
class SpriteRenderer;
}  // namespace bl

class Node;

// How forgiving a pick is, in logical screen pixels so that it holds at every zoom: a node is
// picked within its drawn ball plus MarginPx, and never within less than MinDiameterPx across.
struct PickReach {
    float MarginPx = 10;
    float MinDiameterPx = 44;
};

// The node whose pick area holds the world point (the nearest drawn ball where areas meet),
// or nullptr. Candidates are the colliders on the node layer near the point.
Node* PickNode(bl::Engine& engine, bl::Vec2 world, const PickReach& reach = {});
// A screen point (logical pixels) through the main camera (the origin without a camera).
bl::Vec2 ScreenToWorld(bl::Engine& engine, bl::Vec2 screen);
// The pointer's world point through the main camera.
bl::Vec2 PointerWorld(bl::Engine& engine);

// The answer to a drag let go over nothing: the arrow shrinks back to its source and fades
// out in red over c_seconds of real time, then hides (which returns a pooled line to its pool).
class MissedArrow : public bl::Component {
public:
    static constexpr float c_seconds = 0.35f;
    static constexpr bl::Color c_color{0.93f, 0.27f, 0.27f, 1};

    // Starts the answer on `line`'s object (afresh if one is under way).
    static void Play(bl::LineRenderer& line);
    // Ends an answer under way on `line` at once, hiding it; false when none was running.
    static bool Finish(bl::LineRenderer& line);
    // Ends one under way and gives the line back its colours, leaving it shown.
    static void Cancel(bl::LineRenderer& line);
    bool Running() const { return _running; }

protected:
    void Update() override;

private:
    void Restore();

    bl::LineRenderer* _line = nullptr;
    bl::Color _start, _end;
    bl::Vec3 _from, _to;
    float _t = 0;
    bool _running = false;
};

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
};

class ArrowPool : public bl::Component {
public:
    bl::Template LineTemplate;
    int _arrowCount = 60;

    // The next line of the current pool, shown. Throws "Out of Units" when every line of the
    // ring is in use.
    static bl::LineRenderer& GetLine(bl::Engine& engine);
    bl::LineRenderer& GetLocalLine();

protected:
    void Start() override;

private:
    void EnsureStarted();

    friend struct BattleState;
    static inline bl::Handle<ArrowPool> _instance;
    std::vector<bl::LineRenderer*> _arrows;
    int _lastCall = 0;
    bool _started = false;
};

class MouseCircle : public bl::Component {
protected:
    void Start() override;
    void Update() override;

private:
    bl::SpriteRenderer* _sprite = nullptr;
};
