// Every window and card of the menu and the battle holds its layout at the largest values a save
// can hold: the level, the coins, the income and every upgrade's count at the 32-bit limit. Each is
// drawn as the player sees it and no text may leave its box or run into another element
// (tests/fixtures/LayoutCheck.h).

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "battle/GameManager.h"
#include "economy/ExtraMoney.h"
#include "model/Keys.h"
#include "platform/render/RenderWorld.h"
#include "platform/runtime/Engine.h"
#include "platform/services/DebugConsole.h"
#include "platform/services/Device.h"
#include "platform/services/Services.h"
#include "platform/ui/DebugConsoleWindow.h"
#include "platform/ui/RectTransform.h"
#include "scenes/EndStagePanel.h"
#include "scenes/GameplayScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/MenuScene.h"
#include "scenes/RateUsWindow.h"
#include "scenes/RecapView.h"
#include "tests/battle/StageRig.h"
#include "tests/fixtures/HeadlessWorld.h"
#include "tests/fixtures/LayoutCheck.h"

namespace {

constexpr int c_max = std::numeric_limits<int>::max();

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) {
        out += "\n  " + line;
    }
    return out;
}

// Fills every store value the menu shows with the largest a save can hold.
void Largest(bl::Engine& e) {
    Keys::Level.Write(e, c_max);
    Keys::Money.Write(e, c_max);
    for (const char* code : {"StartUnit", "Production", "Income", "SkinUnlock"}) {
        Keys::Upgrade(code).Write(e, c_max);
    }
    // Away for years: the welcome-back income and the daily bonus both pay.
    Keys::LastTimeUse(Keys::c_passive_income_timer).Write(e, "01/01/2000 10:00:00");
    Keys::LastTimeUse(Keys::c_daily_bonus_timer).Write(e, "01/01/2000 10:00:00");
}

struct MenuAtLargest {
    explicit MenuAtLargest(bool developer) {
        bl::DebugConsole::DeveloperMode = developer;
        bl::Engine& e = world.GetEngine();
        e.Services().Device().SetOpener([](const std::string&) { return true; });
        Largest(e);
        RegisterMenuScene(e);
        e.Scenes().Register(c_gameplay_scene, [](bl::Engine&) {});
        e.Scenes().LoadScene(c_menu_scene);
        world.Step(3);
        e.Render().SetStillLayer(false);
    }
    ~MenuAtLargest() { bl::DebugConsole::DeveloperMode = false; }
    bl::GameObject* Find(const char* name) {
        for (auto* t : world.GetEngine().FindObjectsOfType<bl::ui::RectTransform>(true)) {
            if (t->GetGameObject().Name == name) {
                return &t->GetGameObject();
            }
        }
        return nullptr;
    }
    // Shows only `name` of the menu's windows (with its parents).
    bl::GameObject* Show(const char* name) {
        for (const char* other : c_windows) {
            if (bl::GameObject* o = Find(other)) {
                o->SetActive(false);
            }
        }
        bl::GameObject* window = Find(name);
        for (bl::GameObject* o = window; o; o = o->Parent()) {
            o->SetActive(true);
        }
        world.Step(2);
        return window;
    }

    static constexpr const char* c_windows[] = {
        "GDRPPanel",          "ResetConfirm",     "UnlockAllConfirm", "ExtraMoneyWindow",
        "PassiveIncomePanel", "DailyBonusNotice", "NewSkinWindow",    "SkinShopWindow",
        "SkinPackWindow",     "FlagComplectPanel"};

    bl::test::HeadlessWorld world;
};

