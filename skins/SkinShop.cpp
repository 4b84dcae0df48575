/*
 * Builds a page with one cell per skin of a single kind and sells or selects skins through it.
 * Start instantiates the cells, and a click on a cell either buys its skin or, when owned, passes
 * it to the menu. The menu's change event then leads back to MarkChosen, which moves the in-use
 * mark. A cell's ID is its skin's place in the catalogue, and both unlocking and marking rely on
 * that. Ownership is copied into each cell, so OnEnable refreshes it after unlocks made elsewhere.
 */
#include "skins/SkinShop.h"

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
#include "skins/MenuSkinChoose.h"
#include "skins/PreviewBall.h"
#include "skins/SkinArray.h"
#include "skins/SkinSaver.h"

namespace {

void ShowMarker(const bl::Handle<bl::GameObject>& marker, bool shown) {
    if (bl::GameObject* object = marker.Get()) {
        object->SetActive(shown);
    }
}

// Compares addresses, so the skin must be the catalogue's own object; an equal copy would count as
// locked.
template <class Ref>
bool Holds(const std::vector<Ref>& list, const SkinElement* skin) {
    return std::ranges::any_of(list, [skin](const Ref& s) { return s.get() == skin; });
}

}  // namespace

void SkinBuyElement::SetSkin(std::shared_ptr<const SkinElement> skin) {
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

// _useStatus is stored first because ShowState, called last, reads it to decide on the owned tag.
void SkinBuyElement::SetUseStatus(bool value) {
    _useStatus = value;
    ShowMarker(_useObject, value);
    if (OnUseShown) {
        OnUseShown(value);
    }
    ShowState();
}

// A skin is either owned or priced in coins, so the coin marker is the inverse of ownership and
// the video marker goes off in both cases. The in-use status is left alone; MarkChosen sets it.
void SkinBuyElement::SetIsPurchased(bool value) {
    _isPurchased = value;
    SetCoinStatus(!value);
    SetADStatus(false);
    ShowState();
}

void SkinBuyElement::ShowState() {
    // The owned and in-use tags share the card's bottom line, so a skin in use shows only the
    // latter.
    ShowMarker(_ownedObject, _isPurchased && !_useStatus);
    if (bl::ui::Image* card = _card.Get()) {
        card->Color = _isPurchased ? OwnedColor : ForSaleColor;
    }
}

// Call once per cell: each call adds another money listener.
void SkinBuyElement::Init() {
    UpdateInfo();
    Money::OnMoneyChange.AddListener(*this, [this](int) { UpdateInfo(); });
}

void SkinBuyElement::UpdateInfo() {
    const SkinElement* skin = _skin.get();
    SpriteRef flag, hat, eye, mouth;
    // A cell holds images for every kind, and only those of its own skin get a picture. The casts
    // of a null skin yield null, so a cell without a skin passes four empty pictures.
    if (const auto* body = dynamic_cast<const BodySkin*>(skin)) {
        flag = body->Flag;
    } else if (const auto* h = dynamic_cast<const HatSkin*>(skin)) {
        hat = h->Hat;
    } else if (const auto* face = dynamic_cast<const FaceSkin*>(skin)) {
        eye = face->Eye;
        mouth = face->Mouth;
    }
    ShowSkinPart(FlagImage, flag, PixelsPerUnit);
    ShowSkinPart(MouthImage, mouth, PixelsPerUnit);
    ShowSkinPart(EyeImage, eye, PixelsPerUnit);
    ShowSkinPart(HatImage, hat, PixelsPerUnit);
    if (bl::ui::Text* cost = _costText.Get()) {
        cost->String = std::to_string(Cost);
    }
}

// Buys the cell's skin with coins. The guards run from cheapest to last: owned in this cell,
// unlocked in the catalogue, then affordable. Past them the coins are taken, the cell is marked
// and the unlock is saved, with nothing in between that can turn the purchase back.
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
    // A balance equal to the price is enough: 100 coins buy a skin that costs 100 and leave 0.
    if (Money::MoneyCount(engine) < Cost) {
        return;
    }
    Money::Add(engine, -Cost);
    UpdateInfo();
    SetIsPurchased(true);
    // The append reaches only the list in memory; the Save after it writes the unlock to disk.
    SkinArray::AppendUnlocked(engine, _skin->Kind(), ID);
    SkinSaver::Save(engine);
}

