// The parts a battle scene must give its components: one built without them names the
// component and every missing part at start and stays off, instead of playing as if the
// feature were switched off; the battle scene itself gives every part, whichever control the
// settings choose.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "battle/BattleRecorder.h"
#include "battle/ControlSystem.h"
#include "battle/GameManager.h"
#include "battle/ProgressBar.h"
#include "battle/TeamMarks.h"
#include "model/Level.h"
#include "platform/base/Log.h"
#include "platform/runtime/GameObject.h"
#include "scenes/GameplayScene.h"
#include "tests/fixtures/HeadlessWorld.h"

namespace {

// Each case adds one component alone to an object named 'Built' in a world of its own, then steps
// three frames so that the start check runs. A component passes when it logs a single error naming
// its missing parts and ends up disabled.
TEST(Wiring, AComponentBuiltWithoutItsPartsNamesThemAtStartAndStaysOff) {
    struct Case {
        const char* component;
        // Returns the base type so that one loop can build and check components of unrelated
        // classes.
        std::function<bl::Component&(bl::GameObject&)> add;
        std::string error;
    };
    // The adjacent literals join into one log line, so part names, their order and the commas must
    // match the component's own list. GameManager's list names _generator->StartUnits next to
    // _generator itself, so its check has to report both while _generator is still null.
    const Case cases[] = {
        {"GameManager",
         [](bl::GameObject& o) -> bl::Component& { return o.AddComponent<GameManager>(); },
         "GameManager on 'Built' was built without its map generator (_generator), its "
         "start-units upgrade (_generator->StartUnits), its AI "
         "(_aiController), its camera intro (_camaeraStarter), its camera (_camera), its skin "
         "system (_skinSystem), its map (_usMap), its level list (_levelController)"},
        {"BattleRecorder",
         [](bl::GameObject& o) -> bl::Component& { return o.AddComponent<BattleRecorder>(); },
         "BattleRecorder on 'Built' was built without its stage manager (Manager), its speed "
         "control (Speed), its player control (Control)"},
        {"ProgressBar",
         [](bl::GameObject& o) -> bl::Component& { return o.AddComponent<ProgressBar>(); },
         "ProgressBar on 'Built' was built without its stage manager (_manager), its template "
         "bar (_firstSlider)"},
        {"TeamMarks",
         [](bl::GameObject& o) -> bl::Component& { return o.AddComponent<TeamMarks>(); },
         "TeamMarks on 'Built' was built without its stage manager (Manager)"},
        {"ControlSystem",
         [](bl::GameObject& o) -> bl::Component& { return o.AddComponent<ControlSystem>(); },
         "ControlSystem on 'Built' was built without its arrow (_arrow)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // Statics outlive a world, and this loop builds several worlds in one process; without the
        // reset a case could see state left by the one before.
        GameManager::ResetStatics();
        bl::test::HeadlessWorld world;
        bl::Component& built = c.add(world.GetEngine().CreateObject("Built"));
        world.Step(3);
        // Two missing parts, as with ProgressBar, must still give one error, not two. The ASSERT
        // also ends the test when nothing was logged, so back() below is not reached on an empty
        // list.
        ASSERT_EQ(world.Logged().Count(bl::LogLevel::Error), 1);
        EXPECT_EQ(world.Logged().Count(c.error), 1) << world.Logged().Lines().back().text;
        EXPECT_FALSE(built.Enabled());
    }
}

TEST(Wiring, TheBattleSceneGivesEveryPartWithEitherControl) {
    const std::filesystem::path fixtures =
        std::filesystem::path(BLOBLANDS_TEST_FIXTURES) / "battle";
    // The empty path names no battle file; the second pass loads one from the fixtures that
    // chooses the other control.
    for (const std::filesystem::path& battleFile :
         {std::filesystem::path{}, fixtures / "controls" / "single.json"}) {
        SCOPED_TRACE(battleFile.string());
        GameManager::ResetStatics();
        bl::test::HeadlessWorld world;
        Level::SetCurrent(world.GetEngine(), 0);  // the tutorial hand too
        GameplayOptions options;
        options.StagesDir = fixtures / "row";
        options.BattleFile = battleFile;
        BuildGameplayScene(world.GetEngine(), options);
        // Building the scene is not enough: missing parts are reported at start, which needs
        // frames to run.
        world.Step(3);
        // The first count looks for the missing-part wording, the second for errors of any other
        // kind.
        EXPECT_EQ(world.Logged().Count("was built without"), 0);
        EXPECT_EQ(world.Logged().Count(bl::LogLevel::Error), 0);
    }
}

}  // namespace
