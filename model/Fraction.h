#pragma once
// Fractions and the small interfaces through which nodes, units and outfits meet.
//
// A fraction is a signed integer on every node and unit: 0 the player, 1, 2, 3 … the enemies
// in the order of the stage's start positions, −1 neutral (code that places and paints treats
// any negative value as neutral).

#include <memory>

#include "platform/render/Sprite.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Vector.h"

namespace bl {
class Animator;
class GameObject;
class SpriteRenderer;
}  // namespace bl

inline constexpr int c_player_fraction = 0;
inline constexpr int c_neutral_fraction = -1;

// A picture shared by every display that shows it.
using SpriteRef = std::shared_ptr<const bl::Sprite>;

class INode;
class IUnit;

class IFracyionObject {
public:
    virtual ~IFracyionObject() = default;
    virtual int Fraction() const = 0;
    virtual void SetFraction(int fraction) = 0;
};

class IPaintable {
public:
    virtual ~IPaintable() = default;
    // The display that shows the owner's flag/body picture.
    virtual bl::SpriteRenderer* SkinSprite() const = 0;
};

// An outfit paints the nodes and units of its fraction.
class IPainter {
public:
    virtual ~IPainter() = default;
    // Ignores an empty node.
    virtual void PaintNode(INode* node) = 0;
    virtual void PaintUnit(IUnit& unit) = 0;
};

class INode : public IFracyionObject, public IPaintable {
public:
    virtual bl::GameObject& NodeObject() const = 0;
    // The display of the state region under the node; may be absent.
    virtual bl::SpriteRenderer* Region() const = 0;
    virtual void SetRegion(bl::SpriteRenderer* region) = 0;
    virtual SpriteRef Hat() const = 0;
    virtual void SetHat(SpriteRef sprite) = 0;
    virtual SpriteRef Eye() const = 0;
    virtual void SetEye(SpriteRef sprite) = 0;
    virtual SpriteRef Mouth() const = 0;
    virtual void SetMouth(SpriteRef sprite) = 0;
    virtual bl::Animator* NodeAnimator() const = 0;
    virtual int UnitCount() const = 0;
    virtual bl::Vec2 WorldPosition() const = 0;
    virtual std::shared_ptr<IPainter> Painter() const = 0;
    // Stores the painter and has it paint this node at once.
    virtual void SetPainter(std::shared_ptr<IPainter> painter) = 0;
    virtual int MaxUnit() const = 0;
    virtual void SetMaxUnit(int max) = 0;
    virtual void TakeUnit(IUnit& unit) = 0;
    virtual void SendUnitsTo(INode& node) = 0;
    virtual void FractionChange(int fraction) = 0;
    // Raised with the new fraction on every capture (the node's OnFractionChange).
    virtual bl::Event<int>& FractionChanged() = 0;
};

class IUnit : public IFracyionObject, public IPaintable {
public:
    virtual bool IsActive() const = 0;
    virtual float Speed() const = 0;
    virtual void SetSpeed(float speed) = 0;
    virtual bl::Vec2 Position() const = 0;
    // Moves the body through the physics engine (effective at the next physics step).
    virtual void SetPosition(bl::Vec2 position) = 0;
    virtual bl::GameObject& UnitObject() const = 0;
    virtual void MoveTo(INode& node) = 0;
    virtual void OnMoveEnd(INode& node) = 0;
    virtual void Activate() = 0;
    virtual void Disable() = 0;
    // Places the unit's object at once.
    virtual void SetHardPosition(bl::Vec3 position) = 0;
};
