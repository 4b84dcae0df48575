/*
 * Builds the menu's gift track and the windows that go with it, and wires their buttons to the
 * economy components. BuildMenuGifts makes the track first, then a canvas for the windows, then
 * the windows, and only then fills the track's list of pop-ups, because the list points at
 * components the windows bring. The helpers at the top share one look for labels, gift icons,
 * cards and video buttons. Each window's component gets pointers to its panel and texts, and the
 * button listeners reach it through a handle that is checked at every press.
 */
#include "scenes/MenuGifts.h"

#include <string>

#include "economy/BonusSubSystem.h"
#include "economy/EconomyUi.h"
#include "economy/ExtraMoney.h"
#include "economy/GiftMenu.h"
#include "economy/IncomeUpgrade.h"
#include "economy/PassiveIncome.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Palette.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {

namespace ui = bl::ui;
using namespace bl::palette;

// Becomes GiftMenu's _countTOTake, the number of levels for one gift.
constexpr int c_gift_every = 3;
// Equal to c_gift_every so that each level on the way to a gift has a mark of its own; change the
// two together. The width of the pill is also laid out for three marks.
constexpr int c_marks = 3;

// Makes the bold, outlined text the windows share. It lets presses through, so a label lying on a
// button does not take the button's click. Callers that want another place, weight or alignment
// change the returned text.
ui::Text& Label(bl::GameObject& parent, ui::TextDef def, bl::Vec2 anchor, bl::Vec2 box) {
    ui::Text& label = ui::CreateText(parent, std::move(def));
    label.Bold = true;
    label.Outline = c_outline;
    label.RaycastTarget = false;
    ui::EnsureRect(label.GetGameObject()).Place(anchor, box);
    return label;
}

// A wrapped present: the box, a ribbon each way and a bow on the lid.
void GiftIcon(bl::GameObject& parent, std::string name, bl::Vec2 anchor, float size,
              bl::Vec2 offset = {}) {
    bl::GameObject& icon = ui::CreateUiObject(parent, name);
    ui::EnsureRect(icon).Place(anchor, {size, size}, offset);
    // Places and sizes are fractions of the icon's size, measured from its centre, so one drawing
    // serves every scale. The box, 0.80 wide, comes to 32 units on the track's icon of 40 and to
    // 104 on the window's gift of 130.
    auto part = [&](const char* part, bl::Color color, bl::Vec2 at, bl::Vec2 box, float radius) {
        ui::Image& image = ui::CreateImage(
            icon, {.Name = name + part, .Color = color, .CornerRadius = radius * size});
        image.RaycastTarget = false;
        ui::EnsureRect(image.GetGameObject())
            .Place({0.5f, 0.5f}, {box.x * size, box.y * size}, {at.x * size, at.y * size});
    };
    // The parts are made from back to front: the bow's loops lie behind the lid, the ribbon
    // crosses box and lid, and the knot comes last to cover the place where they meet.
    part("BowLeft", c_gold, {-0.14f, 0.36f}, {0.28f, 0.22f}, 0.11f);
    part("BowRight", c_gold, {0.14f, 0.36f}, {0.28f, 0.22f}, 0.11f);
    part("Box", c_gift_box, {0, -0.12f}, {0.80f, 0.62f}, 0.08f);
    part("Lid", c_gift_lid, {0, 0.22f}, {0.92f, 0.20f}, 0.06f);
    part("RibbonDown", c_gold, {0, -0.02f}, {0.16f, 0.84f}, 0);
    part("Knot", c_gift_knot, {0, 0.32f}, {0.16f, 0.14f}, 0.05f);
}

// A dimmed backdrop filling the parent with a dark rounded card in the middle; answers the card.
bl::GameObject& Window(bl::GameObject& parent, std::string backdrop, std::string card,
                       bl::Vec2 size) {
    // The backdrop is the card's parent. The builders below fetch it with card.Parent(), because
    // hiding the backdrop takes the card with it.
    return ui::CreateShadedCard(parent, {.ShadeName = std::move(backdrop),
                                         .CardName = std::move(card),
                                         .Size = size,
                                         .Shade = c_deep_shade,
                                         .CornerRadius = 36})
        .GetGameObject();
}

