#pragma once
// Node: a ball-creature base on a state region. Holds units, grows them up to its capacity,
// sends all but one towards another node on command and receives arriving units: its own
// fraction's reinforce it, another fraction's wound it, and the one that brings it to zero
// captures it. Built by the node template; placed by MapGenerator.

#include <memory>

#include "model/Fraction.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"

namespace bl {
class Animator;
class SpriteRenderer;
class Transform;
}  // namespace bl

class Node : public bl::Component, public INode {
public:
    // Growth stops at the count of 50 for owned nodes, 10 for neutral ones (set by placement).
    static constexpr int c_owned_capacity = 50;
    static constexpr int c_neutral_capacity = 10;
    // The status markers switch at this count, whatever the capacity.
    static constexpr int c_pause_threshold = 50;

    // Template wiring: parts of the node's own tree, each skipped when absent.
    bl::Handle<bl::GameObject> AddStatus;    // shown below 50 units
    bl::Handle<bl::GameObject> PauseStatus;  // shown from 50 units
    bl::Handle<bl::SpriteRenderer> _skinSprite;
    bl::Handle<bl::Transform> _transf;  // the reference point (the node's own when absent)
    bl::Handle<bl::Animator> _nodeAnimator;
    bl::Handle<bl::SpriteRenderer> _hatRenderer;
    bl::Handle<bl::SpriteRenderer> _eyeRenderer;
    bl::Handle<bl::SpriteRenderer> _mouthRenderer;
    bl::Handle<bl::Transform> _mainBall;  // uniform scale follows the count

    bl::Event<int> OnUnitCountChange;  // the count, on every write of it
    bl::Event<int> OnFractionChange;   // the new fraction, on every capture
    bl::Event<INode&> OnSend;          // the target, on every order to send

    // The position of the node's state in the stage (for the trace); −1 outside a stage.
    int StateIndex = -1;

    // INode
    int Fraction() const override { return _fraction; }
    // Placement only: no event, no haptics (captures go through FractionChange).
    void SetFraction(int fraction) override { _fraction = fraction; }
    bl::SpriteRenderer* SkinSprite() const override { return _skinSprite.Get(); }
    bl::GameObject& NodeObject() const override { return GetGameObject(); }
    bl::SpriteRenderer* Region() const override;
    void SetRegion(bl::SpriteRenderer* region) override;
    SpriteRef Hat() const override { return _hat; }
    void SetHat(SpriteRef sprite) override;
    SpriteRef Eye() const override { return _eye; }
    void SetEye(SpriteRef sprite) override;
    SpriteRef Mouth() const override { return _mouth; }
    void SetMouth(SpriteRef sprite) override;
    bl::Animator* NodeAnimator() const override { return _nodeAnimator.Get(); }
    int UnitCount() const override { return _unitCount; }
    // Stores max(count, 0), rescales the ball, switches the markers, raises OnUnitCountChange.
    void SetUnitCount(int count);
    bl::Vec2 WorldPosition() const override;
    // How far the ball's picture reaches from its centre, in world units, at the ball's scale
    // now (it grows with the count); 0 before the outfit gives it a picture.
    float DrawnRadius() const;
    std::shared_ptr<IPainter> Painter() const override { return _painter; }
    void SetPainter(std::shared_ptr<IPainter> painter) override;
    int MaxUnit() const override { return _maxUnit; }
    void SetMaxUnit(int max) override { _maxUnit = max; }
    void TakeUnit(IUnit& unit) override;
    // Starts one sending routine towards `node` and returns at once.
    void SendUnitsTo(INode& node) override;
    void FractionChange(int fraction) override;
    bl::Event<int>& FractionChanged() override { return OnFractionChange; }
    // The owner before the last capture (for listeners of OnFractionChange).
    int PreviousFraction() const { return _previousFraction; }
    // Sending routines still under way: a player sees the balls streaming out and knows the
    // node is about to stand nearly empty.
    int Sending() const { return _sending; }

protected:
    void Start() override;

private:
    bl::Routine AddUnitProcess();
    bl::Routine SendProcess(bl::Handle<INode> targetNode);

    int _unitCount = 10;
    int _fraction = c_neutral_fraction;
    int _maxUnit = c_neutral_capacity;
    int _previousFraction = c_neutral_fraction;
    int _sending = 0;
    bl::Handle<bl::SpriteRenderer> _region;
    std::shared_ptr<IPainter> _painter;
    SpriteRef _hat, _eye, _mouth;
};
