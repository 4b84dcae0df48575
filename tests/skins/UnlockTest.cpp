// Skin unlocking in the menu: every flag at the menu's start (once, keeping the chosen flag),
// the locked hat or face picked by the saved seed, single unlocks with their save, report,
// repaint and new-skin window, and the ids and kinds that must be refused.

#include <gtest/gtest.h>

#include <set>

#include "model/Level.h"
#include "platform/runtime/Random.h"
#include "tests/skins/MenuRig.h"

using skintest::DataDir;
using skintest::MenuRig;
using skintest::Saved;
using skintest::Skins;

TEST(SkinUnlocker, MenuStartUnlocksEveryFlagInIdOrderOnceAndKeepsTheChosenFlag) {
    struct Case {
        const char* name;
        int storedBody;  // −1: nothing stored
        int chosen;
    };
    for (const Case& c : {Case{"fresh install", -1, 0}, Case{"flag 3 chosen", 3, 3},
                          Case{"stored id beyond the list wraps", 7, 2}}) {
        SCOPED_TRACE(c.name);
        DataDir data;
        {
            MenuRig rig(
                Skins(5, 3, 3),
                [&](bl::Engine& e) {
                    if (c.storedBody >= 0) {
                        Keys::BodyId.Write(e, c.storedBody);
                    }
                },
                data.Path());
            bl::Engine& e = rig.Engine();
            EXPECT_EQ(rig.Track->Reports, std::vector<SkinType>(4, SkinType::flag));
            // Each unlock reached the disk before the next one was made.
            EXPECT_EQ(rig.Track->FlagsOnDisk,
                      (std::vector<std::vector<int>>{{}, {0, 1}, {0, 1, 2}, {0, 1, 2, 3}}));
            EXPECT_EQ(SkinSaver::SavedBodyFlags(e), (std::vector<int>{0, 1, 2, 3, 4}));
            ASSERT_EQ(SkinUnlocker::UnlockedFlags(), 5);
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(SkinArray::UnlockedFlags()[static_cast<std::size_t>(i)],
                          SkinArray::Flag(i));
            }
            EXPECT_EQ(SkinSaver::SavedBodyId(e), c.chosen);
            EXPECT_FALSE(rig.Window->ActiveSelf()) << "flags open no new-skin window";
            EXPECT_FALSE(rig.Unlocker->OpenFlag(1)) << "every flag is unlocked now";
            EXPECT_EQ(SkinSaver::SavedBodyId(e), c.chosen);
        }
        bl::SaveFile onDisk(data.Path(), *std::make_unique<bl::Log>());
        EXPECT_EQ(onDisk.Get<std::vector<int>>(Keys::SavedBodyFlagsArray.Name, {}),
                  (std::vector<int>{0, 1, 2, 3, 4}));

        // The second start finds nothing to unlock and reports nothing.
        MenuRig again(Skins(5, 3, 3), nullptr, data.Path());
        EXPECT_TRUE(again.Track->Reports.empty());
        EXPECT_EQ(SkinSaver::SavedBodyFlags(again.Engine()), (std::vector<int>{0, 1, 2, 3, 4}));
        EXPECT_EQ(SkinSaver::SavedBodyId(again.Engine()), c.chosen);
    }
}

TEST(SkinUnlocker, StartFailsWithoutTheSkinAnalytics) {
    MenuRig rig(Skins(3, 2, 2), nullptr, {}, /*Analytics=*/false);
    EXPECT_EQ(rig.World.Logged().Count("Skin analytic is null"), 1);
    EXPECT_EQ(SkinUnlocker::UnlockedFlags(), 1) << "the start went no further";
}

