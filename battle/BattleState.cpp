#include "battle/BattleState.h"

#include "battle/ControlSystem.h"
#include "battle/GameManager.h"
#include "battle/PoolUnits.h"

void BattleState::Reset() {
    GameManager::ResetStatics();
    PoolUnits::_instance.Reset();
    ArrowPool::_instance.Reset();
}
