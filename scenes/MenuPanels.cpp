/*
 * Builds menu pieces that are wired once and then run by themselves. Each exported function
 * creates UI objects under the parent it is given, adds the component or click listeners that
 * drive them, links these through handles and returns nothing. Windows and the play hint are left
 * hidden, to be shown later by a button or a component. The listeners capture references to menu
 * objects, so those objects must live as long as the buttons that call them. Later children lie
 * over earlier ones, so the order of the calls decides what covers what. Developer mode is read
 * while building, so switching it afterwards does not change a menu already built.
 */
#include "scenes/MenuPanels.h"

#include <string>
#include <tuple>

#include "ads/AdsLoadedObserver.h"
#include "economy/AbstractUpgrade.h"
#include "economy/IncomeMoneyShower.h"
#include "economy/IncomeUpgrade.h"
#include "economy/MoneyCountCheck.h"
#include "platform/input/Input.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/DebugConsole.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Palette.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "scenes/CancelByDefault.h"
#include "scenes/GDRPMenu.h"
#include "scenes/MenuSettings.h"
#include "scenes/MenuUI.h"
#include "scenes/OpenWithLevel.h"
#include "scenes/SmoothAppearance.h"

namespace {

namespace ui = bl::ui;
using namespace bl::palette;

// Shared by the panels, the badge, the tag and the dots. The offset runs from the parent's centre,
// with positive y upwards. The text is no raycast target, so it does not catch taps meant for what
// lies under it. The returned reference lets callers set Bold or BestFit in the same statement.
ui::Text& Words(bl::GameObject& parent, ui::TextDef def, bl::Vec2 box, bl::Vec2 offset) {
    ui::Text& words = ui::CreateText(parent, std::move(def));
    words.RaycastTarget = false;
    ui::EnsureRect(words.GetGameObject()).Place({0.5f, 0.5f}, box, offset);
    return words;
}

// A hidden window `Name` asking `Question`; its button `Name`YesButton (labelled `Yes`) runs
// `Action` on the menu, `Name`CancelButton closes it.
struct ConfirmationDef {
    std::string Name{};
    std::string Question{};
    std::string Detail{};
    std::string Yes{};
    // Must be set by every caller: the yes button calls it without a null check.
    void (MenuUI::*Action)() = nullptr;
};

// Answers the window (the shade).
bl::GameObject& Confirmation(bl::GameObject& root, const ConfirmationDef& def,
                             const MenuSettings& settings, MenuUI& menu) {
    const std::string& name = def.Name;
    ui::Image& card = ui::CreateShadedCard(
        root,
        {.ShadeName = name, .CardName = name + "Card", .Size = {480, 330}, .Card = c_light_card});
    // The card is a child of the shade, so switching the shade switches the whole window. That is
    // why the shade, not the card, is hidden here and returned to the caller.
    bl::GameObject& shade = *card.GetGameObject().Parent();
    ui::Text& asked =
        Words(card.GetGameObject(), {.Name = "Question", .Text = def.Question, .FontSize = 30},
              {440, 50}, {0, 100});
    asked.Bold = true;
    // The wording comes from the settings and may be longer than the fallback; it shrinks to stay
    // inside its box.
    asked.BestFit = true;
    Words(card.GetGameObject(), {.Name = "Detail", .Text = def.Detail, .FontSize = 22}, {440, 40},
          {0, 45})
        .BestFit = true;
    auto& cancel =
        ui::CreateButton(card.GetGameObject(), {.Name = name + "CancelButton",
                                                .Label = settings.Text("cancel", "Cancel"),
                                                .LabelSize = 28,
                                                .CornerRadius = 20});
    // With centres at -120 and 120 and a width of 200, the two buttons span -220 to -20 and 20 to
    // 220: a gap of 40 between them and 20 to each edge of the 480 wide card.
    ui::EnsureRect(cancel.GetGameObject()).Place({0.5f, 0}, {200, 76}, {-120, 40});
    cancel.PersistentOnClick.AddListener(shade, [&shade] { shade.SetActive(false); });
    auto& confirm = ui::CreateButton(card.GetGameObject(), {.Name = name + "YesButton",
                                                            .Label = def.Yes,
                                                            .Color = c_danger,
                                                            .LabelSize = 28,
                                                            .CornerRadius = 20});
    ui::EnsureRect(confirm.GetGameObject()).Place({0.5f, 0}, {200, 76}, {120, 40});
    // The action is copied into the listener because `def` refers to a temporary that is gone once
    // the caller's statement ends; capturing `def` itself would leave a dangling reference. The
    // listener only runs the action and does not hide the window.
    confirm.PersistentOnClick.AddListener(menu, [&menu, action = def.Action] { (menu.*action)(); });
    shade.AddComponent<CancelByDefault>();
    // Hidden last, once its contents are in place; the caller's button switches it on.
    shade.SetActive(false);
    return shade;
}

}  // namespace

