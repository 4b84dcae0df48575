#pragma once
// Unit: one ball on its way from a node to another. Flies straight at its target under 2D
// physics; on arrival hands itself to the node; touching a unit of another fraction stops
// both. Pooled by PoolUnits: never created during play beyond the pool.

#include <string>
#include <vector>

#include "model/Fraction.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl {
class Animator;
class Collider2D;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace bl

class Unit : public bl::Component, public IUnit {
public:
    // Flight speed is (Speed + 1) × this, in world units per second.
    static constexpr float c_base_speed = 0.4f;
    // A unit arrives within this distance of its aim point.
    static constexpr float c_arrival_distance = 0.1f;
    // A stopped unit vanishes this long after it stopped.
    static constexpr double c_vanish_delay = 2.0;

    // Template wiring.
    bl::SpriteRenderer* _skinSprite = nullptr;
    // The team's shape behind the ball, one sprite per TeamShape (see TeamShape.h).
    bl::SpriteRenderer* _markSprite = nullptr;
    std::vector<SpriteRef> _marks;
    bl::Rigidbody2D* _rig = nullptr;
    bl::Animator* _animator = nullptr;

    // IUnit
    int Fraction() const override { return _fraction; }
    void SetFraction(int fraction) override;
    bl::SpriteRenderer* SkinSprite() const override { return _skinSprite; }
    bool IsActive() const override;
    float Speed() const override { return _speed; }
    void SetSpeed(float speed) override { _speed = speed; }
    bl::Vec2 Position() const override;
    void SetPosition(bl::Vec2 position) override;
    bl::GameObject& UnitObject() const override { return GetGameObject(); }
    void MoveTo(INode& node) override;
    void OnMoveEnd(INode& node) override;
    void Activate() override;
    void Disable() override;
    void SetHardPosition(bl::Vec3 position) override;

    // The node the unit flies to; nullptr while idle or stopped.
    INode* Target() const { return _targetObject ? _target : nullptr; }
    IUnit* LastTouchUnit() const { return _lastTouch ? _lastTouchUnit : nullptr; }
    // Deactivates the unit: the delayed call "SetInactive" of Disable.
    void SetInactive();

    void OnTriggerEnter2D(bl::Collider2D& other) override;

protected:
    void FixedUpdate() override;

private:
    void ClearTarget();
    void StopBody();

    int _fraction = 0;
    float _speed = 0;
    INode* _target = nullptr;
    bl::Handle<bl::GameObject> _targetObject;  // tells whether _target still exists
    IUnit* _lastTouchUnit = nullptr;
    bl::Handle<bl::GameObject> _lastTouch;
    float _offset = 0;
};
