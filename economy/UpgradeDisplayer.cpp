/*
 * Keeps an upgrade button's look in step with the balance and passes its click to the shared
 * purchase code. CreateUpgradeButton builds and links the parts, and Start draws the first look
 * and subscribes to balance changes. A press goes through TryBuyUpgrade to BuyWithCoinsOrVideo,
 * which calls GrantPurchase when coins are spent or a video is rewarded.
 */
#include "economy/UpgradeDisplayer.h"

#include <string>

#include "economy/FormatNumber.h"
#include "economy/Money.h"
#include "economy/UpgradeButton.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/Device.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void UpgradeDisplayer::Start() {
    UpdateInfo();
    Money::OnMoneyChange.AddListener(*this, [this](int) { UpdateInfo(); });
}

void UpgradeDisplayer::UpdateInfo() {
    AbstractUpgrade* upgrade = _currentUpgrade.Get();
    if (!upgrade) {
        return;
    }
    bl::Engine& engine = GetEngine();
    int cost = upgrade->Cost();
    bool affordable = cost > 0 && Money::MoneyCount(engine) >= cost;
    bool video = ShowsVideoLook();
    if (_valueText) {
        _valueText->String = ShortNumbersIn(upgrade->UpgradeText());
    }
    if (_costText) {
        _costText->String = video ? "AD" : ShortNumber(cost);
    }
    if (_buttonImage) {
        _buttonImage->Color = video ? _adsColor : _buyColor;
    }
    if (_currencyImage) {
        _currencyImage->Sprite = video ? _adsIcon : _moneyIcon;
    }
    if (_upgradeButton) {
        bool condition = upgrade->Condition();
        // With enough coins a pending video does not block the button. Otherwise the video look
        // must be showing, so a price of 190 against 150 coins without _useAd leaves the coin look
        // unusable. The connection is read only at a refresh, which is why the purchase checks it
        // again.
        _upgradeButton->Interactable =
            affordable
                ? condition
                : video && condition && engine.Services().Device().Reachable() && !VideoPending();
    }
}

bool UpgradeDisplayer::ShowsVideoLook() {
    AbstractUpgrade* upgrade = _currentUpgrade.Get();
    if (!upgrade || !_useAd) {
        return false;
    }
    int cost = upgrade->Cost();
    // A balance equal to the price counts as enough. A price of 0 or below counts as short,
    // matching the test in the purchase.
    return !(cost > 0 && Money::MoneyCount(GetEngine()) >= cost);
}

void UpgradeDisplayer::TryBuyUpgrade() {
    BuyWithCoinsOrVideo(*this);
}

void UpgradeDisplayer::GrantPurchase() {
    // Refreshes the button again after raising the count, since the refresh caused by the payment
    // still showed the old price.
    GrantNextLevel(*this);
}

UpgradeDisplayer& CreateUpgradeButton(bl::GameObject& parent, std::string name,
                                      AbstractUpgrade& upgrade, bool useAd) {
    UpgradeButtonParts parts = BuildUpgradeButton(parent, name);
    auto& displayer = AddUpgradeDisplayer<UpgradeDisplayer>(parts, upgrade, useAd);
    displayer._valueText = parts.value;
    auto& state = parts.button->GetGameObject().AddComponent<VideoButtonState>();
    state.Button = parts.button;
    state.Note = parts.noVideo;
    state.ShownWithVideo = {&parts.icon->GetGameObject(), &parts.price->GetGameObject()};
    // Both callbacks hold a handle and test it, so a call after the displayer is gone does
    // nothing.
    bl::Handle<UpgradeDisplayer> self(displayer);
    state.AsksForVideo = [self] {
        UpgradeDisplayer* d = self.Get();
        return d && d->ShowsVideoLook();
    };
    displayer._videoState = &state;
    parts.button->PersistentOnClick.AddListener(displayer, [self] {
        if (UpgradeDisplayer* d = self.Get()) {
            d->TryBuyUpgrade();
        }
    });
    return displayer;
}
