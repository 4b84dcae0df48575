#include "battle/PoolUnits.h"

#include <algorithm>

#include "battle/BattleTemplates.h"
#include "battle/Unit.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"

IUnit& PoolUnits::GetUnit(bl::Engine& engine) {
    PoolUnits* pool = _instance.Get();
    if (!pool) {
        engine.Log().Warning("No unit pool in the scene: making one");
        pool = &engine.CreateObject("PoolUnits").AddComponent<PoolUnits>();
        pool->UnitTemplate = ::UnitTemplate(engine);
    }
    return pool->GetLocalUnit();
}

bool PoolUnits::IsAnyActiveUnit(int playerFrac) {
    PoolUnits* pool = _instance.Get();
    return pool && pool->IsAnyActiveUnitLocal(playerFrac);
}

void PoolUnits::Start() {
    EnsureStarted();
}

void PoolUnits::EnsureStarted() {
    if (_started) {
        return;
    }
    _started = true;
    _instance = this;
    // A ring needs at least one place.
    _unitCount = std::max(_unitCount, 1);
    _units.reserve(static_cast<std::size_t>(_unitCount) + 20);
    GetEngine().Scheduler().Watch(*this,
                                  [this](const bl::SchedulerClock& now) { EndVanishings(now); });
    if (bl::Camera* camera = GetEngine().Render().MainCamera()) {
        _cameraAngle = camera->GetTransform().EulerAngles();
    }
    for (int i = 0; i < _unitCount; ++i) {
        AddUnit();
    }
}

void PoolUnits::AddUnit() {
    bl::GameObject& object =
        GetEngine().Instantiate(UnitTemplate, &GetGameObject(), {}, _cameraAngle);
    Unit* unit = object.GetComponent<Unit>();
    if (!unit) {
        // A template without a unit is a content fault; a bare unit keeps the game going.
        GetLog().Error("The unit template makes no Unit component");
        unit = &object.AddComponent<Unit>();
    }
    unit->_pool = this;
    unit->_poolIndex = static_cast<std::uint32_t>(_units.size());
    _units.push_back(unit);
    unit->Disable();
}

IUnit& PoolUnits::GetLocalUnit() {
    // A unit asked for in the very frame the pool was made, before its Start.
    EnsureStarted();
    int next = (_lastCall + 1) % _unitCount;
    _lastCall = next;
    // The ring size may have been raised after the start: missing places are added.
    if (static_cast<std::size_t>(next) >= _units.size() ||
        _units[static_cast<std::size_t>(next)]->IsActive()) {
        _lastCall = IdleSpare();
        if (_lastCall < 0) {
            AddUnit();
            _lastCall = static_cast<int>(_units.size()) - 1;
        }
    }
    Unit& unit = *_units[static_cast<std::size_t>(_lastCall)];
    unit.Lend();
    return unit;
}

int PoolUnits::IdleSpare() {
    // The units added beyond the ring take turns among themselves, so the one looked at first
    // is the one that has been out longest.
    const std::size_t ring = static_cast<std::size_t>(_unitCount);
    if (_units.size() <= ring) {
        return -1;
    }
    const std::size_t spares = _units.size() - ring;
    for (std::size_t looked = 0; looked < spares; ++looked) {
        std::size_t at = ring + (_spareCursor + looked) % spares;
        if (!_units[at]->IsActive()) {
            _spareCursor = (at - ring + 1) % spares;
            return static_cast<int>(at);
        }
    }
    return -1;
}

void PoolUnits::StartVanishing(Unit& unit) {
    if (unit._queuedTerm == unit._vanishTerm) {
        return;  // a pause of this term, begun no later, is queued: it ends the unit first
    }
    unit._queuedTerm = unit._vanishTerm;
    _vanishing.push_back({GetEngine().Clock(), unit._poolIndex, unit._vanishTerm});
}

void PoolUnits::EndVanishings(const bl::SchedulerClock& now) {
    while (_vanishHead < _vanishing.size() &&
           bl::Scheduler::Elapsed(_vanishing[_vanishHead].start, Unit::c_vanish_delay, now)) {
        const Vanishing& ended = _vanishing[_vanishHead++];
        Unit& unit = *_units[ended.unit];
        if (unit._vanishTerm == ended.term) {
            unit.SetInactive();
        }
    }
    if (_vanishHead > 64 && _vanishHead * 2 >= _vanishing.size()) {
        _vanishing.erase(_vanishing.begin(),
                         _vanishing.begin() + static_cast<std::ptrdiff_t>(_vanishHead));
        _vanishHead = 0;
    }
}

bool PoolUnits::IsAnyActiveUnitLocal(int playerFrac) const {
    return std::any_of(_units.begin(), _units.end(), [&](const Unit* unit) {
        return unit->IsActive() && unit->Fraction() != playerFrac;
    });
}

int PoolUnits::SentBy(int fraction) const {
    return fraction >= 0 && static_cast<std::size_t>(fraction) < _sent.size()
               ? _sent[static_cast<std::size_t>(fraction)]
               : 0;
}

void PoolUnits::CountSent(int fraction) {
    if (fraction < 0 || fraction > 1000) {
        return;
    }
    if (static_cast<std::size_t>(fraction) >= _sent.size()) {
        _sent.resize(static_cast<std::size_t>(fraction) + 1, 0);
    }
    ++_sent[static_cast<std::size_t>(fraction)];
}