// Call it after the panels it has to cover, as the menu does by building it after the maintenance
// windows. It leaves the panel hidden and hands it to the GDRPMenu component.
void BuildConsentPanel(bl::GameObject& root, MenuUI& menu, const MenuSettings& settings) {
    ui::Image& card = ui::CreateShadedCard(root, {.ShadeName = "GDRPPanel",
                                                  .CardName = "GDRPCard",
                                                  .Size = {480, 380},
                                                  .Card = c_light_card});
    bl::GameObject& panel = *card.GetGameObject().Parent();
    bl::GameObject& body = card.GetGameObject();
    Words(body, {.Name = "Title", .Text = settings.Text("gdrp_title", "Your data"), .FontSize = 36},
          {440, 60}, {0, 130})
        .Bold = true;
    // One size for both lines; each shrinks to fit the card, whatever the words in menu.json.
    Words(body,
          {.Name = "Body",
           .Text = settings.Text("gdrp_text", "We use your data to show ads"),
           .FontSize = 22},
          {420, 34}, {0, 62})
        .BestFit = true;
    // The two lines abut: boxes 34 high centred at 62 and 28 meet at 45, so they read as one
    // paragraph. A change of height or offset in one needs the same care in the other.
    Words(body,
          {.Name = "Body2",
           .Text = settings.Text("gdrp_text2", "that suit you and to improve the game."),
           .FontSize = 22},
          {420, 34}, {0, 28})
        .BestFit = true;
    auto& privacy = ui::CreateButton(body, {.Name = "GDRPPrivacyButton",
                                            .Label = settings.Text("privacy", "Privacy policy"),
                                            .Color = c_link_button,
                                            .LabelSize = 22,
                                            .LabelColor = c_ink});
    ui::EnsureRect(privacy.GetGameObject()).Place({0.5f, 0}, {240, 56}, {0, 130});
    privacy.PersistentOnClick.AddListener(menu, [&menu] { menu.Privacy(); });
    auto& accept = ui::CreateButton(body, {.Name = "GDRPAcceptButton",
                                           .Label = settings.Text("accept", "Accept"),
                                           .CornerRadius = 20});
    ui::EnsureRect(accept.GetGameObject()).Place({0.5f, 0}, {260, 80}, {0, 36});
    // Placed on the root and not on the panel, so that hiding the panel does not switch off the
    // component that holds it.
    auto& consent = root.AddComponent<GDRPMenu>();
    consent._panel = bl::Handle<bl::GameObject>(&panel);
    accept.PersistentOnClick.AddListener(consent, [&consent] { consent.Accept(); });
    panel.SetActive(false);
}

