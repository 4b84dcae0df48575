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
// A button is the object `name` (Image + Button + its displayer) filling its slot (about
// 116 × 140 suits it), with children "{name}Value" (the label), "{name}PriceTag" holding
// "{name}PriceIcon" (coin or video icon), "{name}Price" and "{name}NoVideo" (two lines, "No
// video" / "right now", shown instead of the icon and price while the video look finds no video
// loaded).
//
// This file holds what both kinds share: their parts, the video's placement name and the
// purchase. The kinds: UpgradeDisplayer (economy/UpgradeDisplayer.h, CreateUpgradeButton) and
// SkinBuyDisplayer (economy/SkinBuyDisplayer.h, CreateSkinBuyButton).

#include <cstdint>
#include <limits>
#include <string>

#include "ads/AdRequest.h"
#include "ads/AdsWork.h"
#include "ads/VideoButtonState.h"
#include "economy/AbstractUpgrade.h"
#include "economy/EconomyUi.h"
#include "economy/Money.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"
#include "platform/services/Device.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"

namespace bl::ui {
class Image;
class Text;
}  // namespace bl::ui

// The placement name of an upgrade's video: "ad_reward_" and its code in lower case.
std::string UpgradeAdPlacement(const AbstractUpgrade& upgrade);

// The parts of an upgrade button, shared by both kinds.
struct UpgradeButtonParts {
    bl::ui::Button* button;
    bl::ui::Text* value;
    bl::ui::Text* price;
    bl::ui::Image* background;
    bl::ui::Image* icon;
    bl::GameObject* noVideo;
};

// Builds the button object `name` filling `parent`, with its label, price tag, icon and price.
UpgradeButtonParts BuildUpgradeButton(bl::GameObject& parent, const std::string& name);

// Adds a displayer of kind `Displayer` to the button's object, linked to the parts (but the
// label, which only UpgradeDisplayer refreshes), to `upgrade` and to the coin and video icons.
template <class Displayer>
Displayer& AddUpgradeDisplayer(const UpgradeButtonParts& parts, AbstractUpgrade& upgrade,
                               bool useAd) {
    auto& displayer = parts.button->GetGameObject().AddComponent<Displayer>();
    displayer._currentUpgrade = &upgrade;
    displayer._upgradeButton = parts.button;
    displayer._costText = parts.price;
    displayer._useAd = useAd;
    displayer._buttonImage = parts.background;
    displayer._currencyImage = parts.icon;
    displayer._moneyIcon = CoinIcon();
    displayer._adsIcon = VideoIcon();
    return displayer;
}

// Count + 1 without overflowing a corrupt, huge stored count.
inline int NextUpgradeCount(int count) {
    return count == std::numeric_limits<int>::max() ? count : count + 1;
}

// What a paid purchase gives on both upgrade buttons: the upgrade's next level.
template <class Displayer>
void GrantNextLevel(Displayer& displayer) {
    AbstractUpgrade* upgrade = displayer._currentUpgrade.Get();
    if (!upgrade) {
        return;
    }
    upgrade->SetCount(NextUpgradeCount(upgrade->Count()));
    displayer.UpdateInfo();
    upgrade->OnUpgrade();
}

// The purchase of both upgrade buttons: coins, else a video when allowed, else nothing. The
// video's request ends with its close, or without one when the player gave up waiting; either way
// the button is usable again.
template <class Displayer>
void BuyWithCoinsOrVideo(Displayer& displayer) {
    AbstractUpgrade* upgrade = displayer._currentUpgrade.Get();
    if (!upgrade) {
        return;
    }
    bl::Engine& engine = displayer.GetEngine();
    int cost = upgrade->Cost();
    if (cost > 0 && Money::MoneyCount(engine) >= cost) {
        // The balance changes first, so every listener refreshes against the old price.
        Money::Add(engine, -static_cast<std::int64_t>(cost));
        displayer.GrantPurchase();
        return;
    }
    AdsWork* ads = AdsWork::Manager();
    if (!displayer._useAd || !ads || displayer.VideoPending() || !upgrade->Condition() ||
        !engine.Services().Device().Reachable()) {
        return;
    }
    if (VideoButtonState* state = displayer._videoState.Get(); state && !state->TryPress()) {
        return;
    }
    displayer._pending = MakeAdRequest(UpgradeAdPlacement(*upgrade));
    bl::Handle<Displayer> self(&displayer);
    displayer._pending->OnReward += [self] {
        if (Displayer* d = self.Get()) {
            d->GrantPurchase();
        }
    };
    auto ended = [self] {
        if (Displayer* d = self.Get()) {
            d->_pending.reset();
            d->UpdateInfo();
        }
    };
    displayer._pending->OnClose += ended;
    displayer._pending->OnNotWaited += ended;
    AdRequestPtr request = displayer._pending;
    displayer.UpdateInfo();
    ads->CallReward(request);
}
