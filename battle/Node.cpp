/*
 * Every change of the count goes through SetUnitCount, which keeps the ball, the markers and the
 * listeners in step. Two kinds of coroutine drive it: one AddUnitProcess for growth and one
 * SendProcess for each order, so several orders can drain the node at once. Arriving units come in
 * through TakeUnit, and a count of zero leads to FractionChange, which stops all these routines
 * and starts growth again.
 */
#include "battle/Node.h"

#include <algorithm>
#include <cmath>

#include "battle/PoolUnits.h"
#include "economy/ProductionUpgrade.h"
#include "model/Tuning.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"

namespace {
// The ball's uniform scale: 0.015 empty, growing to 0.03 at 25 units and more.
float BallScale(int count) {
    // At 10 units this is 35 / 50 * 0.03 = 0.021.
    float s = (static_cast<float>(count) + 25.0f) / 50.0f * 0.03f;
    return std::clamp(s, 0.01f, 0.03f);
}
}  // namespace

void Node::Start() {
    // Re-applied so the scale, the markers and the count listeners reflect the placed count.
    SetUnitCount(_unitCount);
    StartCoroutine(AddUnitProcess());
}

void Node::SetUnitCount(int count) {
    _unitCount = std::max(count, 0);
    if (_mainBall) {
        float s = BallScale(_unitCount);
        _mainBall->LocalScale = {s, s, s};
    }
    bool full = _unitCount >= c_pause_threshold;
    if (AddStatus) {
        AddStatus->SetActive(!full);
    }
    if (PauseStatus) {
        PauseStatus->SetActive(full);
    }
    OnUnitCountChange.Invoke(_unitCount);
}

bl::SpriteRenderer* Node::Region() const {
    return _region.Get();
}
void Node::SetRegion(bl::SpriteRenderer* region) {
    _region = region;
}

bl::Vec2 Node::WorldPosition() const {
    const bl::Transform* at = _transf.Get();
    return (at ? *at : GetTransform()).Position().xy();
}

float Node::DrawnRadius() const {
    const bl::SpriteRenderer* skin = _skinSprite.Get();
    if (!skin || !skin->Sprite || skin->Sprite->Empty()) {
        return 0;
    }
    bl::SpriteBounds b = skin->Sprite->Bounds();
    // The farthest side of the bounds from the sprite's origin: min (-1, -2) and max (1, 1.5) give
    // 2.
    float reach = std::max({-b.min.x, -b.min.y, b.max.x, b.max.y, 0.0f});
    bl::Vec3 scale = skin->GetTransform().LossyScale();
    // MapGenerator mirrors some nodes with a negative x scale, hence the absolute values.
    return reach * std::max(std::fabs(scale.x), std::fabs(scale.y));
}

void Node::SetHat(SpriteRef sprite) {
    // Copied before the move below, so that Hat() still has the sprite; the eye and the mouth work
    // the same way.
    _hat = sprite;
    if (_hatRenderer) {
        _hatRenderer->Sprite = std::move(sprite);
    }
}

void Node::SetEye(SpriteRef sprite) {
    _eye = sprite;
    if (_eyeRenderer) {
        _eyeRenderer->Sprite = std::move(sprite);
    }
}

void Node::SetMouth(SpriteRef sprite) {
    _mouth = sprite;
    if (_mouthRenderer) {
        _mouthRenderer->Sprite = std::move(sprite);
    }
}

void Node::SetPainter(std::shared_ptr<IPainter> painter) {
    _painter = std::move(painter);
    if (_painter) {
        _painter->PaintNode(this);
    }
}

void Node::TakeUnit(IUnit& unit) {
    if (unit.Fraction() == _fraction) {
        // Reinforcements are not capped: a full node can hold more than its capacity.
        SetUnitCount(_unitCount + 1);
        return;
    }
    SetUnitCount(_unitCount - 1);
    if (_nodeAnimator) {
        _nodeAnimator->SetTrigger("Hit");
    }
    // The unit that brings 1 down to 0 captures the node, so the new owner begins with 0 units. A
    // node already at 0 falls to the next foreign unit, as the count is floored at 0.
    if (_unitCount <= 0) {
        FractionChange(unit.Fraction());
    }
}

