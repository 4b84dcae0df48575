#include "battle/Unit.h"

#include "battle/BattleTemplates.h"
#include "battle/PoolUnits.h"
#include "battle/TeamShape.h"

#include <cmath>

#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"

bool Unit::IsActive() const {
    return GetGameObject().ActiveSelf();
}

bl::Vec2 Unit::Position() const {
    return _rig ? _rig->Position() : GetTransform().Position().xy();
}

void Unit::SetPosition(bl::Vec2 position) {
    if (_rig) {
        _rig->SetPosition(position);
    }
}

void Unit::SetHardPosition(bl::Vec3 position) {
    GetTransform().SetPosition(position);
}

void Unit::MoveTo(INode& node) {
    _target = bl::Handle<INode>(&node, node.NodeObject().Life());
    _offset = (GetRandom().Value() - 0.5f) * 0.1f;
}

void Unit::Activate() {
    // A unit handed out again must not be switched off by the pause of its previous life.
    ++_vanishTerm;
    if (!_pool) {
        CancelInvoke("SetInactive");
    }
    // The collider reads its layer when it is enabled: one layer per fraction.
    GetGameObject().Layer = UnitLayer(_fraction);
    GetGameObject().SetActive(true);
    if (PoolUnits* pool = PoolUnits::Current()) {
        pool->CountSent(_fraction);
    }
}

void Unit::SetInactive() {
    GetGameObject().SetActive(false);
}

void Unit::Disable() {
    if (!Target()) {
        GetGameObject().SetActive(false);
    }
    StopBody();
    if (_animator) {
        if (_fightTrigger < 0) {
            _fightTrigger = _animator->TriggerId("Fight");
        }
        _animator->SetTrigger(_fightTrigger);
    }
    // The deactivation belongs to this life: once the pool has lent the unit out again it
    // must not switch off the new one.
    if (PoolUnits* pool = _pool.Get()) {
        pool->StartVanishing(*this);
        return;
    }
    // A unit made outside a pool times its own pause.
    Invoke("SetInactive", c_vanish_delay, [this, lending = _lending] {
        if (_lending == lending) {
            SetInactive();
        }
    });
}

void Unit::ClearTarget() {
    _target.Reset();
}

void Unit::StopBody() {
    if (_rig) {
        _rig->SetVelocity({});
    }
}

void Unit::FixedUpdate() {
    INode* target = Target();
    if (!target) {
        return;
    }
    bl::Vec2 aim = target->WorldPosition() + bl::Vec2{0, _offset};
    bl::Vec2 d = aim - Position();
    bl::Vec2 direction = d.Magnitude() > 0.00001f ? d.Normalized() : bl::Vec2{};
    if (_rig) {
        _rig->SetVelocity(direction * ((_speed + 1) * c_base_speed));
    }
    if (d.SqrMagnitude() < c_arrival_distance * c_arrival_distance) {
        OnMoveEnd(*target);
        Disable();
        ClearTarget();
    }
}

void Unit::OnMoveEnd(INode& node) {
    bl::Transform& t = GetTransform();
    float dx = node.WorldPosition().x - t.Position().x;
    t.LocalScale.x = std::abs(t.LocalScale.x) * (dx >= 0 ? 1.0f : -1.0f);
    node.TakeUnit(*this);
    if (node.Fraction() == _fraction) {
        GetGameObject().SetActive(false);
    }
}

void Unit::OnTriggerEnter2D(bl::Collider2D& other) {
    Unit* unit = other.GetGameObject().GetComponent<Unit>();
    if (!unit) {
        return;
    }
    _lastTouchUnit = UnitHandle(*unit);
    if (unit->Fraction() == _fraction) {
        return;
    }
    unit->Disable();
    Disable();
    ClearTarget();
    StopBody();
}

void Unit::SetFraction(int fraction) {
    _fraction = fraction;
    if (_markSprite) {
        bool marked = fraction >= 0 && !_marks.empty();
        _markSprite->Sprite =
            marked ? _marks[static_cast<std::size_t>(ShapeOf(fraction)) % _marks.size()] : nullptr;
    }
}
