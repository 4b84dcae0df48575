// Copies of this process that play a future and report one number: what comes back, what a
// copy that hangs or leaves without a word counts for, and that a copy leaves the disk alone.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "battle/BattleFutures.h"
#include "platform/base/AtomicFile.h"

namespace {

TEST(BattleFutures, EachMoveGetsTheMeanOutlookOfItsFutures) {
    ASSERT_TRUE(BattleFutures::Available()) << "the test process runs a second thread";
    BattleFutures::Branch b = BattleFutures::Play(3, 2, 10);
    if (b.InCopy) {
        BattleFutures::Report(b.Pipe, 10.0 * static_cast<double>(b.Move) + b.Future);
    }
    ASSERT_EQ(b.Mean.size(), 3u);
    for (std::size_t m = 0; m < 3; ++m) {
        EXPECT_EQ(b.Reported[m], 2) << m;
        EXPECT_DOUBLE_EQ(b.Mean[m], 10.0 * static_cast<double>(m) + 0.5) << m;
    }
}

TEST(BattleFutures, ACopyThatHangsOrLeavesSilentCountsForNothing) {
    // Move 0 reports; move 1 leaves without an outlook; move 2 never ends and is killed at the
    // limit. The battle waits no longer than that.
    const auto start = std::chrono::steady_clock::now();
    BattleFutures::Branch b = BattleFutures::Play(3, 1, 0.5);
    if (b.InCopy) {
        if (b.Move == 0) {
            BattleFutures::Report(b.Pipe, 7);
        }
        if (b.Move == 1) {
            BattleFutures::Abandon();
        }
        for (;;) {
            pause();
        }
    }
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(b.Reported[0], 1);
    EXPECT_DOUBLE_EQ(b.Mean[0], 7);
    EXPECT_EQ(b.Reported[1], 0);
    EXPECT_EQ(b.Reported[2], 0);
    EXPECT_LT(waited, 5.0);
}

TEST(BattleFutures, ACopyWritesNoFile) {
    // The copy tries the writes a battle makes (a store, the suspended battle, a replay) and
    // reports whether any got through; none may, and the file must not exist afterwards.
    char folder[] = "/tmp/bloblands-futures-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::filesystem::path file = std::filesystem::path(folder) / "save.json";
    BattleFutures::Branch b = BattleFutures::Play(1, 1, 10);
    if (b.InCopy) {
        const bool wrote = static_cast<bool>(bl::WriteFileAtomically(file, "{}")) ||
                           static_cast<bool>(bl::WriteOutputFile(file, "{}"));
        BattleFutures::Report(b.Pipe, wrote ? 1 : 0);
    }
    EXPECT_EQ(b.Reported[0], 1);
    EXPECT_DOUBLE_EQ(b.Mean[0], 0) << "a copy's write got through";
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(bl::WritesHeld()) << "the battle itself still writes";
    EXPECT_TRUE(bl::WriteFileAtomically(file, "{}"));
    std::filesystem::remove(file);
    std::filesystem::remove(folder);
}

}  // namespace
