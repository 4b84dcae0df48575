#pragma once
// The menu's upgrade button: buys its upgrade with coins when the balance covers the price, or,
// when it does not and videos are allowed, for a rewarded video ("ad_reward_{code}" in lower
// case). Refreshes itself on every balance change.
//
// Looks: coin look (price and coin, usable while the upgrade's Condition holds), video look
// ("AD" and a play icon, usable with a network connection and no video already asked), or the
// coin look made unusable. A price of 0 or below (a corrupt count) is never bought, so no
// purchase can add coins; a video reward that arrives after the button is gone pays nothing.
//
// Builder, one call per button, under the menu's canvas (or any UI object):
//
//   auto& income = upgrades.AddComponent<IncomeUpgrade>();
//   CreateUpgradeButton(slot, "IncomeButton", income, /*useAd=*/true);
//
// It makes the object `name` (Image + Button + UpgradeDisplayer) filling `slot` (about
// 116 × 140 suits it), with children "{name}Value" (the label), "{name}PriceTag" holding
// "{name}PriceIcon" (coin or video icon) and "{name}Price".

#include <memory>
#include <string>

#include "ads/AdRequest.h"
#include "economy/Upgrades.h"
#include "platform/render/Color.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl::ui {
class Button;
class Image;
class Text;
}  // namespace bl::ui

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
    bl::Color _buyColor{0.30f, 0.75f, 0.35f, 1};
    bl::Color _adsColor{0.95f, 0.60f, 0.15f, 1};

    // The purchase (the button's click): coins, else a video when allowed, else nothing.
    void TryBuyUpgrade();
    // Refreshes the label, the price and the look.
    void UpdateInfo();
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
    bl::Color _buyColor{0.30f, 0.75f, 0.35f, 1};
    bl::Color _adsColor{0.95f, 0.60f, 0.15f, 1};
    bl::Color _noColor{0.55f, 0.58f, 0.66f, 1};
    bl::Event<> OnBuyEvent;
    bl::Event<> OnNoMoneyEvent;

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

// The placement name of an upgrade's video: "ad_reward_" and its code in lower case.
std::string UpgradeAdPlacement(const AbstractUpgrade& upgrade);

// Lays `object` out in the part of its parent between the fractions `min` and `max`.
void FitBox(bl::GameObject& object, bl::Vec2 min, bl::Vec2 max);

// A shared coin icon and a shared video (play) icon for price tags.
std::shared_ptr<const bl::Sprite> CoinIcon();
std::shared_ptr<const bl::Sprite> VideoIcon();

// Builds the button for `upgrade` under `parent` (see the header comment) and wires its click.
UpgradeDisplayer& CreateUpgradeButton(bl::GameObject& parent, std::string name,
                                      AbstractUpgrade& upgrade, bool useAd);
// The same button for the random-skin upgrade, with a SkinBuyDisplayer: its label shows the
// upgrade's text; OnBuyEvent buys with coins and OnNoMoneyEvent asks for the video (when
// `useAd`), both through TryBuyUpgrade.
SkinBuyDisplayer& CreateSkinBuyButton(bl::GameObject& parent, std::string name,
                                      AbstractUpgrade& upgrade, bool useAd);
