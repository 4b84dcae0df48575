/*
 * Pays out a won stage once and builds the window that offers the choice. A press either pays at
 * once (SkipBonus) or parks a request in `_pending` (UseBonus, HandleReward), whose callbacks
 * later pay, finish or release the window. The static methods need no window: Owe records the
 * plain reward, Pay and Done erase that record through Settle, and PayUnsettled pays a record that
 * was left behind.
 */
#include "economy/OnWinBonusReward.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "ads/AdsWork.h"
#include "ads/TimeSinceLastAds.h"
#include "economy/EconomyUi.h"
#include "economy/FormatNumber.h"
#include "economy/Money.h"
#include "model/Keys.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {

constexpr double c_next_delay = 2.5;

}  // namespace

int OnWinBonusReward::Index() {
    // The size is made signed before 1 is taken off, so an empty line gives −1 and then 0 instead
    // of a huge unsigned number. With three multipliers a stored 9 reads as 2.
    int last = std::max(0, static_cast<int>(_multLine.size()) - 1);
    return std::clamp(Keys::WinIndex.Read(GetEngine()), 0, last);
}

void OnWinBonusReward::SetIndex(int value) {
    int last = std::max(0, static_cast<int>(_multLine.size()) - 1);
    Keys::WinIndex.Write(GetEngine(), std::clamp(value, 0, last));
}

std::int64_t OnWinBonusReward::IncomeValue() {
    if (!_income) {
        return 0;
    }
    double value = _income->Value();
    // A NaN or infinite income counts as 0, since rounding it has no usable result. Halves round
    // away from zero, so 430.5 becomes 431.
    return std::isfinite(value) ? static_cast<std::int64_t>(std::llround(value)) : 0;
}

void OnWinBonusReward::Start() {
    ShowRewards();
    Invoke("ActivateNext", c_next_delay, [this] { ActivateNext(); });
}

void OnWinBonusReward::ShowRewards() {
    // An empty line means a multiplier of 1. At index 1 with an income of 400 the texts get 400,
    // 2000 and x5. AskVideo uses the `_mult` kept here, so moving the stored index afterwards does
    // not change what the video on offer pays.
    _mult = _multLine.empty() ? 1 : _multLine[static_cast<std::size_t>(Index())];
    std::int64_t income = IncomeValue();
    if (_moneyRewardText) {
        _moneyRewardText->String = FormatReward(static_cast<double>(income));
    }
    if (_moneyRewardBonusText) {
        _moneyRewardBonusText->String =
            FormatReward(static_cast<double>(income) * static_cast<double>(_mult));
    }
    if (_moneyBonusText) {
        _moneyBonusText->String = "x" + std::to_string(_mult);
    }
    if (VideoButtonState* state = _videoState.Get()) {
        state->Refresh();
    }
}

bool OnWinBonusReward::VideoPressAllowed() {
    VideoButtonState* state = _videoState.Get();
    // Without a linked state the press is allowed.
    return !state || state->TryPress();
}

void OnWinBonusReward::ActivateNext() {
    if (NextButton) {
        NextButton->SetActive(true);
    }
}

void OnWinBonusReward::UseBonus() {
    // The flags are tested first, so a press they refuse does not reach TryPress and cannot make
    // the note flash.
    if (_clicked || _hasPaid || _done || _pending || !VideoPressAllowed()) {
        return;
    }
    AskVideo(IncomeValue());
    // Choosing the video starts the line again, watched or not.
    SetIndex(0);
}

void OnWinBonusReward::HandleReward(int reward) {
    if (_clicked || _hasPaid || _done || _pending || !VideoPressAllowed()) {
        return;
    }
    if (_moneyBonusText) {
        _moneyBonusText->GetGameObject().SetActive(true);
        _moneyBonusText->String = FormatReward(reward);
    }
    AskVideo(reward);
}

