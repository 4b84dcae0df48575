#pragma once
// PoolUnits: the stage's units. Creates a ring of inactive units when the stage starts and
// hands them out in turn. When the next one in the ring is still busy, a unit added earlier for
// that reason is handed out if one is idle, else one more unit is added; so the pool grows only
// to the most units ever busy at once. The pool that started last serves the static operations.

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

protected:
    void Start() override;

private:
    void EnsureStarted();
    void AddUnit();
    // The index of an idle unit among those added beyond the ring, or -1.
    int IdleSpare();

    friend struct BattleState;
    static inline bl::Handle<PoolUnits> _instance;
    bl::Vec3 _cameraAngle;
    std::vector<Unit*> _units;
    int _lastCall = 0;
    std::size_t _spareCursor = 0;  // the added unit to look at first
    bool _started = false;
    std::vector<int> _sent;  // by fraction
};
