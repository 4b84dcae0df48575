// Progress reaches the disk without waiting for the game to quit.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/services/Services.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveFile.h"
#include "tests/fixtures/HeadlessWorld.h"

namespace bl {
namespace {

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Services, ChangedStoresReachTheDiskWithinASecondOfPlay) {
    test::HeadlessWorld world(0.1);
    auto& services = world.GetEngine().Services();
    world.Step(12);  // past the first save window
    services.Prefs().SetInt("Counter", 250);
    services.Save().Set("Marks", 3);
    world.Step(1);
    world.StepSeconds(1.1);
    EXPECT_NE(FileText(services.Prefs().Path()).find("Counter"), std::string::npos);
    EXPECT_NE(FileText(services.Save().Path()).find("Marks"), std::string::npos);
    // A fresh start on the same folder reads what was saved, as after a crash.
    test::HeadlessWorld again(0.1, 1, world.DataDir());
    EXPECT_EQ(again.GetEngine().Services().Prefs().GetInt("Counter"), 250);
}

}  // namespace
}  // namespace bl