TEST(SkinUnlocker, TheLockedHatComesFromTheSavedSeedAfreshOnEveryCall) {
    // Ten hats; 3, 5 and 9 are locked.
    MenuRig rig(Skins(1, 10, 2), Saved({0}, {0, 1, 2, 4, 6, 7, 8}, {0}));
    bl::Engine& e = rig.Engine();
    std::set<int> seen;
    for (int seed = 0; seed <= 60; ++seed) {
        Keys::RandomSeed.Write(e, seed);
        int first = rig.Unlocker->GetLockedHat();
        ASSERT_TRUE(first == 3 || first == 5 || first == 9) << first;
        // Draws on the shared generator between calls do not move the answer.
        e.Random().Value();
        EXPECT_EQ(rig.Unlocker->GetLockedHat(), first) << "seed " << seed;
        EXPECT_EQ(rig.Unlocker->GetLockedHat(), first) << "seed " << seed;
        seen.insert(first);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 5, 9})) << "the seed picks among all locked hats";

    // Once the picked hat is unlocked the pick moves to another locked one.
    Keys::RandomSeed.Write(e, 17);
    int picked = rig.Unlocker->GetLockedHat();
    ASSERT_TRUE(rig.Unlocker->OpenHat(picked));
    int next = rig.Unlocker->GetLockedHat();
    EXPECT_NE(next, picked);
    EXPECT_TRUE(next == 3 || next == 5 || next == 9);
    EXPECT_EQ(rig.Unlocker->GetLockedFace(), 1);
}

TEST(SkinUnlocker, NothingLockedGivesMinusOneAndARandomUnlockOfThatKindDoesNothing) {
    // Every hat is unlocked; faces 1 and 2 are locked.
    MenuRig rig(Skins(1, 3, 3), Saved({0}, {0, 1, 2}, {0}));
    bl::Engine& e = rig.Engine();
    EXPECT_EQ(rig.Unlocker->GetLockedHat(), -1);

    // A shared-generator state whose next draw goes to hats (above 0.5).
    std::uint64_t seed = 1;
    for (;; ++seed) {
        bl::Random probe(seed);
        if (probe.Value() > 0.5f) {
            break;
        }
    }
    e.Random().Seed(seed);
    int facesBefore = SkinUnlocker::UnlockedFaces();
    rig.Unlocker->OpenRnadom();
    EXPECT_EQ(SkinUnlocker::UnlockedHats(), 3);
    EXPECT_EQ(SkinUnlocker::UnlockedFaces(), facesBefore) << "the other kind is not tried";
    EXPECT_EQ(rig.Track->Count(SkinType::hat) + rig.Track->Count(SkinType::face), 0);
    EXPECT_FALSE(rig.Window->ActiveSelf());
}

TEST(SkinUnlocker, OpenHatChoosesSavesReportsRepaintsAndOpensTheWindow) {
    MenuRig rig(Skins(2, 12, 3), [](bl::Engine& e) {
        Saved({0, 1}, {0, 2}, {0, 1})(e);
        Keys::BodyId.Write(e, 1);
        Keys::FaceId.Write(e, 1);
    });
    bl::Engine& e = rig.Engine();
    ASSERT_TRUE(rig.Unlocker->OpenHat(7));
    EXPECT_EQ(rig.HatId(), 7);
    EXPECT_EQ(rig.SavedHats(), (std::vector<int>{0, 2, 7}));
    EXPECT_EQ(SkinArray::UnlockedHats().back(), SkinArray::Hat(7));
    bl::SaveFile onDisk(e.Services().DataDir(), e.Log());
    EXPECT_EQ(onDisk.Get<std::vector<int>>(Keys::SavedBodyHatsArray.Name, {}),
              (std::vector<int>{0, 2, 7}));
    EXPECT_EQ(rig.Track->Reports, std::vector<SkinType>{SkinType::hat});
    // The ball wears the chosen flag, hat 7 and the chosen face.
    EXPECT_EQ(rig.Ball->SkinSprite()->Sprite, SkinArray::Flag(1)->Flag);
    EXPECT_EQ(rig.Ball->Hat(), SkinArray::Hat(7)->Hat);
    EXPECT_EQ(rig.Ball->Eye(), SkinArray::Face(1)->Eye);
    EXPECT_EQ(rig.Ball->Mouth(), SkinArray::Face(1)->Mouth);
    EXPECT_TRUE(rig.Window->ActiveSelf());

    // A pack's face unlock runs with the window switched off.
    rig.Window->SetActive(false);
    rig.Unlocker->ShowMenu = false;
    ASSERT_TRUE(rig.Unlocker->OpenFace(2));
    EXPECT_EQ(rig.FaceId(), 2);
    EXPECT_EQ(rig.Ball->Eye(), SkinArray::Face(2)->Eye);
    EXPECT_FALSE(rig.Window->ActiveSelf());
}

