#include "economy/PassiveIncome.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>

#include "ads/AdsWork.h"
#include "economy/FormatNumber.h"
#include "economy/GameTimer.h"
#include "economy/Money.h"
#include "model/Keys.h"
#include "platform/base/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Text.h"

namespace {

constexpr std::int64_t c_coins_per_hour = 40;
constexpr int c_max_hours_paid_by_the_hour = 23;
constexpr std::int64_t c_day_cap = 960;
constexpr std::int64_t c_coins_per_level = 100;
constexpr const char* c_placement = "new_day_bonus_reward";

}  // namespace

int PassiveIncome::RewardFor(int hours, int level) {
    const std::int64_t time =
        hours <= c_max_hours_paid_by_the_hour ? c_coins_per_hour * hours : c_day_cap;
    const std::int64_t reward = time + c_coins_per_level * level;
    return static_cast<int>(std::clamp<std::int64_t>(reward, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

void PassiveIncome::Start() {
    try {
        bl::Engine& engine = GetEngine();
        // The timer restarts when the offer is taken: a game closed with the window open
        // offers the same hours (and more) at the next start.
        const int hours = GameTimer::PeekHoursSinceLastTime(engine, Keys::c_passive_income_timer);
        if (hours <= 0) {
            GameTimer::Restart(engine, Keys::c_passive_income_timer);
            return;
        }
        _reward = RewardFor(hours, Keys::Level.Read(engine));
        // Only a corrupt (negative) level gives no coins; an offer of nothing is not shown.
        if (_reward <= 0) {
            _reward = 0;
            GameTimer::Restart(engine, Keys::c_passive_income_timer);
            return;
        }
        if (bl::ui::Text* sum = _rewardSum.Get()) {
            sum->String = FormatReward(_reward);
        }
        if (bl::ui::Text* text = _rewardText.Get()) {
            text->String = "You Get " + std::to_string(_reward) + " coins";
        }
        if (bl::GameObject* panel = _panel.Get()) {
            panel->SetActive(true);
        }
    } catch (const std::exception& error) {
        GetLog().Warning(std::string("Passive income: ") + error.what());
    }
}

void PassiveIncome::GetSimpeReward() {
    if (_taken || _reward <= 0) {
        return;
    }
    _taken = true;
    GameTimer::Restart(GetEngine(), Keys::c_passive_income_timer);
    Money::Add(GetEngine(), _reward);
    Hide();
}

void PassiveIncome::GetBonusReward() {
    if (_taken || _reward <= 0) {
        return;
    }
    _taken = true;
    bl::Engine& engine = GetEngine();
    GameTimer::Restart(engine, Keys::c_passive_income_timer);
    const int reward = _reward;
    AdsWork* ads = AdsWork::Manager();
    if (!ads) {
        // No ad layer: the same as a video that is not available.
        GetLog().Warning("Passive income: no ad layer, paying the offer once");
        Money::Add(engine, reward);
        Hide();
        return;
    }
    // The ad layer runs each list at most once per request, so however the network reports,
    // this request pays at most twice the offer. The engine outlives the request, so a callback
    // arriving after the menu is gone still pays what the player earned.
    AdRequestPtr request = MakeAdRequest(c_placement);
    request->OnReward += [&engine, reward] { Money::Add(engine, reward); };
    request->OnClose += [&engine, reward] { Money::Add(engine, reward); };
    Hide();
    ads->CallReward(request);
}

void PassiveIncome::Hide() {
    if (bl::GameObject* panel = _panel.Get()) {
        panel->SetActive(false);
    }
}
