/*
 * Keeps one process-wide state object, built at first use; a reset overwrites it in place.
 */
#include "skins/SkinState.h"

SkinState& SkinState::Get() {
    static SkinState state;
    return state;
}

void SkinState::Reset() {
    Get() = SkinState{};
}
