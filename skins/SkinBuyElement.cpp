/*
 * Shows one skin for sale, owned or in use, and sells it for coins. SkinShopCellTemplate builds
 * the objects and hands their handles to the component; SetSkin then lets the skin fill the
 * pictures, and the status setters switch the markers. The setters store a flag and show it at
 * once, while ShowState derives the owned label and card colour from two of those flags together.
 * Init also redraws the cell when the balance changes, and TryBuyUpgrade takes the coins, marks
 * the cell, unlocks the skin and saves.
 */
#include "skins/SkinBuyElement.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "economy/EconomyUi.h"
#include "economy/Money.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "skins/PreviewBall.h"
#include "skins/SkinArray.h"
#include "skins/SkinSaver.h"
#include "skins/SkinShop.h"

namespace {

void ShowMarker(const bl::Handle<bl::GameObject>& marker, bool shown) {
    // A handle that yields no object is passed over, so a cell built without some marker still
    // keeps its flags correct.
    if (bl::GameObject* object = marker.Get()) {
        object->SetActive(shown);
    }
}

}  // namespace

void SkinBuyElement::SetSkin(std::shared_ptr<const SkinElement> skin) {
    // ID is not touched here. TryBuyUpgrade tests ownership by _skin but unlocks by ID, so both
    // have to describe the same skin. After a null skin the pictures stay as they were, since
    // UpdateInfo then has nothing to draw them from.
    _skin = std::move(skin);
    UpdateInfo();
}

void SkinBuyElement::SetADStatus(bool value) {
    _aDStatus = value;
    ShowMarker(_adObject, value);
}

void SkinBuyElement::SetCoinStatus(bool value) {
    _coinStatus = value;
    ShowMarker(_coinObject, value);
}

void SkinBuyElement::SetUseStatus(bool value) {
    _useStatus = value;
    ShowMarker(_useObject, value);
    if (OnUseShown) {
        OnUseShown(value);
    }
    // The owned label depends on _useStatus, so it is worked out again after the flag has changed.
    ShowState();
}

void SkinBuyElement::SetIsPurchased(bool value) {
    // Stored before ShowState reads it. _useStatus is left alone: buying a skin does not put it
    // on. After true the coin price is hidden and the card takes OwnedColor; "OWNED" appears
    // unless the cell is in use.
    _isPurchased = value;
    SetCoinStatus(!value);
    SetADStatus(false);
    ShowState();
}

void SkinBuyElement::ShowState() {
    // The owned and in-use tags occupy the same place on the card, so an owned cell in use hides
    // the first. The card colour follows ownership alone.
    ShowMarker(_ownedObject, _isPurchased && !_useStatus);
    if (bl::ui::Image* card = _card.Get()) {
        card->Color = _isPurchased ? OwnedColor : ForSaleColor;
    }
}

void SkinBuyElement::Init() {
    UpdateInfo();
    // The number passed by the event is ignored, because UpdateInfo draws from the cell's own skin
    // and Cost.
    Money::OnMoneyChange.AddListener(*this, [this](int) { UpdateInfo(); });
}

void SkinBuyElement::UpdateInfo() {
    if (_skin) {
        // The skin chooses which of the cell's images to fill, so the cell needs no switch over
        // the kinds.
        _skin->ProcessUI(*this);
    }
    if (bl::ui::Text* cost = _costText.Get()) {
        cost->String = std::to_string(Cost);
    }
}

void SkinBuyElement::TryBuyUpgrade() {
    bl::Engine& engine = GetEngine();
    // A second tap on a cell just bought (or a skin owned already) buys nothing.
    if (_isPurchased || !_skin) {
        return;
    }
    // A skin unlocked elsewhere since the page was built (a random unlock, a pack) is owned
    // already: it is not sold again.
    if (SkinShop::IsSkinUnlocked(_skin.get())) {
        SetIsPurchased(true);
        return;
    }
    // A balance equal to Cost is enough: 100 coins buy the skin and leave 0, while 99 change
    // nothing.
    if (Money::MoneyCount(engine) < Cost) {
        return;
    }
    // Every refusal has returned by now, so coins are taken only for a purchase that goes on. Save
    // comes last because AppendUnlocked adds the skin to the lists but leaves saving to its
    // caller.
    Money::Add(engine, -Cost);
    UpdateInfo();
    SetIsPurchased(true);
    SkinArray::AppendUnlocked(engine, _skin->Kind(), ID);
    SkinSaver::Save(engine);
}

