#pragma once
// A cell of the skin shop: one skin with its price, owned and in-use markers; a tap buys or
// chooses it (see skins/SkinShop.h).

#include <functional>
#include <memory>

#include "platform/render/Color.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Vector.h"
#include "platform/ui/Palette.h"
#include "skins/SkinElement.h"

namespace bl::ui {
class Button;
class Image;
class Text;
}  // namespace bl::ui

class SkinBuyElement : public bl::Component {
public:
    static constexpr int Cost = 100;

    // The cell's pictures; a skin fills those of its kind.
    bl::Handle<bl::ui::Image> FlagImage, MouthImage, HatImage, EyeImage;
    // Layout pixels per skin unit of the pictures.
    float PixelsPerUnit = 10;
    bl::Handle<bl::ui::Button> _upgradeButton;
    bl::Handle<bl::ui::Text> _costText;
    bl::Handle<bl::GameObject> _adObject;
    bl::Handle<bl::GameObject> _coinObject;
    bl::Handle<bl::GameObject> _useObject;
    // Look only: shown on an owned cell that is not in use, and the card that takes the
    // owned or for-sale colour. Both may be absent.
    bl::Handle<bl::GameObject> _ownedObject;
    bl::Handle<bl::ui::Image> _card;
    bl::Color OwnedColor = bl::palette::c_white;
    bl::Color ForSaleColor = bl::palette::c_white;
    // Look only: called with the in-use state whenever it is written.
    std::function<void(bool)> OnUseShown;
    // The cell's tap target.
    bl::Handle<bl::ui::Button> _button;
    // The skin id of the shown skin (its position in the catalogue list).
    int ID = 0;

    const std::shared_ptr<const SkinElement>& Skin() const { return _skin; }
    // Stores the skin and shows it.
    void SetSkin(std::shared_ptr<const SkinElement> skin);
    bool ADStatus() const { return _aDStatus; }
    bool CoinStatus() const { return _coinStatus; }
    bool UseStatus() const { return _useStatus; }
    bool IsPurchased() const { return _isPurchased; }
    // Each stores the value and shows or hides its marker to match.
    void SetADStatus(bool value);
    void SetCoinStatus(bool value);
    void SetUseStatus(bool value);
    // Owned: no price marker; for sale: the coin marker. The video marker never shows.
    void SetIsPurchased(bool value);

    // Shows the skin and starts following the balance.
    void Init();
    // Shows the skin's pictures and the price.
    void UpdateInfo();
    // Buys the skin for Cost coins: nothing when the balance is short or it is already owned
    // (a skin unlocked elsewhere meanwhile only turns the cell to owned). Unlocks and saves it
    // without choosing it.
    void TryBuyUpgrade();

private:
    void ShowState();

    std::shared_ptr<const SkinElement> _skin;
    bool _aDStatus = false;
    bool _coinStatus = false;
    bool _useStatus = false;
    bool _isPurchased = false;
};

// The shop's cell: a rounded card with the skin on a ball, a coin price, an owned tag and the
// in-use frame and tag, `size` pixels (the grid's cell size).
bl::Template SkinShopCellTemplate(bl::Vec2 size);