void Node::FractionChange(int fraction) {
    auto& services = GetEngine().Services();
    int previous = _fraction;
    _previousFraction = previous;
    if (previous == c_player_fraction) {
        services.Haptics().Play(bl::HapticPattern::Warning);
    }
    _maxUnit = c_owned_capacity;
    // Owner, previous owner and capacity are all set before the event, so its listeners see the
    // finished capture.
    _fraction = fraction;
    services.GetTrace().Write("capture",
                              {{"node", StateIndex}, {"from", previous}, {"to", fraction}});
    OnFractionChange.Invoke(fraction);
    // A captured node stops sending at once and grows anew under its new owner.
    StopAllCoroutines();
    // The restart is also what picks up the new owner's production, which the routine reads only
    // once, after its first wait.
    StartCoroutine(AddUnitProcess());
    if (fraction == c_player_fraction) {
        services.Haptics().Play(bl::HapticPattern::Success);
    }
}

void Node::SendUnitsTo(INode& node) {
    OnSend.Invoke(node);
    StartCoroutine(SendProcess(bl::Handle<INode>(&node, node.NodeObject().Life())));
}

bl::Routine Node::AddUnitProcess() {
    co_await bl::WaitForSeconds{GetTuning(GetEngine()).GrowthWait};
    float production =
        _fraction == c_player_fraction ? ProductionUpgrade::GetValue(GetEngine()) : 1.0f;
    // A broken production value must not stop growth or spin the routine.
    double interval = std::isfinite(production) && production > 0 ? 1.0 / production : 1.0;
    for (;;) {
        if (_nodeAnimator) {
            _nodeAnimator->SetInteger("Idle", GetRandom().Range(0, 3));
        }
        // Tested on every round, so growth resumes once units leave; a count above the capacity is
        // left as it is.
        if (_unitCount < _maxUnit) {
            SetUnitCount(_unitCount + 1);
        }
        co_await bl::WaitForSeconds{interval};
    }
}

bl::Routine Node::SendProcess(bl::Handle<INode> targetNode) {
    // Counts this routine for as long as it runs, also when a capture stops it midway.
    struct Under {
        int& n;
        explicit Under(int& count) : n(count) { ++n; }
        ~Under() { --n; }
        Under(const Under&) = delete;
        Under& operator=(const Under&) = delete;
    } under(_sending);
    // The order's size is fixed now. With 10 units and no growth, 9 leave and 1 stays; units
    // gained on the way can let the tenth go, but never more than 10.
    int k = _unitCount;
    const double gap = GetTuning(GetEngine()).SendGap;
    if (_nodeAnimator) {
        _nodeAnimator->SetTrigger("Attack");
    }
    if (k > 1) {
        int to = -1;
        // The cast gives null for a target that is gone or is no Node, and the trace then shows
        // -1.
        if (auto* node = dynamic_cast<Node*>(targetNode.Get())) {
            to = node->StateIndex;
        }
        GetEngine().Services().GetTrace().Write(
            "send", {{"node", StateIndex}, {"to", to}, {"fraction", _fraction}, {"units", k}});
    }
    for (int i = 0; i < k && _unitCount > 1; ++i) {
        // The target lives as long as the stage; a scene switch ends this routine first.
        INode* target = targetNode.Get();
        if (!target) {
            co_return;
        }
        IUnit& unit = PoolUnits::GetUnit(GetEngine());
        unit.SetFraction(_fraction);
        unit.MoveTo(*target);
        bl::Vec2 here = WorldPosition();
        bl::Vec2 d = target->WorldPosition() - here;
        // A target at the same spot has no direction; the zero vector avoids a division by zero
        // and starts the unit at the node's centre.
        d = d.Magnitude() > 0.00001f ? d.Normalized() : bl::Vec2{};
        float r = GetRandom().Range(-0.5f, 0.5f);
        // Starts 0.1 towards the target and up to 0.1 to either side, so the stream has some
        // width: d = (1, 0) with r = 0.5 gives an offset of (0.1, -0.1).
        unit.SetHardPosition(
            {here.x + 0.1f * d.x + 0.2f * r * d.y, here.y + 0.1f * d.y - 0.2f * r * d.x, 0});
        if (_painter) {
            _painter->PaintUnit(unit);
        }
        unit.Activate();
        // Taken off before the wait, so other sending routines on this node see the lower count
        // and do not send the same unit.
        SetUnitCount(_unitCount - 1);
        co_await bl::WaitForSeconds{gap};
    }
}
