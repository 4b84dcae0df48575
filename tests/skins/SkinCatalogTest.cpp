// The skin catalogue and the saved skins: fresh install, chosen ids wrapped into the catalogue,
// saved lists de-duplicated, ids outside the catalogue skipped, the old-format conversion, one
// catalogue per scene, and what survives a restart.

#include <gtest/gtest.h>

#include <climits>
#include <numeric>

#include "model/Keys.h"
#include "skins/ConertOldSaveSkinToNew.h"
#include "skins/FractionComplect.h"
#include "skins/SkinArray.h"
#include "skins/SkinContainer.h"
#include "skins/SkinSaver.h"
#include "tests/skins/SkinWorld.h"

using skintest::Catalog;
using skintest::SkinWorld;

namespace {

// Three skins of each kind, so the valid ids are 0 to 2 and an id of 3 is the first one outside.
const Catalog c_three{{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}}, 3, 3};

// `mkdtemp` replaces the X's in place, so it needs a writable buffer that ends in them, and it
// creates the folder itself. The caller has to remove the folder.
std::filesystem::path MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bloblands-skins-XXXXXX");
    return mkdtemp(pattern.data());
}

}  // namespace

TEST(SkinCatalog, FreshInstallUnlocksAndChoosesTheFirstSkinOfEachKind) {
    SkinWorld w;  // the shipped skins
    bl::Engine& e = w.GetEngine();
    w.AddCatalog();

    EXPECT_EQ(SkinArray::AllFlags().size(), 12u);
    EXPECT_EQ(SkinArray::AllHats().size(), 12u);
    EXPECT_EQ(SkinArray::AllFaces().size(), 12u);
    EXPECT_EQ(SkinSaver::SavedBodyFlags(e), std::vector<int>{0});
    EXPECT_EQ(SkinSaver::SavedBodyHats(e), std::vector<int>{0});
    EXPECT_EQ(SkinSaver::SavedBodyFaces(e), std::vector<int>{0});
    // The sizes are asserted, not just expected, because the lines below index into these lists.
    ASSERT_EQ(SkinArray::UnlockedFlags().size(), 1u);
    ASSERT_EQ(SkinArray::UnlockedHats().size(), 1u);
    ASSERT_EQ(SkinArray::UnlockedFaces().size(), 1u);
    // The unlocked lists refer to the catalogue's own objects, which is what lets the rest of the
    // code compare skins by reference.
    EXPECT_EQ(SkinArray::UnlockedFlags()[0], SkinArray::AllFlags()[0]);
    EXPECT_EQ(SkinArray::UnlockedHats()[0], SkinArray::AllHats()[0]);
    EXPECT_EQ(SkinArray::UnlockedFaces()[0], SkinArray::AllFaces()[0]);
    EXPECT_EQ(SkinSaver::SavedBodyId(e), 0);
    EXPECT_EQ(SkinSaver::SavedHatId(e), 0);
    EXPECT_EQ(SkinSaver::SavedFaceId(e), 0);
    EXPECT_FALSE(SkinArray::AllFlags()[0]->Flag->Empty()) << "pictures are parsed from the data";
    EXPECT_EQ(w.Logged().Count(bl::LogLevel::Error), 0);
}

TEST(SkinCatalog, PacksAndLaterScenesShareTheCatalogueObjects) {
    SkinWorld w;
    bl::Engine& e = w.GetEngine();
    bl::GameObject& menu = w.AddCatalog().GetGameObject();
    ASSERT_FALSE(SkinArray::Packs().empty());
    for (const SkinPack& pack : SkinArray::Packs()) {
        // The search compares references, so a pack holding its own copy of a skin would fail even
        // if the picture were the same.
        EXPECT_NE(std::ranges::find(SkinArray::AllFlags(), pack.BodyPackSkin),
                  SkinArray::AllFlags().end());
        EXPECT_NE(std::ranges::find(SkinArray::AllHats(), pack.HatPackSkin),
                  SkinArray::AllHats().end());
        EXPECT_NE(std::ranges::find(SkinArray::AllFaces(), pack.FacePackSkin),
                  SkinArray::AllFaces().end());
    }
    // This reference is taken before the menu's catalogue is destroyed and is compared with the
    // one the next catalogue offers.
    BodySkinRef first = SkinArray::AllFlags()[0];
    e.Destroy(menu);
    // The step lets the destruction finish; a catalogue added while the first still stands would
    // remove itself.
    w.World().Step();
    w.AddCatalog();
    EXPECT_EQ(SkinArray::AllFlags()[0], first)
        << "an outfit made in the menu still compares equal to the stage's catalogue";
}

