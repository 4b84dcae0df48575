/*
 * Clears the battle classes' static state, so that a new world does not inherit the last one's
 * recorder or pools.
 */
#include "battle/BattleState.h"

#include "battle/ArrowPool.h"
#include "battle/BattleRecorder.h"
#include "battle/GameManager.h"
#include "battle/PoolUnits.h"

void BattleState::Reset() {
    GameManager::ResetStatics();
    BattleRecorder::ResetStatics();
    PoolUnits::_instance.Reset();
    ArrowPool::_instance.Reset();
}