bl::Template SkinShopCellTemplate(bl::Vec2 size) {
    // The size is captured by value, since the template is run after this function has returned.
    return [size](bl::GameObject& root) {
        namespace ui = bl::ui;
        using namespace bl::palette;
        root.Name = "SkinCell";
        ui::EnsureRect(root).Place({0.5f, 0.5f}, size);
        auto& hit = root.AddComponent<ui::Image>();
        // The clear image covers the whole cell as the tap area. The pictures and texts added
        // below turn RaycastTarget off, so that they do not take the tap from the root's button.
        hit.Color = bl::palette::c_clear;
        auto& button = root.AddComponent<ui::Button>();
        auto& cell = root.AddComponent<SkinBuyElement>();
        cell._button = bl::Handle<ui::Button>(&button);
        cell.OwnedColor = bl::palette::c_paper;
        cell.ForSaleColor = bl::palette::c_for_sale;

        // The in-use frame behind the card.
        auto& frame =
            ui::CreateImage(root, {.Name = "InUseFrame", .Color = c_green, .CornerRadius = 22});
        ui::EnsureRect(frame.GetGameObject()).Stretch(0);
        frame.RaycastTarget = false;
        cell._useObject = bl::Handle<bl::GameObject>(&frame.GetGameObject());

        auto& card =
            ui::CreateImage(root, {.Name = "Card", .Color = cell.OwnedColor, .CornerRadius = 18});
        // The inset of 5 leaves the frame visible as a border around the card.
        ui::EnsureRect(card.GetGameObject()).Stretch(5);
        card.RaycastTarget = false;
        cell._card = bl::Handle<ui::Image>(&card);
        bl::GameObject& c = card.GetGameObject();

        // The ball sits between the price line and the top, with room above it for a hat.
        float diameter = std::max(10.0f, std::min(size.x * 0.5f, (size.y - 60) * 0.68f));
        // For a cell of 160 by 200 the width allows 80 and the height 140 * 0.68 = 95.2, so the
        // ball is 80 across and its offset is 52 + 60 * 0.1 = 58. The lower limit of 10 keeps the
        // diameter positive in very small cells.
        auto& base = ui::CreateImage(
            c, {.Name = "Ball", .Color = bl::palette::c_shop_ball, .CornerRadius = diameter / 2});
        ui::EnsureRect(base.GetGameObject())
            .Place({0.5f, 0}, {diameter, diameter}, {0, 52 + (size.y - 60 - diameter) * 0.1f});
        base.RaycastTarget = false;
        // Skin pictures are drawn for a ball of radius 5, which is 10 units across; a diameter of
        // 80 gives 8 pixels per unit.
        cell.PixelsPerUnit = diameter / 10;
        // The template shows the plain ball: each part waits hidden until a skin of its kind
        // fills it, so a hat's cell shows the hat alone on the ball.
        auto part = [&base](const char* name) {
            auto& image = ui::CreateImage(base.GetGameObject(), {.Name = name});
            image.RaycastTarget = false;
            image.GetGameObject().SetActive(false);
            return bl::Handle<ui::Image>(&image);
        };
        // The order of creation is the order of layering: the flag lies lowest and the hat on top.
        cell.FlagImage = part("Flag");
        cell.MouthImage = part("Mouth");
        cell.EyeImage = part("Eye");
        cell.HatImage = part("Hat");

        // Bottom line: the coin price, the owned tag or the in-use tag.
        auto& price = ui::CreateImage(
            c, {.Name = "CoinPrice", .Color = bl::palette::c_coin, .CornerRadius = 16});
        ui::EnsureRect(price.GetGameObject()).Place({0.5f, 0}, {size.x - 36, 34}, {0, 10});
        price.RaycastTarget = false;
        auto& coin = ui::CreateImage(price.GetGameObject(), {.Name = "Coin"});
        coin.Sprite = CoinIcon();
        coin.PreserveAspect = true;
        coin.RaycastTarget = false;
        ui::EnsureRect(coin.GetGameObject()).Place({0, 0.5f}, {24, 24}, {10, 0});
        // The text is a starting value; UpdateInfo replaces it with Cost.
        auto& cost =
            ui::CreateText(price.GetGameObject(), {.Name = "Cost", .Text = "100", .Color = c_ink});
        cost.Bold = true;
        cost.RaycastTarget = false;
        ui::EnsureRect(cost.GetGameObject()).Place({1, 0.5f}, {size.x - 80, 30}, {-8, 0});
        cell._coinObject = bl::Handle<bl::GameObject>(&price.GetGameObject());
        cell._costText = bl::Handle<ui::Text>(&cost);

        auto& video = ui::CreateImage(
            c, {.Name = "VideoPrice", .Color = bl::palette::c_orange, .CornerRadius = 16});
        ui::EnsureRect(video.GetGameObject()).Place({0.5f, 0}, {size.x - 36, 34}, {0, 10});
        video.RaycastTarget = false;
        video.GetGameObject().SetActive(false);
        cell._adObject = bl::Handle<bl::GameObject>(&video.GetGameObject());

        // This label and the coin price share one spot and both start active. A call to
        // SetIsPurchased settles which of them is seen, so it belongs before the cell is shown.
        auto& owned = ui::CreateText(
            c,
            {.Name = "Owned", .Text = "OWNED", .FontSize = 20, .Color = bl::palette::c_owned_text});
        owned.Bold = true;
        owned.RaycastTarget = false;
        ui::EnsureRect(owned.GetGameObject()).Place({0.5f, 0}, {size.x - 36, 34}, {0, 10});
        cell._ownedObject = bl::Handle<bl::GameObject>(&owned.GetGameObject());

        auto& inUse = ui::CreateImage(c, {.Name = "InUse", .Color = c_green, .CornerRadius = 16});
        ui::EnsureRect(inUse.GetGameObject()).Place({0.5f, 0}, {size.x - 36, 34}, {0, 10});
        inUse.RaycastTarget = false;
        auto& inUseText = ui::CreateText(
            inUse.GetGameObject(),
            {.Name = "Label", .Text = "IN USE", .FontSize = 20, .Color = bl::palette::c_white});
        inUseText.Bold = true;
        inUseText.RaycastTarget = false;
        ui::EnsureRect(inUseText.GetGameObject()).Stretch();
        // The frame and the tag come and go together.
        bl::Handle<bl::GameObject> tag(&inUse.GetGameObject());
        inUse.GetGameObject().SetActive(false);
        frame.GetGameObject().SetActive(false);
        // The component has one handle for its in-use marker, which holds the frame, so the tag is
        // switched through this callback. It captures a handle by value because the local
        // reference ends with the template run.
        cell.OnUseShown = [tag](bool shown) {
            if (bl::GameObject* t = tag.Get()) {
                t->SetActive(shown);
            }
        };
    };
}
