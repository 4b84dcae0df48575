/*
 * Builds the menu's smaller pieces, one function each: consent panel, reset and unlock
 * confirmations, play hint, affordability badge, income tag and ad indicators. The functions are
 * independent and keep no state of their own; a call creates widgets under the object it is given,
 * then links them to components through handles and listeners. Risky actions take two steps: a
 * button opens a confirmation, and its yes button calls a MenuUI method. Components that control a
 * hidden widget sit on an object that stays active, so they can still bring it back.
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
#include "platform/services/DebugConsoleWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "scenes/MenuComponents.h"
#include "scenes/MenuSettings.h"
#include "scenes/Palette.h"

namespace {

namespace ui = bl::ui;
using namespace palette;

const bl::Color c_shade{0, 0, 0, 0.55f};
const bl::Color c_danger{0.93f, 0.42f, 0.38f, 1};
const bl::Color c_plain{0.55f, 0.58f, 0.66f, 1};

ui::Text& Words(bl::GameObject& parent, std::string name, std::string text, float size,
                bl::Color color, bl::Vec2 box, bl::Vec2 offset) {
    ui::Text& words = ui::CreateText(parent, std::move(name), std::move(text), size, color);
    // Words are often laid over something that can be pressed, so they must not catch the touch
    // themselves. `offset` counts from the parent's centre, with positive y upwards.
    words.RaycastTarget = false;
    ui::EnsureRect(words.GetGameObject()).Place({0.5f, 0.5f}, box, offset);
    return words;
}

// Closes the confirmation it sits on at Escape or Return: the keyboard's answer is the safe one.
class CancelByDefault : public bl::Component {
protected:
    // The component is on the shade, so it listens just while the confirmation is open; with the
    // shade inactive the same keys have no effect here.
    void Update() override {
        bl::Input& input = GetInput();
        if (input.GetKeyDown(bl::Key::Escape) || input.GetKeyDown(bl::Key::Return)) {
            GetGameObject().SetActive(false);
        }
    }
};

// A hidden window `name` asking `question`; its button `name`YesButton runs `action`,
// `name`CancelButton closes it. Answers the window (the shade).
bl::GameObject& Confirmation(bl::GameObject& root, const std::string& name,
                             const std::string& question, const std::string& detail,
                             const std::string& yes, const MenuSettings& settings, MenuUI& menu,
                             void (MenuUI::*action)()) {
    ui::Image& card =
        ui::CreateShadedCard(root, name, c_shade, name + "Card", c_light_card, {480, 330}, 28);
    bl::GameObject& shade = *card.GetGameObject().Parent();
    ui::Text& asked =
        Words(card.GetGameObject(), "Question", question, 30, c_ink, {440, 50}, {0, 100});
    asked.Bold = true;
    // The caller supplies the question and the detail in the player's language, so their length
    // varies; best fit keeps a long one inside its 440-wide box.
    asked.BestFit = true;
    Words(card.GetGameObject(), "Detail", detail, 22, c_ink, {440, 40}, {0, 45}).BestFit = true;
    auto& cancel = ui::CreateButton(card.GetGameObject(), name + "CancelButton", c_green,
                                    settings.Text("cancel", "Cancel"), 28, c_white, 20);
    ui::EnsureRect(cancel.GetGameObject()).Place({0.5f, 0}, {200, 76}, {-120, 40});
    cancel.PersistentOnClick.AddListener(shade, [&shade] { shade.SetActive(false); });
    auto& confirm =
        ui::CreateButton(card.GetGameObject(), name + "YesButton", c_danger, yes, 28, c_white, 20);
    ui::EnsureRect(confirm.GetGameObject()).Place({0.5f, 0}, {200, 76}, {120, 40});
    // `action` is a member pointer copied into the listener, which lets one builder serve both
    // resetting and unlocking. The listener does not close the window; what follows is up to the
    // MenuUI method.
    confirm.PersistentOnClick.AddListener(menu, [&menu, action] { (menu.*action)(); });
    shade.AddComponent<CancelByDefault>();
    shade.SetActive(false);
    return shade;
}

}  // namespace

void BuildConsentPanel(bl::GameObject& root, MenuUI& menu, const MenuSettings& settings) {
    ui::Image& card =
        ui::CreateShadedCard(root, "GDRPPanel", c_shade, "GDRPCard", c_light_card, {480, 380}, 28);
    bl::GameObject& panel = *card.GetGameObject().Parent();
    bl::GameObject& body = card.GetGameObject();
    Words(body, "Title", settings.Text("gdrp_title", "Your data"), 36, c_ink, {440, 60}, {0, 130})
        .Bold = true;
    // The sentence is split by hand into two texts. Each box is 34 high and their centres are 62 -
    // 28 = 34 apart, so they stack without gap or overlap; a translation has to be split over the
    // same two keys.
    Words(body, "Body", settings.Text("gdrp_text", "We use your data to show ads"), 24, c_ink,
          {440, 34}, {0, 62});
    Words(body, "Body2", settings.Text("gdrp_text2", "that suit you and to improve the game."), 24,
          c_ink, {440, 34}, {0, 28});
    auto& privacy = ui::CreateButton(body, "GDRPPrivacyButton", {0.88f, 0.9f, 0.96f, 1},
                                     settings.Text("privacy", "Privacy policy"), 22, c_ink, 16);
    ui::EnsureRect(privacy.GetGameObject()).Place({0.5f, 0}, {240, 56}, {0, 130});
    privacy.PersistentOnClick.AddListener(menu, [&menu] { menu.Privacy(); });
    auto& accept = ui::CreateButton(body, "GDRPAcceptButton", c_green,
                                    settings.Text("accept", "Accept"), 30, c_white, 20);
    ui::EnsureRect(accept.GetGameObject()).Place({0.5f, 0}, {260, 80}, {0, 36});
    // The consent component goes on the root and not on the panel: the panel is hidden at the end,
    // and a component on an inactive object would get no updates with which to show it.
    auto& consent = root.AddComponent<GDRPMenu>();
    consent._panel = bl::Handle<bl::GameObject>(&panel);
    accept.PersistentOnClick.AddListener(consent, [&consent] { consent.Accept(); });
    panel.SetActive(false);
}

void BuildMaintenance(bl::GameObject& root, bl::GameObject& card, MenuUI& menu,
                      const MenuSettings& settings) {
    bl::GameObject& resetWindow =
        Confirmation(root, "ResetConfirm", settings.Text("reset_question", "Reset all progress?"),
                     settings.Text("reset_detail", "Your level, coins and outfits will be lost."),
                     settings.Text("reset_yes", "Reset"), settings, menu, &MenuUI::ResetProgress);
    // Read once while building, so the layout and the presence of the unlock button stay as they
    // were if the mode changes later.
    const bool developer = bl::DebugConsoleWindow::DeveloperMode;
    // The card's lower row: reset at the left, the colour-blind toggle (placed by the menu) in
    // the middle of a developer's row or at the right, the developer's unlock at the right.
    auto& reset = ui::CreateButton(card, "ResetProgressButton", c_danger,
                                   settings.Text("reset", "Reset progress"), developer ? 18 : 22,
                                   c_white, 20);
    // For a developer, reset covers -240 to -90 and unlock 90 to 240, which leaves 180 in the
    // middle for the toggle. For a player, reset covers -230 to -10 and the right half stays free.
    ui::EnsureRect(reset.GetGameObject())
        .Place({0.5f, 0}, {developer ? 150.0f : 220.0f, 56}, {developer ? -165.0f : -120, 16});
    reset.PersistentOnClick.AddListener(resetWindow,
                                        [&resetWindow] { resetWindow.SetActive(true); });
    // Without developer mode the unlock button and its window are not created at all, so there is
    // no hidden object that could be switched on by name.
    if (!developer) {
        return;
    }
    bl::GameObject& unlockWindow = Confirmation(
        root, "UnlockAllConfirm", settings.Text("unlock_question", "Unlock every hat and face?"),
        settings.Text("unlock_detail", "Coins, level and upgrades are lost."),
        settings.Text("unlock_yes", "Unlock"), settings, menu, &MenuUI::UnlockAll);
    auto& unlock = ui::CreateButton(card, "UnlockAllButton", c_plain,
                                    settings.Text("unlock_all", "Unlock all"), 18, c_white, 20);
    ui::EnsureRect(unlock.GetGameObject()).Place({0.5f, 0}, {150, 56}, {165, 16});
    unlock.PersistentOnClick.AddListener(unlockWindow,
                                         [&unlockWindow] { unlockWindow.SetActive(true); });
}

void BuildPlayHint(bl::GameObject& root, bl::Vec2 anchor, bl::Vec2 size, bl::Vec2 offset) {
    constexpr float c_rim = 14;
    // The halo is 14 larger than the given size in both directions, 7 a side about a centred
    // pivot. Adding the same 7 to a radius of 30 gives 37, which keeps the rim equally wide round
    // the corners. It is a filled image, so it has to be drawn behind what it frames.
    auto& halo = ui::CreateImage(root, "PlayHint", c_white, 30 + c_rim / 2);
    ui::EnsureRect(halo.GetGameObject()).Place(anchor, {size.x + c_rim, size.y + c_rim}, offset);
    halo.GetGameObject().AddComponent<SmoothAppearance>();
    halo.GetGameObject().SetActive(false);
    // The gate is on the root because the halo starts inactive and could not wake itself.
    auto& gate = root.AddComponent<OpenWithLevel>();
    gate._objectToActivate = bl::Handle<bl::GameObject>(&halo.GetGameObject());
    gate._levelToActive = 0;
}

void AddAffordBadge(bl::GameObject& button, AbstractUpgrade& upgrade) {
    ui::Image& badge = ui::CreateImage(button, button.Name + "Affordable", c_gold, 13);
    badge.RaycastTarget = false;
    ui::EnsureRect(badge.GetGameObject()).Place({1, 1}, {26, 26}, {-4, -4});
    Words(badge.GetGameObject(), "Mark", "!", 20, c_ink, {26, 26}, {}).Bold = true;
    // The check sits on the button, not on the badge: its own events hide the badge, and a check
    // hidden along with it could not bring it back.
    auto& check = button.AddComponent<MoneyCountCheck>();
    check._linkedUpgrade = bl::Handle<AbstractUpgrade>(&upgrade);
    bl::GameObject* mark = &badge.GetGameObject();
    check._onFullMoney.AddListener(check, [mark] { mark->SetActive(true); });
    check._onNotFullMoney.AddListener(check, [mark] { mark->SetActive(false); });
}

void BuildIncomeShower(bl::GameObject& button, IncomeUpgrade& income) {
    ui::Image& tag = ui::CreateImage(button, "IncomeTag", {0.10f, 0.17f, 0.30f, 0.92f}, 16);
    tag.RaycastTarget = false;
    ui::EnsureRect(tag.GetGameObject()).Place({1, 1}, {104, 36}, {-40, 2});
    // The text starts empty and is handed to the IncomeMoneyShower below, together with the
    // upgrade the amount belongs to.
    ui::Text& amount = Words(tag.GetGameObject(), "IncomeText", "", 24, c_gold, {96, 34}, {});
    amount.Bold = true;
    amount.BestFit = true;
    auto& shower = tag.GetGameObject().AddComponent<IncomeMoneyShower>();
    shower._incomeUpgrade = bl::Handle<IncomeUpgrade>(&income);
    shower._incomeMoneyText = bl::Handle<ui::Text>(&amount);
}

void BuildAdIndicators(bl::GameObject& root) {
    if (!bl::DebugConsoleWindow::DeveloperMode) {
        return;
    }
    bl::GameObject& row = ui::CreateUiObject(root, "AdIndicators");
    ui::EnsureRect(row).Place({0, 0}, {80, 28}, {50, 14});
    const std::tuple<const char*, const char*, AdsLoadedObserver::ADTYPE> formats[] = {
        {"InterReady", "I", AdsLoadedObserver::ADTYPE::Inter},
        {"RewardedReady", "R", AdsLoadedObserver::ADTYPE::Rewarded}};
    // The dots stand at x = -18 and 18. At 24 wide they leave a gap of 12 and span 60 of the row's
    // 80; a third format would need a wider row and a new start.
    float x = -18;
    for (auto [name, letter, type] : formats) {
        ui::Image& dot = ui::CreateImage(row, name, {1, 0, 0, 1}, 12);
        dot.RaycastTarget = false;
        ui::EnsureRect(dot.GetGameObject()).Place({0.5f, 0.5f}, {24, 24}, {x, 0});
        Words(dot.GetGameObject(), "Letter", letter, 16, c_white, {24, 24}, {}).Bold = true;
        // A dot has its own observer, and `_type` decides which ad format it stands for. The dot
        // starts out red.
        auto& observer = dot.GetGameObject().AddComponent<AdsLoadedObserver>();
        observer._icon = bl::Handle<ui::Image>(&dot);
        observer._type = type;
        x += 36;
    }
}