// The windows hang on `root`, so their shades are not tied to the settings card, while the buttons
// that open them sit on `card`. Each window is built before its button because the button's
// listener captures it.
void BuildMaintenance(bl::GameObject& root, bl::GameObject& card, MenuUI& menu,
                      const MenuSettings& settings) {
    bl::GameObject& resetWindow = Confirmation(
        root,
        {.Name = "ResetConfirm",
         .Question = settings.Text("reset_question", "Reset all progress?"),
         .Detail = settings.Text("reset_detail", "Your level, coins and outfits will be lost."),
         .Yes = settings.Text("reset_yes", "Reset"),
         .Action = &MenuUI::ResetProgress},
        settings, menu);
    const bool developer = bl::DebugConsole::DeveloperMode;
    // The card's lower row: reset at the left, the colour-blind toggle (placed by the menu) in
    // the middle of a developer's row or at the right, the developer's unlock at the right.
    auto& reset = ui::CreateButton(card, {.Name = "ResetProgressButton",
                                          .Label = settings.Text("reset", "Reset progress"),
                                          .Color = c_danger,
                                          .LabelSize = developer ? 18.0f : 22.0f,
                                          .CornerRadius = 20});
    // A developer's row holds three buttons 150 wide at -165, 0 and 165, which leaves gaps of 15.
    // Otherwise two buttons 220 wide at -120 and 120 leave a gap of 20. The colour-blind toggle is
    // placed by the menu scene with matching numbers, so change both together.
    ui::EnsureRect(reset.GetGameObject())
        .Place({0.5f, 0}, {developer ? 150.0f : 220.0f, 56}, {developer ? -165.0f : -120, 16});
    reset.PersistentOnClick.AddListener(resetWindow,
                                        [&resetWindow] { resetWindow.SetActive(true); });
    // Outside developer mode neither the unlock window nor its button is created, so no hidden
    // window is left that could be opened.
    if (!developer) {
        return;
    }
    bl::GameObject& unlockWindow = Confirmation(
        root,
        {.Name = "UnlockAllConfirm",
         .Question = settings.Text("unlock_question", "Unlock every hat and face?"),
         .Detail = settings.Text("unlock_detail", "Coins, level and upgrades are lost."),
         .Yes = settings.Text("unlock_yes", "Unlock"),
         .Action = &MenuUI::UnlockAll},
        settings, menu);
    auto& unlock = ui::CreateButton(card, {.Name = "UnlockAllButton",
                                           .Label = settings.Text("unlock_all", "Unlock all"),
                                           .Color = c_plain,
                                           .LabelSize = 18,
                                           .CornerRadius = 20});
    ui::EnsureRect(unlock.GetGameObject()).Place({0.5f, 0}, {150, 56}, {165, 16});
    unlock.PersistentOnClick.AddListener(unlockWindow,
                                         [&unlockWindow] { unlockWindow.SetActive(true); });
}

void BuildPlayHint(bl::GameObject& root, bl::Vec2 anchor, bl::Vec2 size, bl::Vec2 offset) {
    // The total growth, half of it on each side: a button of 320 by 100 gets a halo of 334 by 114.
    // The corner radius therefore grows by half the rim, from 30 to 37.
    constexpr float c_rim = 14;
    auto& halo = ui::CreateImage(root, {.Name = "PlayHint", .CornerRadius = 30 + c_rim / 2});
    ui::EnsureRect(halo.GetGameObject()).Place(anchor, {size.x + c_rim, size.y + c_rim}, offset);
    halo.GetGameObject().AddComponent<SmoothAppearance>();
    halo.GetGameObject().SetActive(false);
    // The gate sits on the root because the halo starts inactive and something outside it has to
    // switch it on.
    auto& gate = root.AddComponent<OpenWithLevel>();
    gate._objectToActivate = bl::Handle<bl::GameObject>(&halo.GetGameObject());
    gate._levelToActive = 0;
}