void OnWinBonusReward::AskVideo(std::int64_t base) {
    AdsWork* ads = AdsWork::Manager();
    // With no ads manager nothing becomes pending, so the plain take still works.
    if (!ads) {
        return;
    }
    _pending = MakeAdRequest("reward_bonus");
    // The callbacks hold a handle instead of `this`, because the window can be destroyed while the
    // video is still running; Get then answers null and the callback does nothing.
    bl::Handle<OnWinBonusReward> self(this);
    // The amount is fixed at the press: 400 at x3 pays 1200, whatever level or index is stored by
    // the time the reward arrives.
    std::int64_t amount = base * _mult;  // both within 32 bits: no overflow in 64
    _pending->OnReward += [self, amount] {
        if (OnWinBonusReward* w = self.Get()) {
            w->Pay(amount);
            TimeSinceLastAds::Sec = 0;
        }
    };
    // Closing ends the window whether or not a reward was paid, while giving up the wait, below,
    // merely clears the request.
    _pending->OnClose += [self] {
        if (OnWinBonusReward* w = self.Get()) {
            w->_pending.reset();
            w->Done();
        }
    };
    // The player gave up waiting for the video: nothing is paid and the window stays open,
    // so both buttons work again.
    _pending->OnNotWaited += [self] {
        if (OnWinBonusReward* w = self.Get()) {
            w->_pending.reset();
        }
    };
    // The call gets a local copy because the callbacks above reset `_pending`; if one of them runs
    // during CallReward, this copy still holds the request.
    AdRequestPtr request = _pending;
    ads->CallReward(request);
}

void OnWinBonusReward::SkipBonus() {
    if (_clicked || _hasPaid || _done || _pending) {
        return;
    }
    _clicked = true;
    Pay(IncomeValue());
    // The index stops at the end of the line: from 0 it moves to 1, but from 2 the value 3 is
    // clamped back to 2. Done comes last because its listeners may leave the stage, and by then
    // the coins and the index are written.
    SetIndex(Index() + 1);
    Done();
}

void OnWinBonusReward::Owe(bl::Engine& engine, std::int64_t plain) {
    // There is room for one owed reward, so an older one has to be paid out before the write below
    // replaces it.
    PayUnsettled(engine);
    // A negative reward is recorded as 0, which PayUnsettled later removes without paying.
    Keys::UnsettledWinReward.Write(engine,
                                   static_cast<int>(std::clamp<std::int64_t>(plain, 0, INT32_MAX)));
}

std::int64_t OnWinBonusReward::PayUnsettled(bl::Engine& engine) {
    if (!Keys::UnsettledWinReward.Has(engine)) {
        return 0;
    }
    const std::int64_t owed = Keys::UnsettledWinReward.Read(engine);
    // Gone before the coins, so the two changes are saved together.
    Keys::UnsettledWinReward.Delete(engine);
    // The record is already deleted here, so a zero or negative value does not come back at the
    // next start.
    if (owed <= 0) {
        return 0;
    }
    Money::Add(engine, owed);
    engine.Log().Info("the reward of the last win was not taken: " + std::to_string(owed) +
                      " coins paid now");
    engine.Services().Notices().Post("Your last victory's reward was still waiting: +" +
                                     std::to_string(owed) + " coins.");
    return owed;
}

void OnWinBonusReward::Settle() {
    Keys::UnsettledWinReward.Delete(GetEngine());
}

void OnWinBonusReward::Pay(std::int64_t amount) {
    if (_hasPaid) {
        return;
    }
    // Set before the coins are added: Money::Add fires OnMoneyChange, and a listener that led back
    // here would otherwise pay a second time.
    _hasPaid = true;
    // A negative amount pays nothing but still uses up the window's one payout.
    _paid = std::max<std::int64_t>(amount, 0);
    // What the window pays replaces what the win owed, in the same save.
    Settle();
    // Money::Add logs and notifies even when the balance stays the same, so a payout of 0 skips
    // it.
    if (_paid > 0) {
        Money::Add(GetEngine(), _paid);
    }
}

void OnWinBonusReward::Done() {
    if (_done) {
        return;
    }
    // Set before the event fires, so a listener that leads back to Done stops at the check above.
    _done = true;
    // A window done without paying (a video closed early) forfeits the reward.
    Settle();
    EventOnGetMoney.Invoke();
}

