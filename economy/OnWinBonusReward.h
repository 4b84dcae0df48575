#pragma once
// The reward window after a won stage: take the plain income, or watch a rewarded video
// ("reward_bonus") for the income times a multiplier. The multiplier climbs along its line
// (3, 5, 7) with each plain take in a row, kept in "WinIndex", and falls back to the start once
// a video is chosen. EventOnGetMoney fires once, when the window is done.
//
// The window pays at most once: a second press of either button, a video asked while another
// is open, and a video reward arriving after the window is gone pay nothing. A video that
// closes without a reward pays nothing and still ends the window.
//
// Builder, one call, when the stage manager's win event shows the window (after the win has
// raised "Level", so the income shown is the next level's):
//
//   auto& reward = CreateWinRewardWindow(canvasObject, "WinReward", income);
//   reward.EventOnGetMoney.AddListener(reward, [&] { /* leave the stage */ });
//
// It makes the panel `name` (filling its parent, a dimmed backdrop and a rounded card) with
// the texts "{name}Reward" (+400), "{name}BonusReward" (+1200), "{name}Multiplier" (x3), the
// video button "{name}BonusButton" (UseBonus) with the note "{name}NoVideo" under it (while no
// video is loaded the button dims, the note reads "No video right now" and a press only makes
// it flash: see ads/VideoButtonState.h) and the plain-take button "{name}NextButton" (SkipBonus),
// which shows 2.5 s of game time after the window starts.

#include <cstdint>
#include <vector>

#include "ads/AdRequest.h"
#include "ads/VideoButtonState.h"
#include "economy/IncomeUpgrade.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"

namespace bl::ui {
class Button;
class Text;
}  // namespace bl::ui

class OnWinBonusReward : public bl::Component {
public:
    bl::Handle<IncomeUpgrade> _income;
    int _mult = 1;
    bl::Handle<bl::GameObject> NextButton;
    std::vector<int> _multLine{3, 5, 7};
    bl::Handle<bl::ui::Text> _moneyRewardText;
    bl::Handle<bl::ui::Text> _moneyRewardBonusText;
    bl::Handle<bl::ui::Text> _moneyBonusText;
    bool _clicked = false;
    // The video button and the note under it that says no video is loaded, kept by
    // _videoState: the button dims and the note shows while a press would find nothing to
    // show, and such a press asks for nothing.
    bl::Handle<bl::ui::Button> _bonusButton;
    bl::Handle<bl::GameObject> _noVideoNote;
    bl::Handle<VideoButtonState> _videoState;
    // The window is done: fired once.
    bl::Event<> EventOnGetMoney;

    // The stored position on the multiplier line ("WinIndex"), clamped into the line.
    int Index();
    // Stores `value` clamped into the line.
    void SetIndex(int value);

    // Asks for a rewarded video paying the income times the multiplier; resets Index to 0.
    // While no video is loaded it only says so (the window stays as it is).
    void UseBonus();
    // Pays the plain income, moves Index one step up the line, ends the window.
    void SkipBonus();
    // Asks for a rewarded video paying the fixed `reward` times the multiplier.
    void HandleReward(int reward);
    // Shows NextButton.
    void ActivateNext();

    // A won stage owes its plain reward `plain` until a window settles it: called as the win
    // stores the next level, so that both reach the disk in one save. A reward still owed from
    // an earlier win is paid first.
    static void Owe(bl::Engine& engine, std::int64_t plain);
    // Pays the plain reward no window settled (the game closed or was killed on the victory
    // screen) and tells the player; answers the coins paid. Called as the menu starts.
    static std::int64_t PayUnsettled(bl::Engine& engine);

    // The coins paid by this window (0 until it pays).
    std::int64_t Paid() const { return _paid; }
    // Writes the multiplier and both rewards into the texts and shows whether a video is loaded.
    // The builder calls it once the parts are linked, so the window's first frame is complete;
    // Start writes them again.
    void ShowRewards();

protected:
    void Start() override;

private:
    // Whether a press of the video button may ask for its video; one that may not says so.
    bool VideoPressAllowed();
    // The income value of the stored level, as a whole number.
    std::int64_t IncomeValue();
    void AskVideo(std::int64_t base);
    void Pay(std::int64_t amount);
    void Done();
    // The win's reward is no longer owed.
    void Settle();

    AdRequestPtr _pending;
    std::int64_t _paid = 0;
    bool _hasPaid = false;
    bool _done = false;
};

// Builds the window under `parent` (see the header comment); `income` gives the reward.
OnWinBonusReward& CreateWinRewardWindow(bl::GameObject& parent, std::string name,
                                        IncomeUpgrade& income);
