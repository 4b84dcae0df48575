#pragma once
// Where the pointer is in the battle's world and which node it points at, for the drag
// controls and the pointer highlight.

#include "platform/runtime/Engine.h"
#include "platform/runtime/Vector.h"

namespace bl {
class LineRenderer;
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
// Whether a screen point (logical pixels) lies on the battle's interface (a button, a card):
// a press that lands there, and a release over it, are the interface's, not the map's.
bool OnInterface(bl::Engine& engine, bl::Vec2 screen);
// Lays a drag arrow from a node's centre to the pointer's world point.
void AimArrow(bl::LineRenderer& line, bl::Vec2 from, bl::Vec2 to);
