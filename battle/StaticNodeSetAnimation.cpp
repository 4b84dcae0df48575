/*
 * On start, fires the "Win" trigger or sets "Idle" to 0, given an animator.
 */
#include "battle/StaticNodeSetAnimation.h"

#include "platform/render/Animator.h"

void StaticNodeSetAnimation::Start() {
    if (!_animator) {
        return;
    }
    if (_isWin) {
        _animator->SetTrigger("Win");
    } else {
        _animator->SetInteger("Idle", 0);
    }
}
