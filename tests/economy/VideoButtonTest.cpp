// The menu's and the win window's video buttons while no video is loaded: they show dimmed
// with "No video right now", a press only makes that note flash and asks for nothing (nothing
// closes, nothing is paid, the multiplier line stays), and the moment a video loads they come
// alive and a press plays it and pays as before.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ads/VideoButtonState.h"
#include "economy/IncomeUpgrade.h"
#include "economy/Money.h"
#include "economy/OnWinBonusReward.h"
#include "economy/StartUnitUpgrade.h"
#include "model/Keys.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "scenes/MenuScene.h"
#include "skins/SkinPackShop.h"
#include "tests/ads/AdsFixture.h"
#include "tests/fixtures/UiDriver.h"

namespace {

using bl::AdType;
using Outcome = bl::AdNetwork::ShowOutcome;

// The real menu over the scripted ad network, with no coins: every upgrade shows its video look.
struct Menu {
    Menu() {
        Keys::Money.Write(e, 0);
        Keys::Music.Write(e, 1);
        Keys::Gdrp.Write(e, 1);
        Keys::Level.Write(e, 1);
        RegisterMenuScene(e);
        e.Scenes().LoadScene(c_menu_scene);
        ads.World.Step(3);
    }
    bool Shown(const std::string& name) {
        bl::GameObject* o = e.Find(name);
        return o != nullptr && o->ActiveInHierarchy();
    }
    VideoButtonState* State(const std::string& button) {
        bl::GameObject* o = e.Find(button);
        return o ? o->GetComponent<VideoButtonState>() : nullptr;
    }
    // Reports the ad layer made about `placement`.
    long AskedFor(const std::string& placement) {
        return std::count_if(ads.Reports.begin(), ads.Reports.end(), [&](const std::string& r) {
            return r.find(" " + placement + " ") != std::string::npos;
        });
    }

    adtest::AdsWorld ads{AdAdapterKind::Direct};
    bl::Engine& e = ads.Engine();
};

TEST(VideoButtons, WithoutAVideoAPressOnlySaysSoAndTheButtonComesAliveWhenOneLoads) {
    struct Case {
        const char* name;
        std::function<void(Menu&)> open;  // brings the button on screen
        std::string button, note, noteText, placement;
        // Whether what the video pays has been paid (false before any press).
        std::function<bool(Menu&)> paid;
    };
    const std::vector<Case> cases{
        {"the win window's multiplier",
         [](Menu& m) {
             auto* income = m.e.FindObjectOfType<IncomeUpgrade>();
             CreateWinRewardWindow(m.e.FindObjectOfType<bl::ui::Canvas>()->GetGameObject(),
                                   "WinReward", *income);
             m.ads.World.Step(2);
         },
         "WinRewardBonusButton", "WinRewardNoVideo", "WinRewardNoVideo", "reward_bonus",
         [](Menu& m) { return Money::MoneyCount(m.e) == 3 * 400; }},
        {"the skin pack's GET",
         [](Menu& m) {
             auto* shop = m.e.FindObjectOfType<SkinPackShop>(/*includeInactive=*/true);
             ASSERT_TRUE(shop && shop->TryOpen());
             m.ads.World.Step(2);
         },
         "SkinPackGetButton", "SkinPackNoVideo", "SkinPackNoVideo", SkinPackShop::c_placement,
         [](Menu& m) { return !Keys::UnlockedPacks.Read(m.e).empty(); }},
        {"an upgrade's AD", [](Menu&) {}, "StartUnitButton", "StartUnitButtonNoVideo",
         "StartUnitButtonNoVideo0", "ad_reward_startunit",
         [](Menu& m) { return m.e.FindObjectOfType<StartUnitUpgrade>()->Count() == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu m;
        c.open(m);
        VideoButtonState* state = m.State(c.button);
        ASSERT_NE(state, nullptr);
        auto* button = m.e.Find(c.button)->GetComponent<bl::ui::Button>();
        ASSERT_TRUE(m.Shown(c.note)) << "the button says that no video is loaded";
        EXPECT_EQ(bl::test::FindText(m.ads.World, c.noteText).find("No video"), 0u);
        EXPECT_LT(button->NormalColor.a, 1.0f) << "and looks unavailable";
        const int winIndex = Keys::WinIndex.Read(m.e);

        ASSERT_TRUE(bl::test::ClickButton(m.ads.World, c.button));
        EXPECT_TRUE(state->Flashing()) << "the press says so";
        m.ads.World.Step(2);
        EXPECT_EQ(m.AskedFor(c.placement), 0) << "and asks for no video";
        EXPECT_TRUE(m.Shown(c.button)) << "nothing closes";
        EXPECT_FALSE(c.paid(m));
        EXPECT_EQ(Keys::WinIndex.Read(m.e), winIndex) << "the multiplier line stays";
        m.ads.World.StepSeconds(VideoButtonState::c_flash_seconds + 0.1);
        EXPECT_FALSE(state->Flashing());

        m.ads.Fill(AdType::rewarded);
        EXPECT_FALSE(m.Shown(c.note)) << "a loaded video brings the button to life";
        EXPECT_EQ(button->NormalColor.a, 1.0f);
        ASSERT_TRUE(bl::test::ClickButton(m.ads.World, c.button));
        EXPECT_EQ(m.AskedFor(c.placement), 1) << "the press asks for its video";
        m.ads.World.Step(2);
        m.ads.Outcome(Outcome::Watch);
        m.ads.World.Step(2);
        EXPECT_TRUE(c.paid(m)) << "and the video pays as before";
    }
}

}  // namespace
