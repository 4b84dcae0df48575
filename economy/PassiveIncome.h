#pragma once
// PassiveIncome: the welcome-back window of the menu. When the menu starts, the hours on the
// "PassiveIncome" timer pay 40 coins an hour, at most 960 (24 hours), plus 100 per level index.
// With no hour away the window stays hidden and the timer restarts; an offer restarts it when
// either button takes it, so a game closed with the window open offers it again.
//
// The window pays once: take (GetSimpeReward) pays the offer; the video (GetBonusReward,
// placement "new_day_bonus_reward") pays it on the reward and again on the close, so a watched
// video pays twice the offer, a video closed early or unavailable once, and a request the ad
// layer gave up on (neither callback) nothing. Either button closes the window at once; a
// second press of either does nothing.

#include <cstdint>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl::ui {
class Text;
}

class PassiveIncome : public bl::Component {
public:
    // The window, shown when there is something to pay.
    bl::Handle<bl::GameObject> _panel;
    // "+500" and "You Get 500 coins".
    bl::Handle<bl::ui::Text> _rewardSum;
    bl::Handle<bl::ui::Text> _rewardText;
    // The offered coins (0 until the menu start has measured the time away).
    int _reward = 0;

    // The offer for `hours` away at level index `level`, saturated to the 32-bit range.
    static int RewardFor(int hours, int level);

    // Pays the offer and closes the window.
    void GetSimpeReward();
    // Asks for a rewarded video paying the offer on reward and on close; closes the window.
    void GetBonusReward();

protected:
    void Start() override;

private:
    void Hide();

    bool _taken = false;
};
