/*
 * Pays the daily bonus as the component starts: the elapsed-hours check decides, then the coins
 * are added, the payment is traced and the optional notice appears for a few seconds.
 */
#include "economy/BonusSubSystem.h"

#include "economy/GameTimer.h"
#include "economy/Money.h"
#include "model/Keys.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/Services.h"
#include "platform/services/Trace.h"

namespace {

constexpr int c_hours_before_bonus = 23;

}  // namespace

void BonusSubSystem::Start() {
    GiveBonus();
}

void BonusSubSystem::GiveBonus() {
    if (CheckMoneyBonus()) {
        GiveMoneyBonus();
    }
}

bool BonusSubSystem::CheckMoneyBonus() {
    return GameTimer::GetHoursScinceLastTime(GetEngine(), Keys::c_daily_bonus_timer) >
           c_hours_before_bonus;
}

void BonusSubSystem::GiveMoneyBonus() {
    // The coins go in before the notice is looked up, so a menu without one still pays.
    Money::Add(GetEngine(), c_daily_bonus);
    GetEngine().Services().GetTrace().Write(
        "daily_bonus", {{"paid", c_daily_bonus}, {"notice", _notice.Get() != nullptr}});
    if (bl::GameObject* notice = _notice.Get()) {
        notice->SetActive(true);
        bl::Handle<bl::GameObject> shown(notice);
        // The delayed call holds a handle, not the raw pointer, because the notice may be
        // destroyed before the seconds run out.
        Invoke("HideNotice", c_notice_seconds, [shown] {
            if (bl::GameObject* n = shown.Get()) {
                n->SetActive(false);
            }
        });
    }
}
