#include "economy/UpgradeButton.h"

#include "economy/FormatNumber.h"

#include <array>
#include <cctype>
#include <limits>

#include "ads/AdsWork.h"
#include "economy/Money.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {

const bl::Color c_label_color{1, 1, 1, 1};
const bl::Color c_outline{0, 0, 0, 0.35f};

bool Reachable(bl::Engine& engine) {
    return engine.Services().Device().Reachable();
}

// Count + 1 without overflowing a corrupt, huge stored count.
int NextCount(int count) {
    return count == std::numeric_limits<int>::max() ? count : count + 1;
}

}  // namespace

void FitBox(bl::GameObject& object, bl::Vec2 min, bl::Vec2 max) {
    auto& rect = bl::ui::EnsureRect(object);
    rect.AnchorMin = min;
    rect.AnchorMax = max;
    rect.AnchoredPosition = {};
    rect.SizeDelta = {};
}

std::string UpgradeAdPlacement(const AbstractUpgrade& upgrade) {
    std::string code = upgrade.UpgradeCode();
    for (char& c : code) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return "ad_reward_" + code;
}

std::shared_ptr<const bl::Sprite> CoinIcon() {
    static const auto icon =
        std::make_shared<const bl::Sprite>(bl::Sprite::Circle(20, {1.0f, 0.80f, 0.15f, 1}));
    return icon;
}

std::shared_ptr<const bl::Sprite> VideoIcon() {
    static const auto icon = [] {
        const std::array<bl::Vec2, 3> play{bl::Vec2{-12, -14}, bl::Vec2{16, 0}, bl::Vec2{-12, 14}};
        return std::make_shared<const bl::Sprite>(bl::Sprite::Polygon(play, bl::Color{1, 1, 1, 1}));
    }();
    return icon;
}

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
    bool video = !affordable && _useAd;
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
        _upgradeButton->Interactable =
            affordable ? condition : video && condition && Reachable(engine) && !VideoPending();
    }
}

// The purchase of both upgrade buttons: coins, else a video when allowed, else nothing. The
// video's request ends with its close, or without one when the player gave up waiting; either way
// the button is usable again.
// What a paid purchase gives on both upgrade buttons: the upgrade's next level.
template <class Displayer>
void GrantNextLevel(Displayer& displayer) {
    AbstractUpgrade* upgrade = displayer._currentUpgrade.Get();
    if (!upgrade) {
        return;
    }
    upgrade->SetCount(NextCount(upgrade->Count()));
    displayer.UpdateInfo();
    upgrade->OnUpgrade();
}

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
        !Reachable(engine)) {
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

void UpgradeDisplayer::TryBuyUpgrade() {
    BuyWithCoinsOrVideo(*this);
}

void UpgradeDisplayer::GrantPurchase() {
    GrantNextLevel(*this);
}

namespace {

// The parts of an upgrade button, shared by both kinds.
struct UpgradeButtonParts {
    bl::ui::Button* button;
    bl::ui::Text* value;
    bl::ui::Text* price;
    bl::ui::Image* background;
    bl::ui::Image* icon;
};

UpgradeButtonParts BuildUpgradeButton(bl::GameObject& parent, const std::string& name) {
    using namespace bl::ui;
    Button& button = CreateButton(parent, {.Name = name,
                                           .Label = "",
                                           .Color = bl::Color::White(),
                                           .LabelSize = 20,
                                           .LabelColor = c_label_color,
                                           .CornerRadius = 22});
    bl::GameObject& root = button.GetGameObject();
    EnsureRect(root).Stretch();
    if (bl::GameObject* label = root.FindChild("Label")) {
        label->SetActive(false);
    }

    // The label on the upper part (under the corner badge), the price tag on the lower part.
    // Labels and prices grow with the upgrade: both shrink to fit their boxes.
    Text& value =
        CreateText(root, {.Name = name + "Value", .FontSize = 17, .Color = c_label_color});
    value.Bold = true;
    value.Outline = c_outline;
    value.BestFit = true;
    FitBox(value.GetGameObject(), {0.04f, 0.47f}, {0.96f, 0.76f});
    Image& tag = CreateImage(
        root, {.Name = name + "PriceTag", .Color = {0, 0, 0, 0.22f}, .CornerRadius = 14});
    FitBox(tag.GetGameObject(), {0.08f, 0.08f}, {0.92f, 0.42f});
    Image& icon = CreateImage(tag.GetGameObject(), {.Name = name + "PriceIcon"});
    icon.PreserveAspect = true;
    FitBox(icon.GetGameObject(), {0.04f, 0.15f}, {0.34f, 0.85f});
    Text& price = CreateText(tag.GetGameObject(), {.Name = name + "Price", .Color = c_label_color});
    price.Bold = true;
    price.BestFit = true;
    FitBox(price.GetGameObject(), {0.34f, 0}, {1, 1});
    return {&button, &value, &price, root.GetComponent<Image>(), &icon};
}

}  // namespace

UpgradeDisplayer& CreateUpgradeButton(bl::GameObject& parent, std::string name,
                                      AbstractUpgrade& upgrade, bool useAd) {
    UpgradeButtonParts parts = BuildUpgradeButton(parent, name);
    auto& displayer = parts.button->GetGameObject().AddComponent<UpgradeDisplayer>();
    displayer._currentUpgrade = &upgrade;
    displayer._upgradeButton = parts.button;
    displayer._valueText = parts.value;
    displayer._costText = parts.price;
    displayer._useAd = useAd;
    displayer._buttonImage = parts.background;
    displayer._currencyImage = parts.icon;
    displayer._moneyIcon = CoinIcon();
    displayer._adsIcon = VideoIcon();
    bl::Handle<UpgradeDisplayer> self(displayer);
    parts.button->PersistentOnClick.AddListener(displayer, [self] {
        if (UpgradeDisplayer* d = self.Get()) {
            d->TryBuyUpgrade();
        }
    });
    return displayer;
}

SkinBuyDisplayer& CreateSkinBuyButton(bl::GameObject& parent, std::string name,
                                      AbstractUpgrade& upgrade, bool useAd) {
    UpgradeButtonParts parts = BuildUpgradeButton(parent, name);
    parts.value->String = ShortNumbersIn(upgrade.UpgradeText());
    auto& displayer = parts.button->GetGameObject().AddComponent<SkinBuyDisplayer>();
    displayer._currentUpgrade = &upgrade;
    displayer._upgradeButton = parts.button;
    displayer._costText = parts.price;
    displayer._useAd = useAd;
    displayer._buttonImage = parts.background;
    displayer._currencyImage = parts.icon;
    displayer._moneyIcon = CoinIcon();
    displayer._adsIcon = VideoIcon();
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
    if (!condition) {
        button->Interactable = false;
        return;
    }
    bl::Event<>& fire = affordable ? OnBuyEvent : OnNoMoneyEvent;
    button->OnClick.AddListener(*this, [&fire] { fire.Invoke(); });
}

void SkinBuyDisplayer::TryBuyUpgrade() {
    BuyWithCoinsOrVideo(*this);
}

void SkinBuyDisplayer::GrantPurchase() {
    GrantNextLevel(*this);
}
