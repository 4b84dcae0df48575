#pragma once
// UnitHandle: one life of a pooled unit. The pool lends the same Unit out again and again;
// each lending bumps the unit's lending count, and a handle taken during one lending reads as
// empty once the unit has been handed out again (or destroyed with its pool). Hold a
// UnitHandle, never a Unit*, across steps or frames.

#include <cstdint>

#include "platform/runtime/Handle.h"

class Unit;

class UnitHandle {
public:
    UnitHandle() = default;
    // The unit's current life.
    explicit UnitHandle(Unit& unit);

    // The unit while it is still in the life this handle was taken in; nullptr after its next
    // lending or once it is destroyed.
    Unit* Get() const;
    Unit* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = UnitHandle(); }

private:
    bl::Handle<Unit> _unit;
    std::uint64_t _lending = 0;
};
