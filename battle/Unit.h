#pragma once
// Unit: one ball on its way from a node to another. Flies straight at its target under 2D
// physics; on arrival hands itself to the node; touching a unit of another fraction stops
// both. Pooled by PoolUnits: never created during play beyond the pool.

#include <cstdint>
#include <string>
#include <vector>

#include "battle/UnitHandle.h"
#include "model/Fraction.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl {
class Animator;
class Collider2D;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace bl

class PoolUnits;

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
    INode* Target() const { return _target.Get(); }
    // The unit touched last; nullptr once that unit has been handed out again.
    IUnit* LastTouchUnit() const { return _lastTouchUnit.Get(); }
    // How many times the pool has handed this unit out: tells its lives apart (UnitHandle).
    std::uint64_t Lending() const { return _lending; }
    // Deactivates the unit: what Disable's vanishing pause ends with.
    void SetInactive();

    void OnTriggerEnter2D(bl::Collider2D& other) override;

protected:
    void FixedUpdate() override;

private:
    friend class PoolUnits;
    // A new life: the pool calls it on every hand-out.
    void Lend() {
        ++_lending;
        ++_vanishTerm;
    }
    void ClearTarget();
    void StopBody();

    int _fraction = 0;
    float _speed = 0;
    bl::Handle<INode> _target;
    UnitHandle _lastTouchUnit;
    float _offset = 0;
    std::uint64_t _lending = 0;
    // The pool that made the unit: it times the vanishing pause.
    bl::Handle<PoolUnits> _pool;
    std::uint32_t _poolIndex = 0;  // its place in the pool's units
    // Renewed by every hand-out and every activation: a vanishing pause that began in an
    // earlier term no longer ends the unit.
    std::uint64_t _vanishTerm = 0;
    // The term whose pause the pool has queued: a unit stopped again in the same term (a fight
    // stops each side twice) keeps the pause it has, which ends first.
    std::uint64_t _queuedTerm = ~std::uint64_t{0};
    int _fightTrigger = -1;  // the animator's "Fight", once looked up
};