TEST(LayoutAtLargestValues, TheMenuAndEachOfItsWindows) {
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "developer's menu" : "player's menu");
        MenuAtLargest m(developer);
        // The menu itself, every window closed.
        for (const char* window : MenuAtLargest::c_windows) {
            if (bl::GameObject* o = m.Find(window)) {
                o->SetActive(false);
            }
        }
        m.world.Step(2);
        bl::GameObject* canvas = m.Find("MenuCanvas");
        ASSERT_NE(canvas, nullptr);
        auto faults = bl::test::LayoutFaults(m.world.GetEngine(), *canvas);
        EXPECT_TRUE(faults.empty()) << "the menu:" << Join(faults);

        for (const char* name : MenuAtLargest::c_windows) {
            if (!m.Find(name)) {
                EXPECT_STREQ(name, "UnlockAllConfirm") << "no window " << name;
                continue;
            }
            bl::GameObject* window = m.Show(name);
            if (std::string(name) == "ExtraMoneyWindow") {
                auto* extra = window->GetComponent<ExtraMoney>();
                ASSERT_NE(extra, nullptr);
                extra->OpenMeny();
                m.world.Step(2);
            }
            faults = bl::test::LayoutFaults(m.world.GetEngine(), *window);
            EXPECT_TRUE(faults.empty()) << name << ":" << Join(faults);
        }
    }
}

// The battle's windows, with the income and the start units at their limits: the pause card,
// the win window, the loss card, the rate-us card and the recap, each over the battle.
TEST(LayoutAtLargestValues, TheBattlesWindows) {
    Battle battle(c_max - 1, false, {}, [](bl::Engine& e) {
        Largest(e);
        Keys::Level.Write(e, c_max - 1);
    });
    bl::Engine& e = battle.world.GetEngine();
    e.Render().SetStillLayer(false);
    battle.world.StepSeconds(4);
    auto check = [&](const char* what, const char* scope) {
        battle.world.Step(2);
        bl::GameObject* root = nullptr;
        for (auto* rect : e.FindObjectsOfType<bl::ui::RectTransform>(true)) {
            if (rect->GetGameObject().Name == scope) {
                root = &rect->GetGameObject();
            }
        }
        ASSERT_NE(root, nullptr) << scope;
        auto faults = bl::test::LayoutFaults(e, *root);
        EXPECT_TRUE(faults.empty()) << what << ":" << Join(faults);
    };
    check("the battle's buttons", "Hud");

    battle.Key(bl::Key::P);
    check("the pause card", "PausePanel");
    battle.Key(bl::Key::P);

    battle.manager->OnWinEvent.Invoke();
    check("the win window", "WinReward");
    RateUsWindow::Instance()->ShowWindow();
    check("the rate-us card", "RateUsPanel");
    RateUsWindow::Instance()->HideWindow();

    auto* recap = e.FindObjectOfType<RecapView>(true);
    ASSERT_NE(recap, nullptr);
    recap->Open();
    check("the recap", "RecapPanel");
    recap->Close();

    auto* end = e.FindObjectOfType<EndStagePanel>(true);
    ASSERT_NE(end, nullptr);
    end->ShowLose();
    check("the loss card", "EndStagePanel");
}

// The consent card of the first start, over the loading screen.
TEST(LayoutAtLargestValues, TheConsentCardOfTheFirstStart) {
    bl::test::HeadlessWorld world;
    bl::Engine& e = world.GetEngine();
    LoadingOptions loading;
    loading.ScriptedAds = true;
    RegisterLoadingScene(e, loading);
    e.Scenes().LoadScene(c_loading_scene);
    world.Step(3);
    bl::GameObject* panel = e.Find("TermsPanel");
    ASSERT_NE(panel, nullptr);
    auto faults = bl::test::LayoutFaults(e, *panel);
    EXPECT_TRUE(faults.empty()) << Join(faults);
}

// The developer console with the longest answer it gives (the list of commands).
TEST(LayoutAtLargestValues, TheConsoleWithTheCommandList) {
    bl::test::HeadlessWorld world;
    bl::Engine& e = world.GetEngine();
    bl::DebugConsole::DeveloperMode = true;
    bl::DebugConsole::Reset();
    for (const char* name : {"money", "Level", "UseAds", "ShowDebugAd"}) {
        bl::DebugConsole::Instance().RegisterCommand(name, "Turn something on and off at once",
                                                     [] {});
    }
    auto& console = bl::CreateDebugConsoleWindow(e);
    console.SetOpen(true);
    console.Submit("help");
    world.Step(2);
    auto faults = bl::test::LayoutFaults(e, console.GetGameObject());
    EXPECT_TRUE(faults.empty()) << Join(faults);
    bl::DebugConsole::Reset();
    bl::DebugConsole::DeveloperMode = false;
}

}  // namespace