TEST(SkinUnlocker, RefusedUnlocksChangeNothingAndReportNothing) {
    struct Case {
        const char* name;
        SkinType kind;
        int id;
    };
    // Four hats (all but 3 unlocked), three faces (all unlocked), two flags.
    for (const Case& c : {Case{"the −1 of an empty query", SkinType::hat, -1},
                          Case{"a hat beyond the catalogue", SkinType::hat, 4},
                          Case{"a far id", SkinType::hat, 2147483647},
                          Case{"every face unlocked", SkinType::face, 1},
                          Case{"a face beyond the catalogue", SkinType::face, 9}}) {
        SCOPED_TRACE(c.name);
        MenuRig rig(Skins(2, 4, 3), [](bl::Engine& e) {
            Saved({0, 1}, {0, 1, 2}, {0, 1, 2})(e);
            Keys::HatId.Write(e, 1);
            Keys::FaceId.Write(e, 2);
        });
        std::size_t reports = rig.Track->Reports.size();
        bool opened =
            c.kind == SkinType::hat ? rig.Unlocker->OpenHat(c.id) : rig.Unlocker->OpenFace(c.id);
        EXPECT_FALSE(opened);
        EXPECT_EQ(rig.HatId(), 1);
        EXPECT_EQ(rig.FaceId(), 2);
        EXPECT_EQ(rig.SavedHats(), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(SkinUnlocker::UnlockedHats(), 3);
        EXPECT_EQ(SkinUnlocker::UnlockedFaces(), 3);
        EXPECT_EQ(rig.Track->Reports.size(), reports);
        EXPECT_FALSE(rig.Window->ActiveSelf());
    }
}

TEST(SkinUnlocker, AnOwnedHatIsChosenAgainWithoutASecondEntryOrReport) {
    MenuRig rig(Skins(1, 4, 2), Saved({0}, {0, 2}, {0}));
    ASSERT_TRUE(rig.Unlocker->OpenHat(2));
    EXPECT_EQ(rig.HatId(), 2);
    EXPECT_EQ(rig.SavedHats(), (std::vector<int>{0, 2}));
    EXPECT_EQ(SkinUnlocker::UnlockedHats(), 2);
    EXPECT_EQ(rig.Track->Count(SkinType::hat), 0);
    EXPECT_EQ(rig.Ball->Hat(), SkinArray::Hat(2)->Hat);
}

TEST(SkinUnlocker, OpenFlagOnTheLastLockedFlagChoosesItButLeavesBallAndWindows) {
    // Before the menu's start: flags 0 and 1 unlocked, flag 2 locked.
    MenuRig rig(Skins(3, 2, 2), Saved({0, 1}, {0}, {0}), {}, true, /*Start=*/false);
    ASSERT_TRUE(rig.Unlocker->OpenFlag(2));
    EXPECT_EQ(rig.BodyId(), 2);
    EXPECT_EQ(SkinSaver::SavedBodyFlags(rig.Engine()), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(rig.Ball->Painter(), nullptr);
    EXPECT_FALSE(rig.Window->ActiveSelf());
    EXPECT_FALSE(rig.Unlocker->OpenFlag(0)) << "no flag is locked any more";
}
