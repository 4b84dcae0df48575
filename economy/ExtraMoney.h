#pragma once
// ExtraMoney: the extra-coins pop-up of the gift track. It always has something to offer:
// three times the income of the next level, 3 × (400 + 100 L + 30 n), for a rewarded video
// (placement "ads_reward_getsoftmoney"). The panel hides when the video shows; a video that
// cannot be shown leaves it open and pays nothing.
//
// Each video asked pays at most once, whenever its reward arrives (also after the panel or the
// menu is gone); a press while a video is being asked or shown asks nothing more.

#include <cstdint>

#include "ads/AdRequest.h"
#include "economy/IncomeUpgrade.h"
#include "economy/PopUpWindow.h"
#include "platform/runtime/Handle.h"

namespace bl::ui {
class Text;
}

class ExtraMoney : public PopUpWindow {
public:
    // The window's panel (its dimmed backdrop and card).
    bl::Handle<bl::GameObject> _extraMoneyPannel;
    // "+1200".
    bl::Handle<bl::ui::Text> _extraMoneyText;
    // The income upgrade whose purchases raise the offer (none set: none bought).
    bl::Handle<IncomeUpgrade> _income;

    // The offered coins: 1200 on a fresh install (saturated to the 32-bit range).
    int MoneyToGet();

    // Shows its object and its panel; always answers true.
    bool TryOpen() override;
    // Shows the panel with the current offer.
    void OpenMeny();
    // Asks for the rewarded video that pays MoneyToGet.
    void GetMoreMoney();
    // Hides the window without a video (the "no thanks" button).
    void Close();

protected:
    void OnEnable() override;

private:
    void ShowOffer();

    AdRequestPtr _pending;
};
