// Periodic saves follow the wall clock, not the frame clock: a battle played far faster than
// real time (the bot, the simulator) writes no more often than one played by hand, and nothing
// is written again while nothing has moved on.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "battle/BattleRecorder.h"
#include "battle/GameManager.h"
#include "battle/GameSpeed.h"
#include "platform/base/AtomicFile.h"
#include "platform/services/Services.h"
#include "platform/store/PlayerPrefs.h"
#include "scenes/GameplayScene.h"
#include "tests/fixtures/HeadlessWorld.h"

namespace {

using nlohmann::literals::operator""_json_pointer;

std::string Contents(const std::filesystem::path& path) {
    return bl::ReadFile(path).Contents.value_or("");
}

// The probe key as the store's file on disk holds it; -1 when absent.
int StoredProbe(const std::filesystem::path& file) {
    auto json = nlohmann::json::parse(Contents(file), nullptr, false);
    if (!json.is_object()) {
        return -1;
    }
    return json.value("/keys/PacingProbe/int"_json_pointer, -1);
}

// A world whose wall clock moves only when the test moves `Wall`.
struct PacedWorld {
    bl::test::HeadlessWorld World{1.0 / 60, 7};
    double Wall = 100;
    PacedWorld() {
        World.GetEngine().Services().SetWallClock([this] { return Wall; });
    }
    bl::Engine& Engine() { return World.GetEngine(); }
};

}  // namespace

TEST(SavePacing, TheSuspendedBattleIsRewrittenByTheWallClockAndOnlyWhenItMovedOn) {
    PacedWorld w;
    GameplayOptions options;
    options.PlayerBot = true;
    BuildGameplayScene(w.Engine(), options);
    const auto path = BattleRecorder::SuspendPath(w.Engine());
    w.World.Step(600);
    EXPECT_FALSE(std::filesystem::exists(path))
        << "ten game seconds within the battle's first wall second: nothing written yet";

    w.Wall += 1;
    w.World.Step();
    const std::string first = Contents(path);
    ASSERT_FALSE(first.empty()) << "a wall second in, the battle is kept as it stands";
    w.World.Step(600);
    EXPECT_EQ(Contents(path), first) << "and not rewritten within the next wall second";
    w.Wall += 1;
    w.World.Step();
    EXPECT_NE(Contents(path), first);

    auto* speed = w.Engine().FindObjectOfType<GameSpeed>();
    ASSERT_TRUE(speed);
    speed->SetPaused(true);
    w.World.Step();
    const std::string paused = Contents(path);
    EXPECT_NE(paused.find("\"paused\":true"), std::string::npos) << "written as it pauses";
    for (int i = 0; i < 10; ++i) {
        w.Wall += 5;
        w.World.Step();
    }
    EXPECT_EQ(Contents(path), paused) << "a battle standing still is not written again";

    speed->SetPaused(false);
    w.Wall += 1;
    w.World.Step();
    EXPECT_EQ(Contents(path).find("\"paused\":true"), std::string::npos);
}

TEST(SavePacing, ChangedStoresAreSavedAtMostOnceAWallSecond) {
    PacedWorld w;
    bl::PlayerPrefs& prefs = w.Engine().Services().Prefs();
    const auto file = w.World.DataDir() / "prefs.json";
    w.World.Step();
    prefs.SetInt("PacingProbe", 11);
    w.World.Step(300);
    EXPECT_EQ(StoredProbe(file), -1) << "five game seconds within the first wall second";
    w.Wall += 1;
    w.World.Step();
    EXPECT_EQ(StoredProbe(file), 11) << "saved a wall second in";

    prefs.SetInt("PacingProbe", 22);
    w.World.Step(300);
    EXPECT_EQ(StoredProbe(file), 11) << "five game seconds within one wall second: not saved again";
    w.Wall += 1;
    w.World.Step();
    EXPECT_EQ(StoredProbe(file), 22);
}