// Sets the content's height to hold all its rows. It counts the children present now, so it must
// run after the cells are created, as Build does.
void FitContentObject::Fit() {
    bl::ui::RectTransform* content = _content.Get();
    bl::ui::GridLayoutGroup* grid = _grid.Get();
    if (content == nullptr || grid == nullptr) {
        return;
    }
    float width = content->GetRect().Size().x;
    float cellWidth = grid->CellSize.x;
    // A content area narrower than one cell (or a cell of no width) still holds one column.
    int columns = 1;
    // Part columns are dropped: a width of 500 with cells of 120 gives 4. The upper limit keeps
    // the ratio within what an int can hold before the cast.
    if (cellWidth > 0 && width / cellWidth >= 2) {
        columns = static_cast<int>(std::min(width / cellWidth, 100000.0f));
    }
    int cells = static_cast<int>(content->GetGameObject().Children().size());
    // Rounds up, so a part-filled row still counts: 10 cells in 4 columns give (10 + 3) / 4 = 3
    // rows.
    int rows = (cells + columns - 1) / columns;
    // With cells 150 high, spacing 10 and top padding 20, those 3 rows need 160 * 3 + 20 = 500.
    float height =
        (grid->CellSize.y + grid->Spacing.y) * static_cast<float>(rows) + grid->Padding.Top;
    content->SizeDelta.y = height;
}

bl::Template SkinShopCellTemplate(bl::Vec2 size) {
    // The size is captured by value, because the template runs later, at each Instantiate.
    return [size](bl::GameObject& root) {
        namespace ui = bl::ui;
        const bl::Color ink{0.11f, 0.12f, 0.23f, 1};
        const bl::Color green{0.18f, 0.8f, 0.44f, 1};
        root.Name = "SkinCell";
        ui::EnsureRect(root).Place({0.5f, 0.5f}, size);
        // This clear image gives the button its whole rectangle as the press area. The pictures
        // above it switch RaycastTarget off so that they do not take the press.
        auto& hit = root.AddComponent<ui::Image>();
        hit.Color = bl::Color::Clear();
        auto& button = root.AddComponent<ui::Button>();
        auto& cell = root.AddComponent<SkinBuyElement>();
        cell._button = bl::Handle<ui::Button>(&button);
        cell.OwnedColor = {1, 0.98f, 0.94f, 1};
        cell.ForSaleColor = {0.80f, 0.86f, 0.95f, 1};

        // The in-use frame behind the card.
        auto& frame = ui::CreateImage(root, "InUseFrame", green, 22);
        ui::EnsureRect(frame.GetGameObject()).Stretch(0);
        frame.RaycastTarget = false;
        cell._useObject = bl::Handle<bl::GameObject>(&frame.GetGameObject());

        // Created after the frame, and inset by 5 where the frame has 0, so the green shows as a
        // rim around the card.
        auto& card = ui::CreateImage(root, "Card", cell.OwnedColor, 18);
        ui::EnsureRect(card.GetGameObject()).Stretch(5);
        card.RaycastTarget = false;
        cell._card = bl::Handle<ui::Image>(&card);
        bl::GameObject& c = card.GetGameObject();

        // The ball sits between the price line and the top, with room above it for a hat.
        float diameter = std::max(10.0f, std::min(size.x * 0.5f, (size.y - 60) * 0.68f));
        auto& base = ui::CreateImage(c, "Ball", {0.93f, 0.94f, 0.97f, 1}, diameter / 2);
        ui::EnsureRect(base.GetGameObject())
            .Place({0.5f, 0}, {diameter, diameter}, {0, 52 + (size.y - 60 - diameter) * 0.1f});
        base.RaycastTarget = false;
        // Skins are drawn for a ball of radius 5, which is 10 units across, so a diameter of 100
        // gives 10 pixels per unit.
        cell.PixelsPerUnit = diameter / 10;
        auto part = [&base](const char* name) {
            auto& image = ui::CreateImage(base.GetGameObject(), name, bl::Color::White());
            image.RaycastTarget = false;
            return bl::Handle<ui::Image>(&image);
        };
        // The parts are created from back to front, so that the face lies over the flag and the
        // hat over both.
        cell.FlagImage = part("Flag");
        cell.MouthImage = part("Mouth");
        cell.EyeImage = part("Eye");
        cell.HatImage = part("Hat");

        // Bottom line: the coin price, the owned tag or the in-use tag.
        auto& price = ui::CreateImage(c, "CoinPrice", {1.0f, 0.86f, 0.35f, 1}, 16);
        ui::EnsureRect(price.GetGameObject()).Place({0.5f, 0}, {size.x - 36, 34}, {0, 10});
        price.RaycastTarget = false;
        auto& coin = ui::CreateImage(price.GetGameObject(), "Coin", bl::Color::White());
        coin.Sprite = CoinIcon();
        coin.PreserveAspect = true;
        coin.RaycastTarget = false;
        ui::EnsureRect(coin.GetGameObject()).Place({0, 0.5f}, {24, 24}, {10, 0});
        // The text is a placeholder; UpdateInfo writes the real Cost when Build sets the skin.
        auto& cost = ui::CreateText(price.GetGameObject(), "Cost", "100", 24, ink);
        cost.Bold = true;
        cost.RaycastTarget = false;
        ui::EnsureRect(cost.GetGameObject()).Place({1, 0.5f}, {size.x - 80, 30}, {-8, 0});
        // The handle points to the whole price plate, so hiding it takes the coin and the number
        // along.
        cell._coinObject = bl::Handle<bl::GameObject>(&price.GetGameObject());
        cell._costText = bl::Handle<ui::Text>(&cost);

        auto& video = ui::CreateImage(c, "VideoPrice", {0.95f, 0.6f, 0.15f, 1}, 16);
        ui::EnsureRect(video.GetGameObject()).Place({0.5f, 0}, {size.x - 36, 34}, {0, 10});
        video.RaycastTarget = false;
        video.GetGameObject().SetActive(false);
        cell._adObject = bl::Handle<bl::GameObject>(&video.GetGameObject());

        auto& owned = ui::CreateText(c, "Owned", "OWNED", 20, {0.45f, 0.47f, 0.55f, 1});
        owned.Bold = true;
        owned.RaycastTarget = false;
        ui::EnsureRect(owned.GetGameObject()).Place({0.5f, 0}, {size.x - 36, 34}, {0, 10});
        cell._ownedObject = bl::Handle<bl::GameObject>(&owned.GetGameObject());

        auto& inUse = ui::CreateImage(c, "InUse", green, 16);
        ui::EnsureRect(inUse.GetGameObject()).Place({0.5f, 0}, {size.x - 36, 34}, {0, 10});
        inUse.RaycastTarget = false;
        auto& inUseText =
            ui::CreateText(inUse.GetGameObject(), "Label", "IN USE", 20, bl::Color::White());
        inUseText.Bold = true;
        inUseText.RaycastTarget = false;
        ui::EnsureRect(inUseText.GetGameObject()).Stretch();
        // The frame and the tag come and go together.
        bl::Handle<bl::GameObject> tag(&inUse.GetGameObject());
        // Both start hidden, which matches a cell that MarkChosen has not visited yet.
        inUse.GetGameObject().SetActive(false);
        frame.GetGameObject().SetActive(false);
        // The cell has one handle for its in-use object, taken by the frame, so the tag follows
        // through this callback. It holds a handle, so a destroyed tag is skipped.
        cell.OnUseShown = [tag](bool shown) {
            if (bl::GameObject* t = tag.Get()) {
                t->SetActive(shown);
            }
        };
    };
}