// The button must already have its final name, since the badge's name is derived from it. The
// check is added to the button and not to the badge: its listeners hide the badge, and the check
// has to stay active to show it again.
void AddAffordBadge(bl::GameObject& button, AbstractUpgrade& upgrade) {
    ui::Image& badge = ui::CreateImage(
        button, {.Name = button.Name + "Affordable", .Color = c_gold, .CornerRadius = 13});
    badge.RaycastTarget = false;
    ui::EnsureRect(badge.GetGameObject()).Place({1, 1}, {26, 26}, {-4, -4});
    Words(badge.GetGameObject(), {.Name = "Mark", .Text = "!", .FontSize = 20}, {26, 26}, {}).Bold =
        true;
    auto& check = button.AddComponent<MoneyCountCheck>();
    check._linkedUpgrade = bl::Handle<AbstractUpgrade>(&upgrade);
    bl::GameObject* mark = &badge.GetGameObject();
    // "1 New Skin" runs out once every hat or face is unlocked: no mark for what cannot be bought.
    check._onFullMoney.AddListener(check, [mark, linked = check._linkedUpgrade] {
        // The handle is tested before it is used, and the condition is asked anew on every event.
        // With enough coins but nothing left to buy, this passes false and so also clears a mark
        // shown earlier.
        mark->SetActive(linked && linked->Condition());
    });
    check._onNotFullMoney.AddListener(check, [mark] { mark->SetActive(false); });
}

// The text starts empty and is left for IncomeMoneyShower to fill, through the two handles set
// here. BestFit keeps a long amount inside the 96 wide box, which leaves 4 on each side of the
// tag.
void BuildIncomeShower(bl::GameObject& button, IncomeUpgrade& income) {
    ui::Image& tag =
        ui::CreateImage(button, {.Name = "IncomeTag", .Color = c_income_tag, .CornerRadius = 16});
    tag.RaycastTarget = false;
    // Raised clear of the button's label.
    ui::EnsureRect(tag.GetGameObject()).Place({1, 1}, {104, 36}, {-40, 8});
    ui::Text& amount = Words(tag.GetGameObject(),
                             {.Name = "IncomeText", .FontSize = 24, .Color = c_gold}, {96, 34}, {});
    amount.Bold = true;
    amount.BestFit = true;
    auto& shower = tag.GetGameObject().AddComponent<IncomeMoneyShower>();
    shower._incomeUpgrade = bl::Handle<IncomeUpgrade>(&income);
    shower._incomeMoneyText = bl::Handle<ui::Text>(&amount);
}

void BuildAdIndicators(bl::GameObject& root) {
    if (!bl::DebugConsole::DeveloperMode) {
        return;
    }
    bl::GameObject& row = ui::CreateUiObject(root, "AdIndicators");
    // Below the settings card, in the strip along the screen's foot.
    ui::EnsureRect(row).Place({0, 0}, {80, 28}, {50, 0});
    const std::tuple<const char*, const char*, AdsLoadedObserver::ADTYPE> formats[] = {
        {"InterReady", "I", AdsLoadedObserver::ADTYPE::Inter},
        {"RewardedReady", "R", AdsLoadedObserver::ADTYPE::Rewarded}};
    // Chosen for exactly two dots: with a step of 36 their centres fall at -18 and 18, evenly
    // about the row's centre. A third would land at 54, beyond the row's half width of 40, so
    // adding a format means changing this start and the row's size.
    float x = -18;
    for (auto [name, letter, type] : formats) {
        ui::Image& dot =
            ui::CreateImage(row, {.Name = name, .Color = c_not_ready, .CornerRadius = 12});
        dot.RaycastTarget = false;
        ui::EnsureRect(dot.GetGameObject()).Place({0.5f, 0.5f}, {24, 24}, {x, 0});
        Words(dot.GetGameObject(),
              {.Name = "Letter", .Text = letter, .FontSize = 16, .Color = c_white}, {24, 24}, {})
            .Bold = true;
        // Each dot has its own observer, bound to its image and one ad format. The dot begins in
        // the not-ready colour, which holds until the observer changes it.
        auto& observer = dot.GetGameObject().AddComponent<AdsLoadedObserver>();
        observer._icon = bl::Handle<ui::Image>(&dot);
        observer._type = type;
        x += 36;
    }
}
