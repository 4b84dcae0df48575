#pragma once
// The menu's upgrade button (economy/UpgradeButton.h tells its looks and parts). Builder, one
// call per button, under the menu's canvas (or any UI object):
//
//   auto& income = upgrades.AddComponent<IncomeUpgrade>();
//   CreateUpgradeButton(slot, "IncomeButton", income, /*useAd=*/true);

#include <memory>
#include <string>

#include "ads/AdRequest.h"
#include "ads/VideoButtonState.h"
#include "economy/AbstractUpgrade.h"
#include "platform/render/Color.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/ui/Palette.h"

namespace bl::ui {
class Button;
class Image;
class Text;
}  // namespace bl::ui

// Buys its upgrade with coins, else for a rewarded video when allowed.
class UpgradeDisplayer : public bl::Component {
public:
    bl::Handle<AbstractUpgrade> _currentUpgrade;
    bl::Handle<bl::ui::Button> _upgradeButton;
    bl::Handle<bl::ui::Text> _valueText;
    bl::Handle<bl::ui::Text> _costText;
    bool _useAd = false;
    bl::Handle<bl::ui::Image> _buttonImage;
    bl::Handle<bl::ui::Image> _currencyImage;
    std::shared_ptr<const bl::Sprite> _moneyIcon;
    std::shared_ptr<const bl::Sprite> _adsIcon;
    bl::Color _buyColor = bl::palette::c_buy;
    bl::Color _adsColor = bl::palette::c_orange;
    // Shows the video look unavailable ("No video right now") while no video is loaded, and
    // turns such a press into saying so.
    bl::Handle<VideoButtonState> _videoState;

    // The purchase (the button's click): coins, else a video when allowed, else nothing.
    void TryBuyUpgrade();
    // Refreshes the label, the price and the look.
    void UpdateInfo();
    // Whether the button shows its video look ("AD"): videos allowed, the balance short.
    bool ShowsVideoLook();
    // A video asked by this button has not closed yet.
    bool VideoPending() const { return _pending != nullptr; }

protected:
    void Start() override;

private:
    template <class Displayer>
    friend void BuyWithCoinsOrVideo(Displayer& displayer);
    void GrantPurchase();

    AdRequestPtr _pending;
};

// Builds the button for `upgrade` under `parent` (see economy/UpgradeButton.h) and wires its click.
UpgradeDisplayer& CreateUpgradeButton(bl::GameObject& parent, std::string name,
                                      AbstractUpgrade& upgrade, bool useAd);