// A big button with a play icon and a label, for a rewarded video.
ui::Button& VideoButton(bl::GameObject& parent, std::string name, std::string label,
                        bl::Vec2 anchor, bl::Vec2 size) {
    ui::Button& button =
        ui::CreateButton(parent, {.Name = name, .Color = c_orange, .CornerRadius = 30});
    ui::EnsureRect(button.GetGameObject()).Place(anchor, size);
    // The button's own centred label is hidden, as the text made below has to leave room for the
    // play icon on its left.
    if (bl::GameObject* plain = button.GetGameObject().FindChild("Label")) {
        plain->SetActive(false);
    }
    ui::Image& play = ui::CreateImage(button.GetGameObject(), {.Name = name + "Icon"});
    play.Sprite = VideoIcon();
    play.PreserveAspect = true;
    play.RaycastTarget = false;
    ui::EnsureRect(play.GetGameObject()).Place({0.2f, 0.5f}, {48, 48});
    // The text box takes 60% of the button's width: 204 units on a button of 340.
    Label(button.GetGameObject(),
          {.Name = name + "Label", .Text = std::move(label), .FontSize = 40, .Color = c_white},
          {0.58f, 0.5f}, {size.x * 0.6f, 60});
    return button;
}

// Answers the new GiftMenu through `gift`. Its list of pop-ups is still empty at this point;
// BuildMenuGifts fills it later.
void BuildTrack(bl::GameObject& canvasRoot, GiftMenu*& gift) {
    ui::Image& pill =
        ui::CreateImage(canvasRoot, {.Name = "GiftTrack", .Color = c_pill, .CornerRadius = 25});
    bl::GameObject& track = pill.GetGameObject();
    ui::EnsureRect(track).Place({1, 1}, {136, 50}, {-12, -190});
    gift = &track.AddComponent<GiftMenu>();
    for (int i = 0; i < c_marks; ++i) {
        ui::Image& mark = ui::CreateImage(
            track,
            {.Name = "GiftMark" + std::to_string(i), .Color = c_gift_mark, .CornerRadius = 8});
        mark.RaycastTarget = false;
        // Offsets from the pill's left edge are 12, 38 and 64, so the last mark ends at 84, before
        // the gift icon on the right.
        ui::EnsureRect(mark.GetGameObject()).Place({0, 0.5f}, {20, 20}, {12.0f + 26.0f * i, 0});
        gift->_giftElements.emplace_back(&mark);
    }
    GiftIcon(track, "GiftIcon", {1, 0.5f}, 40, {-8, 2});
    gift->_openElementColor = c_gold;
    gift->_countTOTake = c_gift_every;
}

