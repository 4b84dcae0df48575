/*
 * Builds the menu's coin pills and keeps their numbers current, and tells listeners whether an
 * upgrade is affordable. The builders create a pill, attach a component to it and link the text;
 * the component's Start then does the first display. Balance changes arrive through
 * Money::OnMoneyChange, while the income text is written just once. Listeners are registered with
 * the component as owner, which ends them with its scene.
 */
#include "economy/MoneyDisplay.h"

#include <cmath>
#include <limits>

#include "economy/FormatNumber.h"
#include "economy/Money.h"
#include "economy/UpgradeButton.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {

// A dark pill with a coin on its left and a number; returns the number's text.
bl::ui::Text& CreateCoinPill(bl::GameObject& parent, const std::string& name) {
    using namespace bl::ui;
    Image& pill = CreateImage(
        parent, {.Name = name, .Color = {0.10f, 0.12f, 0.20f, 0.75f}, .CornerRadius = 32});
    bl::GameObject& root = pill.GetGameObject();
    EnsureRect(root).Stretch();
    Image& icon = CreateImage(root, {.Name = name + "Icon"});
    icon.Sprite = CoinIcon();
    icon.PreserveAspect = true;
    FitBox(icon.GetGameObject(), {0.04f, 0.12f}, {0.28f, 0.88f});
    Text& text = CreateText(root, {.Name = name + "Text", .FontSize = 30, .Color = {1, 1, 1, 1}});
    text.Bold = true;
    text.BestFit = true;
    // The text's box starts at 0.28, where the icon's box ends, so a long number shrinks by best
    // fit instead of running over the coin.
    FitBox(text.GetGameObject(), {0.28f, 0}, {0.96f, 1});
    // The builders reach the pill through this text's parent, so the text must stay a direct child
    // of it.
    return text;
}

}  // namespace

std::string FormatReward(double value) {
    constexpr double c_limit = 9.2e18;  // inside the 64-bit range
    double rounded = std::isfinite(value) ? std::round(value) : 0;
    // Converting a double outside the 64-bit range to an integer is undefined, so the value is
    // limited first: 1e19 becomes 9.2e18.
    rounded = std::fmin(std::fmax(rounded, -c_limit), c_limit);
    return "+" + std::to_string(static_cast<long long>(rounded));
}

std::string ShortReward(double value) {
    double rounded = std::isfinite(value) ? std::round(value) : 0;
    // Negative values show as zero here, as do NaN and the infinities through the line above.
    return "+" + ShortNumber(std::fmax(rounded, 0));
}

void MoneyShower::Start() {
    Money::OnMoneyChange.AddListener(*this, [this](int balance) { Show(balance); });
    Show(Money::MoneyCount(GetEngine()));
}

void MoneyShower::Show(int balance) {
    if (_moneyText) {
        _moneyText->String = ShortNumber(balance);
    }
}

void IncomeMoneyShower::Start() {
    if (_incomeUpgrade && _incomeMoneyText) {
        _incomeMoneyText->String = ShortReward(_incomeUpgrade->Value());
    }
}

void MoneyCountCheck::Start() {
    Check(Money::MoneyCount(GetEngine()));
    Money::OnMoneyChange.AddListener(*this, [this](int balance) { Check(balance); });
}

void MoneyCountCheck::Check(int balance) {
    // The price is asked anew at each check. A balance equal to it counts as enough, and so does a
    // missing upgrade.
    if (_linkedUpgrade && balance < _linkedUpgrade->Cost()) {
        _onNotFullMoney.Invoke();
    } else {
        _onFullMoney.Invoke();
    }
}

MoneyShower& CreateMoneyDisplay(bl::GameObject& parent, std::string name) {
    bl::ui::Text& text = CreateCoinPill(parent, name);
    auto& shower = text.GetGameObject().Parent()->AddComponent<MoneyShower>();
    shower._moneyText = &text;
    return shower;
}

IncomeMoneyShower& CreateIncomeDisplay(bl::GameObject& parent, std::string name,
                                       IncomeUpgrade& income) {
    bl::ui::Text& text = CreateCoinPill(parent, name);
    auto& shower = text.GetGameObject().Parent()->AddComponent<IncomeMoneyShower>();
    shower._incomeUpgrade = &income;
    shower._incomeMoneyText = &text;
    return shower;
}
