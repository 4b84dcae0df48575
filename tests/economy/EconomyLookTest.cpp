// Pictures of the upgrade buttons, the balance and the win reward window, for looking at:
// set BLOBLANDS_UI_LOOK to a folder to get them (skipped otherwise).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "economy/IncomeMoneyShower.h"
#include "economy/IncomeUpgrade.h"
#include "economy/MoneyShower.h"
#include "economy/OnWinBonusReward.h"
#include "economy/ProductionUpgrade.h"
#include "economy/StartUnitUpgrade.h"
#include "economy/UpgradeDisplayer.h"
#include "model/Keys.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "skins/SkinUpgrade.h"
#include "tests/ads/AdsFixture.h"

namespace {

// The offset counts from the middle of the parent. The four upgrade slots, 116 wide at x -186,
// -62, 62 and 186, therefore stand 124 apart with gaps of 8.
bl::GameObject& Slot(bl::GameObject& parent, const char* name, bl::Vec2 size, bl::Vec2 offset) {
    bl::GameObject& slot = bl::ui::CreateUiObject(parent, name);
    bl::ui::EnsureRect(slot).Place({0.5f, 0.5f}, size, offset);
    return slot;
}

}  // namespace

TEST(EconomyLook, MenuButtonsAndWinWindowToPng) {
    const char* dir = std::getenv("BLOBLANDS_UI_LOOK");
    if (!dir) {
        GTEST_SKIP() << "set BLOBLANDS_UI_LOOK to a folder to get the pictures";
    }
    adtest::AdsWorld ads(AdAdapterKind::Direct);
    bl::Engine& e = ads.Engine();
    // The keys are written before any widget exists, so nothing built below can pick up the
    // balance or level of a fresh install.
    Keys::Money.Write(e, 250);
    Keys::Level.Write(e, 1);
    bl::ui::CreateEventSystem(e);
    bl::GameObject& root = bl::ui::CreateCanvas(e, "Canvas").GetGameObject();
    bl::ui::EnsureRect(bl::ui::CreateImage(root, "Back", {0.33f, 0.62f, 0.90f, 1}).GetGameObject())
        .Stretch();
    bl::GameObject& upgrades = e.CreateObject("Upgrades");
    CreateMoneyDisplay(Slot(root, "MoneySlot", {240, 56}, {0, 400}), "Balance");
    // One upgrade is kept in a variable because three things must show the same state: the income
    // display, the third button and the win window.
    auto& income = upgrades.AddComponent<IncomeUpgrade>();
    CreateIncomeDisplay(Slot(root, "IncomeSlot", {240, 56}, {0, 330}), "IncomeShown", income);
    CreateUpgradeButton(Slot(root, "S1", {116, 140}, {-186, 150}), "StartUnitButton",
                        upgrades.AddComponent<StartUnitUpgrade>(), true);
    CreateUpgradeButton(Slot(root, "S2", {116, 140}, {-62, 150}), "ProductionButton",
                        upgrades.AddComponent<ProductionUpgrade>(), true);
    CreateUpgradeButton(Slot(root, "S3", {116, 140}, {62, 150}), "IncomeButton", income, true);
    // This has to come before SkinUpgrade is added, so that the component finds a stored value of
    // 3 at its first read.
    Keys::Upgrade("SkinUnlock").Write(e, 3);
    CreateUpgradeButton(Slot(root, "S4", {116, 140}, {186, 150}), "SkinButton",
                        upgrades.AddComponent<SkinUpgrade>(), false);
    // LastFrame hands over a frame already drawn, so the world must run before the picture is
    // taken.
    ads.World.Step(3);
    std::string error;
    auto path = std::filesystem::path(dir) / "economy_menu.png";
    ASSERT_TRUE(
        bl::RenderDrawListToPng(ads.World.GetBackend().LastFrame(), 540, 960, path.string(), error))
        << error;

    CreateWinRewardWindow(root, "WinReward", income);
    // The menu stays on the canvas, so the second picture shows the window together with the
    // buttons.
    ads.World.StepSeconds(3);
    path = std::filesystem::path(dir) / "economy_win.png";
    ASSERT_TRUE(
        bl::RenderDrawListToPng(ads.World.GetBackend().LastFrame(), 540, 960, path.string(), error))
        << error;
}
