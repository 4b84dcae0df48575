#pragma once
// The skin shop: one page per kind of skin, a scrolling grid of a cell for every skin of that
// kind. A tap on a skin the player owns chooses it (through the menu chooser); a tap on any
// other buys it for 100 coins when the balance covers it. A bought skin is owned, not chosen:
// the next tap chooses it. The chosen skin's cell carries the in-use marker.
//
// Scene data of a page: _type, _cellTemplate (builds one cell: a SkinBuyElement on its root),
// _content (the grid's content area), _menuSkin, _fitContent (may be absent).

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
class GridLayoutGroup;
class Image;
class RectTransform;
class Text;
}  // namespace bl::ui
class MenuSkinChoose;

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

// Sizes the grid's content area to hold its cells: columns = ⌊width / cell width⌋ (at least
// one), rows = ⌈cells / columns⌉, height = (cell height + vertical spacing) × rows + top margin.
class FitContentObject : public bl::Component {
public:
    bl::Handle<bl::ui::RectTransform> _content;
    bl::Handle<bl::ui::GridLayoutGroup> _grid;

    void Fit();
};

// The shop's cell: a rounded card with the skin on a ball, a coin price, an owned tag and the
// in-use frame and tag, `size` pixels (the grid's cell size).
bl::Template SkinShopCellTemplate(bl::Vec2 size);

class SkinShop : public bl::Component {
public:
    SkinType _type = SkinType::hat;
    bl::Template _cellTemplate;
    bl::Handle<bl::GameObject> _content;
    bl::Handle<MenuSkinChoose> _menuSkin;
    bl::Handle<FitContentObject> _fitContent;

    // Whether the catalogue's unlocked list of the skin's kind holds this very skin. Throws
    // std::invalid_argument for an empty reference.
    static bool IsSkinUnlocked(const SkinElement* skin);

    // Marks the cell of the chosen skin as in use, and only it.
    void MarkChosen();

protected:
    // Builds the cells (the page's first showing).
    void Start() override;
    // A later showing marks the skins unlocked elsewhere meanwhile as owned.
    void OnEnable() override;

private:
    void Build();

    bool _built = false;
};