// Looks the skin up in the unlocked list of its own kind. A null skin throws, so callers test for
// it first, as OnEnable and TryBuyUpgrade do.
bool SkinShop::IsSkinUnlocked(const SkinElement* skin) {
    if (skin == nullptr) {
        throw std::invalid_argument("IsSkinUnlocked: no skin");
    }
    switch (skin->Kind()) {
        case SkinType::flag:
            return Holds(SkinArray::UnlockedFlags(), skin);
        case SkinType::hat:
            return Holds(SkinArray::UnlockedHats(), skin);
        case SkinType::face:
            return Holds(SkinArray::UnlockedFaces(), skin);
    }
    return false;
}

void SkinShop::Start() {
    Build();
    // Set only after Build, so an OnEnable that comes before Start finds no page to refresh and
    // returns.
    _built = true;
}

void SkinShop::OnEnable() {
    if (!_built) {
        return;
    }
    // Skins unlocked elsewhere while the page was away show as owned when it comes back.
    bl::GameObject* content = _content.Get();
    if (content == nullptr) {
        return;
    }
    // Ownership only ever goes from locked to owned here; cells already owned are skipped.
    for (bl::GameObject* child : content->Children()) {
        auto* cell = child->GetComponent<SkinBuyElement>();
        if (cell != nullptr && !cell->IsPurchased() && cell->Skin() &&
            IsSkinUnlocked(cell->Skin().get())) {
            cell->SetIsPurchased(true);
        }
    }
    // Runs after the loop, because a cell can be marked in use only once it counts as purchased.
    MarkChosen();
}