OnWinBonusReward& CreateWinRewardWindow(bl::GameObject& parent, std::string name,
                                        IncomeUpgrade& income) {
    using namespace bl::ui;
    using namespace bl::palette;

    Image& card = CreateShadedCard(
        parent,
        {.ShadeName = name, .CardName = name + "Card", .Size = {500, 600}, .CornerRadius = 36});
    bl::GameObject& c = card.GetGameObject();
    // The card's parent is the shade that carries `name`. The window component goes there, so it
    // covers the backdrop as well as the card.
    bl::GameObject& root = *c.Parent();

    Text& title = CreateText(
        c, {.Name = name + "Title", .Text = "VICTORY!", .FontSize = 56, .Color = c_reward_gold});
    title.Bold = true;
    title.Outline = c_reward_outline;
    EnsureRect(title.GetGameObject()).Place({0.5f, 0.88f}, {460, 72});

    Image& coin = CreateImage(c, {.Name = name + "Coin", .Color = c_white});
    coin.Sprite = CoinIcon();
    coin.PreserveAspect = true;
    EnsureRect(coin.GetGameObject()).Place({0.5f, 0.70f}, {80, 80});
    Text& reward = CreateText(c, {.Name = name + "Reward", .FontSize = 48, .Color = c_white});
    reward.Bold = true;
    reward.Outline = c_reward_outline;
    reward.BestFit = true;
    EnsureRect(reward.GetGameObject()).Place({0.5f, 0.56f}, {400, 60});

    Button& bonus = CreateButton(c, {.Name = name + "BonusButton",
                                     .Label = "",
                                     .Color = bl::palette::c_orange,
                                     .LabelColor = c_white,
                                     .CornerRadius = 30});
    EnsureRect(bonus.GetGameObject()).Place({0.5f, 0.34f}, {400, 120});
    // The button's own label is switched off; the icon, the amount and the badge made below take
    // its place.
    if (bl::GameObject* label = bonus.GetGameObject().FindChild("Label")) {
        label->SetActive(false);
    }
    Image& play =
        CreateImage(bonus.GetGameObject(), {.Name = name + "BonusIcon", .Color = c_white});
    play.Sprite = VideoIcon();
    play.PreserveAspect = true;
    EnsureRect(play.GetGameObject()).Place({0.12f, 0.5f}, {48, 48});
    Text& bonusReward = CreateText(
        bonus.GetGameObject(), {.Name = name + "BonusReward", .FontSize = 36, .Color = c_white});
    bonusReward.Bold = true;
    bonusReward.Outline = c_reward_outline;
    // Between the play icon and the multiplier badge, however many digits.
    bonusReward.BestFit = true;
    EnsureRect(bonusReward.GetGameObject()).Place({0.44f, 0.5f}, {170, 60});
    Image& badge = CreateImage(bonus.GetGameObject(), {.Name = name + "MultiplierBadge",
                                                       .Color = bl::palette::c_multiplier_badge,
                                                       .CornerRadius = 26});
    EnsureRect(badge.GetGameObject()).Place({0.85f, 0.5f}, {84, 52});
    Text& multiplier = CreateText(badge.GetGameObject(),
                                  {.Name = name + "Multiplier", .FontSize = 36, .Color = c_white});
    multiplier.Bold = true;
    EnsureRect(multiplier.GetGameObject()).Stretch();

    Text& noVideo = CreateText(c, {.Name = name + "NoVideo",
                                   .Text = VideoButtonState::c_no_video,
                                   .FontSize = 22,
                                   .Color = bl::palette::c_no_video_text});
    EnsureRect(noVideo.GetGameObject()).Place({0.5f, 0.215f}, {460, 30});
    // Starts hidden and is handed to VideoButtonState below as its Note, which shows it while no
    // video is loaded.
    noVideo.GetGameObject().SetActive(false);

    Button& next = CreateButton(c, {.Name = name + "NextButton",
                                    .Label = "No, thanks",
                                    .Color = bl::palette::c_clear,
                                    .LabelColor = bl::palette::c_soft_text});
    EnsureRect(next.GetGameObject()).Place({0.5f, 0.12f}, {300, 70});
    // Stays off until the timer set in Start calls ActivateNext.
    next.GetGameObject().SetActive(false);

    auto& window = root.AddComponent<OnWinBonusReward>();
    window._income = &income;
    window.NextButton = &next.GetGameObject();
    window._moneyRewardText = &reward;
    window._moneyRewardBonusText = &bonusReward;
    window._moneyBonusText = &multiplier;
    window._bonusButton = &bonus;
    window._noVideoNote = &noVideo.GetGameObject();
    auto& videoState = bonus.GetGameObject().AddComponent<VideoButtonState>();
    videoState.Button = &bonus;
    videoState.Note = &noVideo.GetGameObject();
    window._videoState = &videoState;
    // ShowRewards silently skips a text that is not linked and counts a missing income as 0, so
    // this call has to follow the assignments above.
    window.ShowRewards();
    // Both button listeners reach the window through this handle, so a press after the window
    // component is gone does nothing.
    bl::Handle<OnWinBonusReward> self(window);
    bonus.PersistentOnClick.AddListener(window, [self] {
        if (OnWinBonusReward* w = self.Get()) {
            w->UseBonus();
        }
    });
    next.PersistentOnClick.AddListener(window, [self] {
        if (OnWinBonusReward* w = self.Get()) {
            w->SkipBonus();
        }
    });
    return window;
}
