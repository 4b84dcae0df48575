// One stage played by the bot with a fixed seed must give the very same trace on every run
// and every build. The stored hash changes only on purpose: run with BLOBLANDS_REBASELINE=1
// to print the new value, and say why in the commit.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "battle/GameManager.h"
#include "model/Level.h"
#include "platform/services/Services.h"
#include "scenes/GameplayScene.h"
#include "tests/fixtures/HeadlessWorld.h"

namespace {

constexpr std::uint64_t c_stored_hash = 0xe8ad7bc0b095f532ull;

std::uint64_t Fnv1a(std::uint64_t hash, const std::string& text) {
    for (unsigned char c : text) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    return hash;
}

TEST(Determinism, TheFirstStagePlayedByTheBotGivesTheStoredTrace) {
    GameManager::ResetStatics();
    bl::test::HeadlessWorld world(1.0 / 60, 7);
    bl::Engine& engine = world.GetEngine();
    world.GetBackend().SetWantsFrames(false);
    std::uint64_t hash = 14695981039346656037ull;
    int lines = 0;
    engine.Services().GetTrace().SetClock([&] {
        return std::pair{engine.Time().FrameCount(), engine.Time().TimeSinceStart()};
    });
    engine.Services().GetTrace().SetSink([&](const std::string& line) {
        hash = Fnv1a(hash, line);
        ++lines;
    });
    GameplayOptions options;
    options.PlayerBot = true;
    BuildGameplayScene(engine, options);
    bool over = false;
    world.Step();
    engine.FindObjectOfType<GameManager>()->OnWinEvent.AddListener([&] { over = true; });
    for (int frame = 0; frame < 60 * 300 && !over; ++frame) {
        world.Step();
    }
    ASSERT_TRUE(over) << "the bot wins the first stage";
    if (std::getenv("BLOBLANDS_REBASELINE")) {
        std::printf("trace hash: 0x%016llx (%d lines)\n", static_cast<unsigned long long>(hash),
                    lines);
        return;
    }
    EXPECT_EQ(hash, c_stored_hash) << lines << " lines; rebaseline only on purpose";
}

}  // namespace
