#pragma once
// BonusSubSystem: the daily bonus of the menu. When the menu starts, 4000 coins are paid if at
// least 24 whole hours have passed since the previous menu start ("DailyBonus" timer); asking
// restarts the timer, so 23 h 59 min away pays nothing and starts the wait again.

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

class BonusSubSystem : public bl::Component {
public:
    static constexpr int c_daily_bonus = 4000;
    // Seconds the notice stays on screen: long enough to be read while the menu fades in.
    static constexpr double c_notice_seconds = 4;

    // Shown for a moment when the bonus is paid (optional).
    bl::Handle<bl::GameObject> _notice;

    // Pays the daily bonus when it is due.
    void GiveBonus();
    // Whether more than 23 whole hours have passed since the last question; restarts the timer.
    bool CheckMoneyBonus();
    // Adds the bonus to the balance, shows the notice and traces what was paid.
    void GiveMoneyBonus();

protected:
    void Start() override;
};
