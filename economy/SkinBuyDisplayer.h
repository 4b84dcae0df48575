#pragma once
// The random-skin upgrade's button, built like the other upgrade buttons
// (economy/UpgradeButton.h).

#include <memory>
#include <string>

#include "ads/AdRequest.h"
#include "ads/VideoButtonState.h"
#include "economy/AbstractUpgrade.h"
#include "platform/render/Color.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/ui/Palette.h"

namespace bl::ui {
class Button;
class Image;
class Text;
}  // namespace bl::ui

// The random-skin upgrade's button. It hands its click to two events set by the scene, after
// swapping the button's run-time click handler on every refresh:
//   buy look   (Condition holds, balance ≥ price): price shown, _buyColor, coin; click → OnBuyEvent
//   short look (Condition holds, balance < price): _noColor, price kept; click → OnNoMoneyEvent
//   short look made unusable once Condition fails; nothing makes it usable again.
// Refreshes on start, on every balance change and once more 0.1 s after start.
class SkinBuyDisplayer : public bl::Component {
public:
    static constexpr double c_second_refresh_seconds = 0.1;

    bl::Handle<AbstractUpgrade> _currentUpgrade;
    bl::Handle<bl::ui::Button> _upgradeButton;
    bl::Handle<bl::ui::Text> _costText;
    bool _useAd = false;
    bl::Handle<bl::ui::Image> _buttonImage;
    bl::Handle<bl::ui::Image> _currencyImage;
    std::shared_ptr<const bl::Sprite> _moneyIcon;
    std::shared_ptr<const bl::Sprite> _adsIcon;
    bl::Color _buyColor = bl::palette::c_buy;
    bl::Color _adsColor = bl::palette::c_orange;
    bl::Color _noColor = bl::palette::c_plain;
    bl::Event<> OnBuyEvent;
    bl::Event<> OnNoMoneyEvent;
    // Says "No video right now" for a press that would ask for a video none is loaded for;
    // unset, such a press asks anyway.
    bl::Handle<VideoButtonState> _videoState;

    // The purchase, as UpgradeDisplayer's: coins, else a video when allowed, else nothing.
    void TryBuyUpgrade();
    void UpdateInfo();
    bool VideoPending() const { return _pending != nullptr; }

protected:
    void Start() override;

private:
    bl::Routine RefreshAgain();
    template <class Displayer>
    friend void BuyWithCoinsOrVideo(Displayer& displayer);
    void GrantPurchase();

    AdRequestPtr _pending;
};

// The same button for the random-skin upgrade, with a SkinBuyDisplayer: its label shows the
// upgrade's text; OnBuyEvent buys with coins and OnNoMoneyEvent asks for the video (when
// `useAd`), both through TryBuyUpgrade.
SkinBuyDisplayer& CreateSkinBuyButton(bl::GameObject& parent, std::string name,
                                      AbstractUpgrade& upgrade, bool useAd);