TEST(SkinCatalog, ChosenIdsWrapIntoTheCatalogueAndTheStoredValueStays) {
    struct Case {
        int stored;
        int want;
    };
    SkinWorld w;  // 12 flags
    bl::Engine& e = w.GetEngine();
    w.AddCatalog();
    // The wanted id is the remainder by 12, plus 12 when that is negative. 14 gives 2, −3 gives −3
    // + 12 = 9, INT_MAX gives 7, and INT_MIN leaves −8 and so gives 4. The shipped catalogue has
    // 12 skins of every kind, so one expected value serves all three.
    for (Case c : std::vector<Case>{{0, 0},
                                    {11, 11},
                                    {12, 0},
                                    {14, 2},
                                    {-3, 9},
                                    {INT_MAX, INT_MAX % 12},
                                    {INT_MIN, 12 + INT_MIN % 12}}) {
        SkinSaver::SetSavedBodyId(e, c.stored);
        SkinSaver::SetSavedHatId(e, c.stored);
        SkinSaver::SetSavedFaceId(e, c.stored);
        EXPECT_EQ(SkinSaver::SavedBodyId(e), c.want) << c.stored;
        EXPECT_EQ(SkinSaver::SavedHatId(e), c.want) << c.stored;
        EXPECT_EQ(SkinSaver::SavedFaceId(e), c.want) << c.stored;
        // Wrapping happens on reading; the store keeps the number as it was written.
        EXPECT_EQ(Keys::BodyId.Read(e), c.stored);
    }
}

TEST(SkinCatalog, SaveDropsRepeatedIdsKeepingTheFirstOfEach) {
    SkinWorld w(c_three);
    bl::Engine& e = w.GetEngine();
    // Ids 3 and 5 lie outside the three-skin catalogue, and no catalogue is added here: the saver
    // handles plain ids and leaves the range check to the catalogue.
    Keys::SavedBodyFlagsArray.Write(e, {0, 3, 0, 5, 3});
    SkinSaver::Load(e);
    EXPECT_EQ(SkinSaver::SavedBodyFlags(e), (std::vector<int>{0, 3, 0, 5, 3}))
        << "tolerated in memory";
    // Saving cleans the list in memory as well as in the store. The first of each id keeps its
    // place, so 0, 3, 0, 5, 3 becomes 0, 3, 5.
    SkinSaver::Save(e);
    EXPECT_EQ(SkinSaver::SavedBodyFlags(e), (std::vector<int>{0, 3, 5}));
    EXPECT_EQ(Keys::SavedBodyFlagsArray.Read(e), (std::vector<int>{0, 3, 5}));
    EXPECT_TRUE(SkinSaver::IsUnlockedFlag(e, 5));
    EXPECT_FALSE(SkinSaver::IsUnlockedFlag(e, 4));
}