ExtraMoney& BuildExtraMoney(bl::GameObject& windows, IncomeUpgrade& income) {
    // The pop-up's own object holds nothing visible: the panel is the whole window, so hiding
    // it when the video shows leaves nothing over the menu.
    bl::GameObject& window = ui::CreateUiObject(windows, "ExtraMoneyWindow");
    ui::EnsureRect(window).Stretch();
    // Switched off before ExtraMoney is added, so the component joins an inactive object and has
    // its fields before the window is first shown.
    window.SetActive(false);
    bl::GameObject& card = Window(window, "ExtraMoneyPanel", "ExtraMoneyCard", {460, 600});
    bl::GameObject& panel = *card.Parent();

    Label(card,
          {.Name = "ExtraMoneyTitle", .Text = "EXTRA COINS!", .FontSize = 48, .Color = c_gold},
          {0.5f, 0.90f}, {420, 64});
    GiftIcon(card, "ExtraMoneyGift", {0.5f, 0.70f}, 130);
    ui::Image& coin = ui::CreateImage(card, {.Name = "ExtraMoneyCoin"});
    coin.Sprite = CoinIcon();
    coin.PreserveAspect = true;
    coin.RaycastTarget = false;
    ui::EnsureRect(coin.GetGameObject()).Place({0.5f, 0.51f}, {52, 52}, {-100, 0});
    // The place given here is only a start; the box is moved and widened just below.
    ui::Text& amount = Label(card, {.Name = "ExtraMoneyText", .FontSize = 56, .Color = c_white},
                             {0.5f, 0.51f}, {240, 70});
    // The amount starts right of the coin and shrinks to fit before the card's edge, so the
    // coin never covers its "+" however many digits it has.
    ui::EnsureRect(amount.GetGameObject()).Place({0.5f, 0.51f}, {272, 70}, {74, 0});
    amount.Alignment = bl::TextAlign::Left;
    amount.BestFit = true;

    ui::Button& video =
        VideoButton(card, "ExtraMoneyVideoButton", "GET", {0.5f, 0.26f}, {340, 110});
    ui::Button& noThanks = ui::CreateButton(card, {.Name = "ExtraMoneyNoThanks",
                                                   .Label = "No, thanks",
                                                   .Color = c_clear,
                                                   .LabelColor = c_soft_text});
    ui::EnsureRect(noThanks.GetGameObject()).Place({0.5f, 0.09f}, {300, 64});

    auto& extra = window.AddComponent<ExtraMoney>();
    extra._extraMoneyPannel = &panel;
    extra._extraMoneyText = &amount;
    extra._income = &income;
    // The listeners hold a handle instead of a pointer, so a press that comes after the component
    // is gone does nothing.
    bl::Handle<ExtraMoney> self(extra);
    video.PersistentOnClick.AddListener(extra, [self] {
        if (ExtraMoney* x = self.Get()) {
            // The reward is asked for first, and only then is the pop-up reported as dealt with.
            // The "No, thanks" listener keeps the same order with Close.
            x->GetMoreMoney();
            x->DoneInteractWithPopUp();
        }
    });
    noThanks.PersistentOnClick.AddListener(extra, [self] {
        if (ExtraMoney* x = self.Get()) {
            x->Close();
            x->DoneInteractWithPopUp();
        }
    });
    return extra;
}

// Here, unlike with the extra coins, the holder stays active and only the panel inside it starts
// hidden. PassiveIncome sits on the holder, so hiding the panel does not switch the component off.
void BuildPassiveIncome(bl::GameObject& windows) {
    bl::GameObject& holder = ui::CreateUiObject(windows, "PassiveIncome");
    ui::EnsureRect(holder).Stretch();
    bl::GameObject& card = Window(holder, "PassiveIncomePanel", "PassiveIncomeCard", {460, 600});
    bl::GameObject& panel = *card.Parent();
    panel.SetActive(false);

    Label(card,
          {.Name = "PassiveIncomeTitle", .Text = "WELCOME BACK!", .FontSize = 42, .Color = c_gold},
          {0.5f, 0.915f}, {420, 64});
    ui::Text& text =
        Label(card, {.Name = "PassiveIncomeText", .FontSize = 30, .Color = c_soft_text},
              {0.5f, 0.81f}, {420, 48});
    // Label makes every text bold; this longer line is set back to normal weight.
    text.Bold = false;
    ui::Image& coin = ui::CreateImage(card, {.Name = "PassiveIncomeCoin"});
    coin.Sprite = CoinIcon();
    coin.PreserveAspect = true;
    coin.RaycastTarget = false;
    ui::EnsureRect(coin.GetGameObject()).Place({0.5f, 0.68f}, {80, 80});
    // "+0" stands only until PassiveIncome writes the real sum through _rewardSum.
    ui::Text& sum =
        Label(card, {.Name = "PassiveIncomeSum", .Text = "+0", .FontSize = 60, .Color = c_white},
              {0.5f, 0.545f}, {360, 76});
    sum.BestFit = true;

    ui::Button& video =
        VideoButton(card, "PassiveIncomeVideoButton", "x2", {0.5f, 0.33f}, {340, 100});
    ui::Button& take = ui::CreateButton(
        card,
        {.Name = "PassiveIncomeTakeButton", .Label = "TAKE", .LabelSize = 32, .CornerRadius = 26});
    ui::EnsureRect(take.GetGameObject()).Place({0.5f, 0.13f}, {260, 76});

    auto& income = holder.AddComponent<PassiveIncome>();
    income._panel = &panel;
    income._rewardSum = &sum;
    income._rewardText = &text;
    bl::Handle<PassiveIncome> self(income);
    // Neither listener hides the panel. That is left to PassiveIncome, which holds it as _panel.
    take.PersistentOnClick.AddListener(income, [self] {
        if (PassiveIncome* p = self.Get()) {
            p->GetSimpeReward();
        }
    });
    video.PersistentOnClick.AddListener(income, [self] {
        if (PassiveIncome* p = self.Get()) {
            p->GetBonusReward();
        }
    });
}

