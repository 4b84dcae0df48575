#pragma once
// PoolUnits: the stage's units. Creates a ring of inactive units when the stage starts and
// hands them out in turn. When the next one in the ring is still busy, a unit added earlier for
// that reason is handed out if one is idle, else one more unit is added; so the pool grows only
// to the most units ever busy at once. The pool that started last serves the static operations.
// The pool also times its stopped units' vanishing pause (StartVanishing), checking once a frame
// where delayed calls run.

#include <cstdint>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Handle.h"

class Unit;
class IUnit;

class PoolUnits : public bl::Component {
public:
    bl::Template UnitTemplate;
    int _unitCount = 60;  // the ring size

    // The next free unit of the current pool. With no pool in the scene, one is made (with
    // the default unit) so that a send never fails.
    static IUnit& GetUnit(bl::Engine& engine);
    // Whether any unit of a fraction other than `playerFrac` is active (a stopped unit in its
    // vanishing pause counts). False with no pool.
    static bool IsAnyActiveUnit(int playerFrac);
    static PoolUnits* Current() { return _instance.Get(); }

    IUnit& GetLocalUnit();
    // Units launched so far by a fraction (counted as they are activated).
    int SentBy(int fraction) const;
    void CountSent(int fraction);
    bool IsAnyActiveUnitLocal(int playerFrac) const;
    const std::vector<Unit*>& Units() const { return _units; }
    // Starts the unit's vanishing pause: Unit::c_vanish_delay seconds of game time later it
    // is deactivated, unless it has been activated or handed out again meanwhile.
    void StartVanishing(Unit& unit);
    // Pauses under way (some may have been overtaken by a new term of their unit).
    std::size_t PendingVanishings() const { return _vanishing.size() - _vanishHead; }

protected:
    void Start() override;

private:
    void EnsureStarted();
    void AddUnit();
    // The index of an idle unit among those added beyond the ring, or -1.
    int IdleSpare();
    // Ends the pauses that are over, in the order they began; runs where the units' delayed
    // calls would.
    void EndVanishings(const bl::SchedulerClock& now);

    struct Vanishing {
        bl::SchedulerClock start;
        std::uint32_t unit;  // index in _units
        std::uint64_t term;  // the unit's _vanishTerm when the pause began
    };

    friend struct BattleState;
    static inline bl::Handle<PoolUnits> _instance;
    bl::Vec3 _cameraAngle;
    std::vector<Unit*> _units;
    int _lastCall = 0;
    std::size_t _spareCursor = 0;  // the added unit to look at first
    bool _started = false;
    std::vector<int> _sent;  // by fraction
    // Every pause lasts as long, so they end in the order they began: a queue, read from
    // _vanishHead on, whose ended front is cleared out once it is the larger part.
    std::vector<Vanishing> _vanishing;
    std::size_t _vanishHead = 0;
};