TEST(SkinCatalog, SavedIdsOutsideTheCatalogueAreSkippedNotIndexed) {
    SkinWorld w(c_three);
    bl::Engine& e = w.GetEngine();
    // Ids up to 99 are what the unlock-all command leaves behind through the conversion.
    Keys::SavedBodyHatsArray.Write(e, {0, 57, -1, 2, 99, INT_MIN});
    Keys::SavedBodyFacesArray.Write(e, {3});
    w.AddCatalog();
    ASSERT_EQ(SkinArray::UnlockedHats().size(), 2u);
    EXPECT_EQ(SkinArray::UnlockedHats()[0], SkinArray::AllHats()[0]);
    EXPECT_EQ(SkinArray::UnlockedHats()[1], SkinArray::AllHats()[2]);
    // When no saved id is usable the list stays empty; face 0 is not put in as a substitute.
    EXPECT_TRUE(SkinArray::UnlockedFaces().empty());
    EXPECT_EQ(w.Logged().Count("Skipped 4 saved hat ids outside the catalogue of 3"), 1);
    EXPECT_EQ(w.Logged().Count("Skipped 1 saved face ids outside the catalogue of 3"), 1);
    EXPECT_EQ(SkinSaver::SavedBodyHats(e).size(), 6u) << "the saved list itself is kept";

    // Both ids join the saved list, but only hat 1 exists in the catalogue. The unlocked list
    // therefore grows from 2 to 3 and not to 4, while 40 is still the last saved id.
    SkinArray::AddUnlocked(e, SkinType::hat, 1);
    SkinArray::AddUnlocked(e, SkinType::hat, 40);
    EXPECT_EQ(SkinArray::UnlockedHats().size(), 3u);
    EXPECT_EQ(SkinArray::UnlockedHats()[2], SkinArray::AllHats()[1]);
    EXPECT_EQ(SkinSaver::SavedBodyHats(e).back(), 40);
}

TEST(SkinCatalog, GenerateComplectWrapsIdsIntoTheLists) {
    SkinWorld w(c_three);
    bl::Engine& e = w.GetEngine();
    w.AddCatalog();
    auto& container = e.CreateObject("Chooser").AddComponent<SkinContainer>();
    // The container is available through `Instance` as soon as it is added, with no world step in
    // between.
    EXPECT_EQ(SkinContainer::Instance(), &container);
    EXPECT_EQ(container.FlagCount(), 3);

    auto outfit = container.GenerateComplect(1, 2, 0);
    EXPECT_EQ(outfit->FractionSkin(), SkinArray::AllFlags()[1]);
    EXPECT_EQ(outfit->FractionHat(), SkinArray::AllHats()[2]);
    EXPECT_EQ(outfit->FractionFace(), SkinArray::AllFaces()[0]);
    // Ids within range must pass silently, so that a warning always points to a wrapped id.
    EXPECT_EQ(w.Logged().Count(bl::LogLevel::Warning), 0);

    // In a catalogue of 3, id 4 wraps to 1, −1 to 2 and 300 to 0. The log names both the id asked
    // for and the one used.
    auto wrapped = container.GenerateComplect(4, -1, 300);
    EXPECT_EQ(wrapped->FractionSkin(), SkinArray::AllFlags()[1]);
    EXPECT_EQ(wrapped->FractionHat(), SkinArray::AllHats()[2]);
    EXPECT_EQ(wrapped->FractionFace(), SkinArray::AllFaces()[0]);
    EXPECT_EQ(
        w.Logged().Count("GenerateComplect: flag id 4 is outside the catalogue of 3; using 1"), 1);
}

TEST(SkinCatalog, AnEmptyCatalogueIsReportedAndNothingIndexesIntoIt) {
    SkinWorld w(Catalog{{}, 0, 0, false});
    bl::Engine& e = w.GetEngine();
    Keys::BodyId.Write(e, 5);
    w.AddCatalog();
    EXPECT_EQ(w.Logged().Count("Skin catalogue has no flags in Skins/Bodes/"), 1);
    EXPECT_EQ(w.Logged().Count("Skin catalogue has no hats in Skins/Hats/"), 1);
    EXPECT_EQ(w.Logged().Count("Skin catalogue has no faces in Skins/Faces/"), 1);
    EXPECT_TRUE(SkinArray::UnlockedFlags().empty()) << "the saved id 0 is not in the catalogue";
    // With no flags there is no size to divide by, and a remainder by zero is undefined, so the
    // stored id comes back unwrapped. Callers can thus receive an id that is not a valid index.
    EXPECT_EQ(SkinSaver::SavedBodyId(e), 5) << "nothing to wrap into: the stored value";

    auto& container = e.CreateObject("Chooser").AddComponent<SkinContainer>();
    // An outfit object is still returned, with null parts. Code that draws an outfit has to check
    // the parts, not the outfit.
    auto outfit = container.GenerateComplect(SkinSaver::SavedBodyId(e), 0, 0);
    EXPECT_EQ(outfit->FractionSkin(), nullptr);
    EXPECT_EQ(outfit->FractionHat(), nullptr);
    EXPECT_EQ(outfit->FractionFace(), nullptr);
    EXPECT_EQ(w.Logged().Count("GenerateComplect: the skin catalogue has no flag"), 1);
}