void BuildDailyBonus(bl::GameObject& windows) {
    bl::GameObject& holder = ui::CreateUiObject(windows, "DailyBonus");
    ui::EnsureRect(holder).Stretch();
    ui::Image& notice =
        ui::CreateImage(holder, {.Name = "DailyBonusNotice", .Color = c_green, .CornerRadius = 34});
    // The notice and all it holds let presses through, so the menu underneath stays usable while
    // it shows.
    notice.RaycastTarget = false;
    ui::EnsureRect(notice.GetGameObject()).Place({0.5f, 1}, {400, 68}, {0, -112});
    ui::Image& coin = ui::CreateImage(notice.GetGameObject(), {.Name = "DailyBonusCoin"});
    coin.Sprite = CoinIcon();
    coin.PreserveAspect = true;
    coin.RaycastTarget = false;
    ui::EnsureRect(coin.GetGameObject()).Place({0, 0.5f}, {44, 44}, {18, 0});
    // The words take the rest of the notice to the right of the coin and shrink to fit it.
    ui::Text& words = Label(
        notice.GetGameObject(),
        {.Name = "DailyBonusText", .Text = "+4000 daily bonus", .FontSize = 32, .Color = c_white},
        {0, 0.5f}, {318, 56});
    // Moves the box from the left edge, where Label put it, past the coin. The coin covers 18 to
    // 62 and the words 70 to 388, inside the notice's width of 400.
    ui::EnsureRect(words.GetGameObject()).Place({0, 0.5f}, {318, 56}, {70, 0});
    words.BestFit = true;
    notice.GetGameObject().SetActive(false);
    // The component sits on the active holder, not on the hidden notice it is given to show.
    holder.AddComponent<BonusSubSystem>()._notice = &notice.GetGameObject();
}

}  // namespace

void BuildMenuGifts(bl::GameObject& canvasRoot, IncomeUpgrade& income,
                    std::vector<PopUpWindow*> morePopUps) {
    // BuildTrack sets this on its only path, so the later uses need no null check.
    GiftMenu* gift = nullptr;
    BuildTrack(canvasRoot, gift);

    bl::GameObject& windows = ui::CreateUiObject(canvasRoot, "GiftWindows");
    ui::EnsureRect(windows).Stretch();
    // A root without a canvas counts as order 0, which puts the windows at 1.
    const ui::Canvas* menuCanvas = canvasRoot.GetComponent<ui::Canvas>();
    windows.AddComponent<ui::Canvas>().SortingOrder =
        (menuCanvas ? menuCanvas->SortingOrder : 0) + 1;

    BuildPassiveIncome(windows);
    ExtraMoney& extra = BuildExtraMoney(windows, income);
    BuildDailyBonus(windows);

    // The order of insertion is the order of the rotation, so the extra coins have to go in before
    // the caller's pop-ups.
    gift->_popUps.emplace_back(&extra);
    for (PopUpWindow* popUp : morePopUps) {
        // Null entries are skipped, so a caller may pass a pop-up it does not have.
        if (popUp) {
            gift->_popUps.emplace_back(popUp);
        }
    }
    gift->_extraPopUp = &extra;
}
