/*
 * Builds the random-skin button and keeps its look and click target in step with the balance.
 * UpdateInfo routes the click to one of two events; CreateSkinBuyButton points both at
 * TryBuyUpgrade, which checks the balance again before it takes coins or asks for a video. Either
 * payment ends in GrantPurchase.
 */
#include "economy/SkinBuyDisplayer.h"

#include "economy/FormatNumber.h"
#include "economy/Money.h"
#include "economy/UpgradeButton.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

SkinBuyDisplayer& CreateSkinBuyButton(bl::GameObject& parent, std::string name,
                                      AbstractUpgrade& upgrade, bool useAd) {
    UpgradeButtonParts parts = BuildUpgradeButton(parent, name);
    // UpdateInfo does not touch this label, so the text set here stays.
    parts.value->String = ShortNumbersIn(upgrade.UpgradeText());
    auto& displayer = AddUpgradeDisplayer<SkinBuyDisplayer>(parts, upgrade, useAd);
    // The short look keeps the price and icon it had: from the start they show the coin price,
    // never a blank tag.
    parts.icon->Sprite = displayer._moneyIcon;
    parts.price->String = ShortNumber(upgrade.Cost());
    displayer.OnBuyEvent.AddListener(displayer, [&displayer] { displayer.TryBuyUpgrade(); });
    displayer.OnNoMoneyEvent.AddListener(displayer, [&displayer] { displayer.TryBuyUpgrade(); });
    return displayer;
}

void SkinBuyDisplayer::Start() {
    UpdateInfo();
    Money::OnMoneyChange.AddListener(*this, [this](int) { UpdateInfo(); });
    StartCoroutine(RefreshAgain());
}

bl::Routine SkinBuyDisplayer::RefreshAgain() {
    co_await bl::WaitForSeconds{c_second_refresh_seconds};
    UpdateInfo();
}

void SkinBuyDisplayer::UpdateInfo() {
    AbstractUpgrade* upgrade = _currentUpgrade.Get();
    if (!upgrade) {
        return;
    }
    int cost = upgrade->Cost();
    bool condition = upgrade->Condition();
    bool affordable = cost > 0 && Money::MoneyCount(GetEngine()) >= cost;
    bl::ui::Button* button = _upgradeButton.Get();
    // With a price of 190, a balance of 190 enters this branch; 189, or a failed Condition, only
    // recolours the button.
    if (condition && affordable) {
        if (_costText) {
            _costText->String = ShortNumber(cost);
        }
        if (_buttonImage) {
            _buttonImage->Color = _buyColor;
        }
        if (_currencyImage) {
            _currencyImage->Sprite = _moneyIcon;
        }
    } else if (_buttonImage) {
        _buttonImage->Color = _noColor;
    }
    if (!button) {
        return;
    }
    // Only the handler added here is swapped; the scene's own (PersistentOnClick) stay.
    button->OnClick.RemoveAllListeners();
    // The old handler is already removed here, so a failed Condition also leaves no run-time click
    // behind.
    if (!condition) {
        button->Interactable = false;
        return;
    }
    // The reference names a member event, not a local, so the lambda may keep it after this call
    // returns.
    bl::Event<>& fire = affordable ? OnBuyEvent : OnNoMoneyEvent;
    button->OnClick.AddListener(*this, [&fire] { fire.Invoke(); });
}

void SkinBuyDisplayer::TryBuyUpgrade() {
    BuyWithCoinsOrVideo(*this);
}

void SkinBuyDisplayer::GrantPurchase() {
    GrantNextLevel(*this);
}