TEST(SkinCatalog, ConversionCarriesTheOldUnlocksIntoTheSavedLists) {
    struct Case {
        const char* what;
        int hatsCount, facesCount;
        std::vector<std::pair<int, int>> oldFlags;  // entry index, id
        std::vector<int> wantFlags, wantHats, wantFaces;
    };
    // An old count n stands for ids 0 to n − 1, so 3 hats become 0, 1, 2, while a count of 0 still
    // leaves id 0. Flags were stored one per entry and are read until the first missing entry.
    // Entry 0 is the exception: when missing it reads as 0 and the run goes on, so entry 1 alone
    // with id 7 gives 0, 7. The empty lists in the last case are not compared; the ids up to 99
    // are built in the loop.
    const std::vector<Case> cases = {
        {"hats count 3 on a fresh save", 3, 0, {}, {0}, {0, 1, 2}, {0}},
        {"faces count 2", 0, 2, {}, {0}, {0}, {0, 1}},
        {"flag entries 0 and 1", 0, 0, {{0, 4}, {1, 7}}, {0, 4, 7}, {0}, {0}},
        {"no flag entry: entry 0 reads as 0", 0, 0, {}, {0}, {0}, {0}},
        {"entry 1 without entry 0", 0, 0, {{1, 7}}, {0, 7}, {0}, {0}},
        {"the run stops at the first gap", 0, 0, {{0, 4}, {2, 9}}, {0, 4}, {0}, {0}},
        {"unlock-all's 100", 100, 100, {}, {0}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkinWorld w(c_three);
        bl::Engine& e = w.GetEngine();
        Keys::HatsCount.Write(e, c.hatsCount);
        Keys::FacesCount.Write(e, c.facesCount);
        // Only the listed entries are written, so a gap in the case is a key that really is absent
        // from the store.
        for (auto [entry, id] : c.oldFlags) {
            Keys::UnlockedBodes(entry).Write(e, id);
        }
        // No catalogue is added, so the conversion can't drop ids that don't exist. That is why
        // 100 hats turn into 100 ids here although the catalogue has 3.
        e.CreateObject("Convert").AddComponent<ConertOldSaveSkinToNew>().Convert();
        EXPECT_EQ(Keys::ConvertSkin.Read(e), 1);
        EXPECT_EQ(Keys::SavedBodyFlagsArray.Read(e), c.wantFlags);
        std::vector<int> upTo100(100);
        std::iota(upTo100.begin(), upTo100.end(), 0);
        EXPECT_EQ(Keys::SavedBodyHatsArray.Read(e), c.hatsCount == 100 ? upTo100 : c.wantHats);
        EXPECT_EQ(Keys::SavedBodyFacesArray.Read(e), c.facesCount == 100 ? upTo100 : c.wantFaces);
        EXPECT_EQ(Keys::HatsCount.Read(e), c.hatsCount) << "old keys stay";
    }
}

TEST(SkinCatalog, ConversionRunsOncePerPreferencesStore) {
    SkinWorld w(c_three);
    bl::Engine& e = w.GetEngine();
    auto& convert = e.CreateObject("Convert").AddComponent<ConertOldSaveSkinToNew>();
    Keys::HatsCount.Write(e, 2);
    convert.Convert();
    // The count changes between the runs so that a second conversion would show up as an extra id
    // 2.
    Keys::HatsCount.Write(e, 3);
    convert.Convert();
    EXPECT_EQ(Keys::SavedBodyHatsArray.Read(e), (std::vector<int>{0, 1}))
        << "second run did nothing";

    // The mark of a finished conversion goes with the rest of the preferences, so the next call
    // converts again and picks up the new count.
    e.Services().Prefs().DeleteAll();  // the unlock-all command clears the store
    Keys::HatsCount.Write(e, 3);
    convert.Convert();
    EXPECT_EQ(Keys::SavedBodyHatsArray.Read(e), (std::vector<int>{0, 1, 2}));
}

TEST(SkinCatalog, AHugeOldCountIsCappedInsteadOfFillingMemory) {
    SkinWorld w(c_three);
    bl::Engine& e = w.GetEngine();
    Keys::HatsCount.Write(e, INT_MAX);
    e.CreateObject("Convert").AddComponent<ConertOldSaveSkinToNew>().Convert();
    // Without the cap the list would hold over two thousand million ids, about 8 GB of integers.
    EXPECT_EQ(Keys::SavedBodyHatsArray.Read(e).size(), 1000u);
    EXPECT_EQ(w.Logged().Count("Old skin count HatsCount = 2147483647 is read as 1000"), 1);
}

TEST(SkinCatalog, ASecondCatalogueInTheSceneRemovesItselfAndLoadsNothing) {
    SkinWorld w(c_three);
    bl::Engine& e = w.GetEngine();
    SkinArray& first = w.AddCatalog("First");
    // This id exists only in memory and so serves as a marker: it survives as long as nobody loads
    // the saved lists again.
    SkinSaver::Append(e, SkinType::flag, 2);  // unsaved: a reload would drop it
    SkinArray& second = w.AddCatalog("Second");
    // The handle is taken while the second catalogue still exists. After the step the plain
    // reference must not be used, and only the handle can tell that the object is gone.
    bl::Handle<SkinArray> secondHandle(second);
    w.World().Step();
    EXPECT_FALSE(secondHandle);
    EXPECT_EQ(SkinArray::Instance(), &first);
    EXPECT_EQ(SkinSaver::SavedBodyFlags(e), (std::vector<int>{0, 2})) << "loaded once";

    // The next scene's catalogue, once the first is gone, rebuilds and reloads.
    e.Destroy(first.GetGameObject());
    // The first catalogue has to be gone before the next one is added, or the next would remove
    // itself as the second did.
    w.World().Step();
    SkinArray& next = w.AddCatalog("Next");
    EXPECT_EQ(SkinArray::Instance(), &next);
    // The unsaved flag 2 has vanished, which proves that the new catalogue loaded the lists from
    // the store again.
    EXPECT_EQ(SkinSaver::SavedBodyFlags(e), std::vector<int>{0});
}

TEST(SkinCatalog, ARestartOnTheSameDataFolderKeepsUnlocksAndChoices) {
    std::filesystem::path dir = MakeTempDir();
    {
        // Each world lives in its own block, so the first is shut down completely before the
        // second opens the same folder, as in a real restart.
        SkinWorld w(c_three, dir);
        bl::Engine& e = w.GetEngine();
        w.AddCatalog();
        SkinArray::AddUnlocked(e, SkinType::hat, 2);
        SkinArray::AddUnlocked(e, SkinType::flag, 1);
        // New unlocks are only in memory until this call. The chosen ids are set after it and must
        // survive the restart without another `Save`.
        SkinSaver::Save(e);
        SkinSaver::SetSavedHatId(e, 2);
        SkinSaver::SetSavedBodyId(e, 1);
    }
    {
        SkinWorld w(c_three, dir);
        bl::Engine& e = w.GetEngine();
        w.AddCatalog();
        ASSERT_EQ(SkinArray::UnlockedHats().size(), 2u);
        // The first entry is the default hat 0, so the hat added before the restart comes second.
        EXPECT_EQ(SkinArray::UnlockedHats()[1], SkinArray::AllHats()[2]);
        ASSERT_EQ(SkinArray::UnlockedFlags().size(), 2u);
        EXPECT_EQ(SkinArray::UnlockedFlags()[1], SkinArray::AllFlags()[1]);
        EXPECT_EQ(SkinSaver::SavedHatId(e), 2);
        EXPECT_EQ(SkinSaver::SavedBodyId(e), 1);
    }
    // The folder is removed only after both worlds are gone, since they keep their data in it.
    std::filesystem::remove_all(dir);
}