void SkinShop::Build() {
    // The pointers are converted to the base type but still refer to the catalogue's objects,
    // which keeps the identity test in IsSkinUnlocked working.
    std::vector<std::shared_ptr<const SkinElement>> skins;
    switch (_type) {
        case SkinType::flag:
            skins.assign(SkinArray::AllFlags().begin(), SkinArray::AllFlags().end());
            break;
        case SkinType::hat:
            skins.assign(SkinArray::AllHats().begin(), SkinArray::AllHats().end());
            break;
        case SkinType::face:
            skins.assign(SkinArray::AllFaces().begin(), SkinArray::AllFaces().end());
            break;
    }
    bl::GameObject* content = _content.Get();
    if (content == nullptr || !_cellTemplate) {
        return;
    }
    for (std::size_t i = 0; i < skins.size(); ++i) {
        bl::GameObject& object = GetEngine().Instantiate(_cellTemplate, content);
        auto* cell = object.GetComponent<SkinBuyElement>();
        if (cell == nullptr) {
            // An object without the cell component stays in the content, but the ids of later
            // cells do not shift, since they come from the index.
            continue;
        }
        cell->SetSkin(skins[i]);
        cell->SetIsPurchased(IsSkinUnlocked(skins[i].get()));
        cell->Init();
        // The ID must be set before the first click or MarkChosen: the one stores it as the
        // unlocked id, the other compares it with the chosen id.
        cell->ID = static_cast<int>(i);
        // Each cell has its own name ("SkinCell_hat_3"), for scripts and tests to point at.
        object.Name = std::string("SkinCell_") + SkinTypeName(_type) + "_" + std::to_string(i);
        if (bl::ui::Button* button = cell->_button.Get()) {
            // The click handler keeps handles and tests both, as it can fire when the cell or the
            // shop is gone.
            bl::Handle<SkinBuyElement> target(cell);
            bl::Handle<SkinShop> shop(this);
            button->OnClick.AddListener(*cell, [target, shop] {
                SkinBuyElement* c = target.Get();
                SkinShop* s = shop.Get();
                if (c == nullptr || s == nullptr) {
                    return;
                }
                // An owned skin is put on; one for sale is only bought, and takes another click to
                // wear.
                if (c->IsPurchased()) {
                    if (MenuSkinChoose* menu = s->_menuSkin.Get()) {
                        menu->GetSkin(c->Skin().get());
                    }
                } else {
                    c->TryBuyUpgrade();
                    // The chooser's arrows may now reach one more skin.
                    MenuSkinChoose* menu = s->_menuSkin.Get();
                    // Still not purchased means the coins were short, so the menu has nothing to
                    // update.
                    if (c->IsPurchased() && menu != nullptr) {
                        menu->CheckBody();
                    }
                }
            });
        }
    }
    if (MenuSkinChoose* menu = _menuSkin.Get()) {
        // The page listens only for changes of its own kind, since the other two cannot move its
        // mark.
        auto mark = [this] { MarkChosen(); };
        switch (_type) {
            case SkinType::flag:
                menu->OnChangeFlag.AddListener(*this, mark);
                break;
            case SkinType::hat:
                menu->OnChangeHat.AddListener(*this, mark);
                break;
            case SkinType::face:
                menu->OnChangeFace.AddListener(*this, mark);
                break;
        }
    }
    // Marks the current choice at once, because the listener above fires only on later changes.
    MarkChosen();
    if (FitContentObject* fit = _fitContent.Get()) {
        fit->Fit();
    }
}

// Sets the status on every cell, so the old mark is cleared in the same pass that sets the new
// one.
void SkinShop::MarkChosen() {
    bl::GameObject* content = _content.Get();
    if (content == nullptr) {
        return;
    }
    bl::Engine& engine = GetEngine();
    // These ids come wrapped, so they compare directly with cell IDs: a stored 12 among 10 hats
    // marks cell 2.
    int chosen = _type == SkinType::flag  ? SkinSaver::SavedBodyId(engine)
                 : _type == SkinType::hat ? SkinSaver::SavedHatId(engine)
                                          : SkinSaver::SavedFaceId(engine);
    for (bl::GameObject* child : content->Children()) {
        if (auto* cell = child->GetComponent<SkinBuyElement>()) {
            // A chosen skin that is not owned gets no mark, so then no cell may show as in use.
            cell->SetUseStatus(cell->IsPurchased() && cell->ID == chosen);
        }
    }
}
