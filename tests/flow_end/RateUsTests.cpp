#include <gtest/gtest.h>
#include <fstream>

#include "battle/GameManager.h"
#include "battle/Node.h"
#include "model/Keys.h"
#include "model/Level.h"
#include "platform/services/analytics/AnalyticsClients.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "scenes/GameplayScene.h"
#include "scenes/RateUsTest.h"
#include "scenes/RateUsWindow.h"
#include "tests/fixtures/UiDriver.h"
#include "tests/flow_end/FlowEndFixture.h"

namespace {

// A store review service whose answers the test gives, in order, one per step asked.
struct FakeReviewLog {
    int Prepares = 0, Launches = 0;
    std::vector<bl::ReviewOperationPtr> Pending;
    // How the next steps answer: "ok", "error", or "wait" (left pending for the test).
    std::vector<std::string> Script;
    std::vector<bool> LaunchedWithInfo;
    // Runs at every launch, before it answers.
    std::function<void()> OnLaunch;
};

class FakeReviewManager : public bl::ReviewManager {
public:
    explicit FakeReviewManager(FakeReviewLog& log) : _log(log) {}
    bl::ReviewOperationPtr RequestReviewFlow() override {
        ++_log.Prepares;
        return Answer(bl::ReviewInfo{"token"});
    }
    bl::ReviewOperationPtr LaunchReviewFlow(const std::optional<bl::ReviewInfo>& info) override {
        ++_log.Launches;
        _log.LaunchedWithInfo.push_back(info.has_value());
        if (_log.OnLaunch) {
            _log.OnLaunch();
        }
        return Answer({});
    }

private:
    bl::ReviewOperationPtr Answer(std::optional<bl::ReviewInfo> info) {
        auto op = std::make_shared<bl::ReviewOperation>();
        std::string how = "ok";
        if (!_log.Script.empty()) {
            how = _log.Script.front();
            _log.Script.erase(_log.Script.begin());
        }
        if (how == "ok") {
            op->Succeed(info);
        } else if (how == "error") {
            op->Fail("store says no");
        } else {
            _log.Pending.push_back(op);
        }
        return op;
    }
    FakeReviewLog& _log;
};

struct RateUsWorld : flowtest::FlowWorld {
    explicit RateUsWorld(std::vector<std::string> script = {}) {
        Fake.Script = std::move(script);
        RateUsWindow::ResetInstance();
        RateUsWindow::MakeReviewManager = [this] {
            return std::make_unique<FakeReviewManager>(Fake);
        };
        auto& canvas = bl::ui::CreateCanvas(Engine(), "RateUsCanvas");
        Window = &BuildRateUsWindow(canvas.GetGameObject());
        World.Step(2);
    }
    ~RateUsWorld() {
        RateUsWindow::MakeReviewManager = nullptr;
        RateUsWindow::ResetInstance();
    }
    FakeReviewLog Fake;
    RateUsWindow* Window = nullptr;
};

const std::string c_page = "https://play.google.com/store/apps/details?id=com.bloblands.game";

int CountInLog(const std::filesystem::path& file, const std::string& text) {
    std::ifstream in(file);
    int count = 0;
    for (std::string line; std::getline(in, line);) {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

}  // namespace

// The win routine raises the level first: only the stored index 2 (the second level won)
// starts a review.
TEST(RateUs, OnlyTheSecondWinStartsTheReview) {
    for (int storedAfterWin : {1, 2, 3, 10}) {
        SCOPED_TRACE(storedAfterWin);
        RateUsWorld w;
        Level::SetCurrent(w.Engine(), storedAfterWin);
        RateUsWindow::AfterWin(w.Engine());
        w.World.Step(3);
        EXPECT_EQ(w.Fake.Launches, storedAfterWin == 2 ? 1 : 0);
        EXPECT_TRUE(w.Opened.empty());
    }
}

// In the running stage: winning the second level asks for the review after the half-second
// wait and before the win screens open (they listen to OnWinEvent).
TEST(RateUs, TheSecondWinAsksForTheReviewBeforeTheWinWindowOpens) {
    GameManager::ResetStatics();
    flowtest::FlowWorld w;
    FakeReviewLog fake;
    RateUsWindow::ResetInstance();
    RateUsWindow::MakeReviewManager = [&fake] { return std::make_unique<FakeReviewManager>(fake); };
    bl::Engine& engine = w.Engine();
    std::vector<bool> windowOpenAtLaunch;
    fake.OnLaunch = [&] { windowOpenAtLaunch.push_back(engine.Find("WinReward") != nullptr); };
    Level::SetCurrent(engine, 1);
    GameplayOptions options;
    options.StagesDir = std::filesystem::path(BLOBLANDS_TEST_FIXTURES) / "battle" / "line";
    BuildGameplayScene(engine, options);
    w.World.Step(3);
    auto* manager = engine.FindObjectOfType<GameManager>();
    ASSERT_NE(manager, nullptr);
    int wins = 0;
    manager->OnWinEvent.AddListener([&] { ++wins; });
    manager->Nodes[2]->FractionChange(0);
    w.World.StepSeconds(0.4);
    EXPECT_EQ(fake.Launches, 0) << "not during the wait";
    w.World.StepSeconds(0.2);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(windowOpenAtLaunch, std::vector<bool>{false});
    EXPECT_NE(engine.Find("WinReward"), nullptr);
    RateUsWindow::MakeReviewManager = nullptr;
    RateUsWindow::ResetInstance();
    GameManager::ResetStatics();
}

TEST(RateUs, PreparedReviewLaunchesWithoutPreparingAgainAndEachReviewPreparesAnew) {
    RateUsWorld w;
    EXPECT_EQ(w.Fake.Prepares, 1);
    EXPECT_TRUE(w.Window->HasPreparedReview());
    RateUsWindow::ActiveWindow(false);
    w.World.Step(3);
    EXPECT_EQ(w.Fake.Prepares, 1);
    EXPECT_EQ(w.Fake.LaunchedWithInfo, std::vector<bool>{true});
    EXPECT_FALSE(w.Window->HasPreparedReview());
    RateUsWindow::ActiveWindow(false);
    w.World.Step(4);
    EXPECT_EQ(w.Fake.Prepares, 2);
    EXPECT_EQ(w.Fake.LaunchedWithInfo, (std::vector<bool>{true, true}));
    EXPECT_TRUE(w.Opened.empty());
}

// A review asked while the first preparation still waits stops it and prepares again with
// force: a failure of that one shows the rate-us window; the launch failing after it does not
// show it a second time, and no page opens without the player asking.
TEST(RateUs, ReviewDuringPendingPreparationPreparesAgainAndFallsBackToTheWindow) {
    RateUsWorld w({"wait", "error", "error"});
    ASSERT_EQ(w.Fake.Pending.size(), 1u);
    RateUsWindow::ActiveWindow(true);
    w.World.Step(4);
    EXPECT_EQ(w.Fake.Prepares, 2);
    EXPECT_EQ(w.Fake.LaunchedWithInfo, std::vector<bool>{false});
    EXPECT_TRUE(w.Window->WindowShown());
    EXPECT_TRUE(w.Opened.empty());
    // The stopped preparation answering late changes nothing.
    w.Fake.Pending[0]->Succeed(bl::ReviewInfo{"late"});
    w.World.Step(3);
    EXPECT_FALSE(w.Window->HasPreparedReview());
}

TEST(RateUs, SilentFirstPreparationFailureThenLaunchFailureShowsTheWindow) {
    RateUsWorld w({"error", "ok", "error"});
    EXPECT_FALSE(w.Window->WindowShown());
    RateUsWindow::ActiveWindow(true);
    w.World.Step(4);
    EXPECT_EQ(w.Fake.Prepares, 2);
    EXPECT_TRUE(w.Window->WindowShown());
    EXPECT_TRUE(w.Opened.empty());
}

// The desktop has no review in place: each review shows the game's own window, over a window
// made after it; the store page opens only from its button, and each button closes it.
TEST(RateUs, DesktopReviewShowsTheWindowWhoseButtonsOpenTheStoreOnlyWhenPressed) {
    struct Case {
        const char* button;
        std::vector<std::string> opened;
        int rated;
        const char* score;
    };
    for (const auto& c : std::vector<Case>{{"RateUsStore", {c_page}, 0, ""},
                                           {"RateUsStar1", {}, 1, "\"rate_result\":1"},
                                           {"RateUsStar3", {}, 1, "\"rate_result\":3"},
                                           {"RateUsStar5", {}, 1, "\"rate_result\":5"},
                                           {"RateUsLater", {}, 0, ""}}) {
        SCOPED_TRACE(c.button);
        flowtest::FlowWorld w;
        RateUsWindow::ResetInstance();
        auto& canvas = bl::ui::CreateCanvas(w.Engine(), "RateUsCanvas");
        bl::ui::CreateEventSystem(w.Engine());
        RateUsWindow& window = BuildRateUsWindow(canvas.GetGameObject());
        // A window made later, as the win window is: the rate-us window must come over it.
        auto& later = bl::ui::CreateImage(canvas.GetGameObject(),
                                          {.Name = "LaterWindow", .Color = {0, 0, 0, 1}});
        bl::ui::EnsureRect(later.GetGameObject()).Stretch();
        w.World.Step(2);
        RateUsWindow::ActiveWindow(true);
        w.World.Step(4);
        EXPECT_TRUE(window.WindowShown());
        EXPECT_TRUE(w.Opened.empty()) << "nothing opens by itself";
        ASSERT_TRUE(bl::test::ClickButton(w.World, c.button));
        EXPECT_FALSE(window.WindowShown());
        EXPECT_EQ(w.Opened, c.opened);
        auto& metrica = bl::AnalyticsClients::Of(w.Engine()).AppMetrica();
        metrica.SendEventsBuffer();
        EXPECT_EQ(CountInLog(metrica.Path(), "rate_us"), c.rated);
        if (c.rated > 0) {
            EXPECT_EQ(CountInLog(metrica.Path(), c.score), 1) << "the star's own score";
        }
        // A second review shows the window again.
        RateUsWindow::ActiveWindow(true);
        w.World.Step(4);
        EXPECT_TRUE(window.WindowShown());
        EXPECT_EQ(w.Opened, c.opened);
        RateUsWindow::ResetInstance();
    }
}

// The score goes to AppMetrica as "rate_us"; the store button sends the buffer at once.
TEST(RateUs, ScoreReachesAppMetricaAndStoreButtonFlushesMarksAndOpens) {
    RateUsWorld w;
    w.Window->SendRateUsData(4);
    w.Window->MoveToStore();
    EXPECT_EQ(Keys::RateUs.Read(w.Engine()), 1);
    EXPECT_EQ(w.Opened, std::vector<std::string>{c_page});
    EXPECT_EQ(w.World.Logged().Count("Link only for android"), 1);
    auto& metrica = bl::AnalyticsClients::Of(w.Engine()).AppMetrica();
    EXPECT_EQ(metrica.BufferedCount(), 0u);
    std::ifstream in(metrica.Path());
    std::string all((std::istreambuf_iterator<char>(in)), {});
    auto at = all.find("rate_us");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(all.find("new_player", at), std::string::npos);
    EXPECT_NE(all.find("rate_result", at), std::string::npos);
}

// Only an http or https address becomes the store page.
TEST(RateUs, StorePageSettingAcceptsOnlyWebAddresses) {
    struct Case {
        std::string json;
        std::string want;
    };
    bl::test::HeadlessWorld world;
    auto file = world.DataDir() / "rateus.json";
    for (auto c : std::vector<Case>{
             {R"({"store_page": "https://example.com/app"})", "https://example.com/app"},
             {R"({"store_page": "http://example.com/app"})", "http://example.com/app"},
             {R"({"store_page": "file:///etc/passwd"})", ""},
             {R"({"store_page": "javascript:alert"})", ""},
             {R"({"store_page": "--help https://x"})", ""},
             {R"({"store_page": 5})", ""},
             {R"({})", ""},
             {"not json", ""}}) {
        SCOPED_TRACE(c.json);
        std::ofstream(file) << c.json;
        int errors = world.Logged().Count(bl::LogLevel::Error);
        auto settings = RateUsSettings::Load(file, world.GetEngine().Log());
        EXPECT_EQ(settings.StorePage, c.want);
        EXPECT_EQ(world.Logged().Count(bl::LogLevel::Error), errors + (c.want.empty() ? 1 : 0));
    }
}

// The test component asks for the review 5 s of game time after its own start, not before.
TEST(RateUs, TheTestComponentAsksForTheReviewFiveSecondsAfterItStarts) {
    RateUsWorld w;
    w.Engine().CreateObject("RateUsTest").AddComponent<RateUsTest>();
    w.World.StepSeconds(RateUsTest::c_delay_seconds - 0.1);
    EXPECT_EQ(w.Fake.Launches, 0);
    w.World.StepSeconds(0.3);
    EXPECT_EQ(w.Fake.Launches, 1);
}
