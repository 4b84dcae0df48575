#include "battle/UnitHandle.h"

#include "battle/Unit.h"

UnitHandle::UnitHandle(Unit& unit) : _unit(unit), _lending(unit.Lending()) {}

Unit* UnitHandle::Get() const {
    Unit* unit = _unit.Get();
    return unit && unit->Lending() == _lending ? unit : nullptr;
}
