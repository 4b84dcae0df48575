// The key index against the stores: each declaration reads its absent value on a fresh install,
// reads what was written under its exact key in its own store, and after a reset of progress
// (save file deleted, preferences wiped) reads its absent value again.

#include <gtest/gtest.h>

#include "model/Keys.h"
#include "tests/fixtures/HeadlessWorld.h"

namespace {

// One declared key, seen through the raw store under its literal name.
struct IntCase {
    // Exactly one of the two pointers is set in each row. The loop tests prefs first and uses save
    // without a check when prefs is null.
    const Keys::Key<int, Keys::Store::prefs>* prefs;
    const Keys::Key<int, Keys::Store::save>* save;
    // Typed out by hand instead of taken from the key's Name, so that changing a stored name by
    // accident fails here.
    const char* name;
    int absent;
};

}  // namespace

TEST(KeyIndex, EveryIntKeyReadsItsDefaultThenWhatItsStoreHoldsUnderItsName) {
    // RandomSeed is an int key too but has no absent value of its own, as the caller passes one,
    // so it is checked in the next test instead of here.
    const std::vector<IntCase> cases = {
        {&Keys::Money, nullptr, "Money", 100},
        {&Keys::Level, nullptr, "Level", 0},
        {&Keys::WinIndex, nullptr, "WinIndex", 0},
        {&Keys::PrevLevelGiftMenu, nullptr, "PrevLevel_GiftMenu", -1},
        {nullptr, &Keys::PopUpLastId, "POP_UP_LAST_ID", 0},
        {&Keys::Music, nullptr, "Music", 0},
        {&Keys::Voices, nullptr, "Voices", 0},
        {&Keys::Vibro, nullptr, "Vibro", 0},
        {&Keys::ColoredMap, nullptr, "ColoredMap", 0},
        {&Keys::Gdrp, nullptr, "GDRP", 0},
        {&Keys::BattleSpeed, nullptr, "BattleSpeed", 100},
        {&Keys::ColorBlind, nullptr, "ColorBlind", 0},
        {&Keys::UserAcceptTerms, nullptr, "UserAcceptTerms", 0},
        {&Keys::RateUs, nullptr, "RateUs", 0},
        {&Keys::BodyId, nullptr, "BodyId", 0},
        {&Keys::HatId, nullptr, "HatId", 0},
        {&Keys::FaceId, nullptr, "FaceId", 0},
        {&Keys::ConvertSkin, nullptr, "CONVERT_SKIN", 0},
        {&Keys::HatsCount, nullptr, "HatsCount", 0},
        {&Keys::FacesCount, nullptr, "FacesCount", 0},
        {&Keys::LevelStartCountAllTime, nullptr, "LevelStartCountAllTime", 0},
        {nullptr, &Keys::DayRow, "DAY_ROW", 0},
        {nullptr, &Keys::DaysSpendCount, "DAYS_SPEND_COUNT", 1},
        {nullptr, &Keys::InterstitialEventCount, "INTERSTITIAL_EVENT_COUNT", 0},
        {nullptr, &Keys::RewardedEventCount, "REWARDED_EVENT_COUNT", 0},
    };
    bl::test::HeadlessWorld world;
    bl::Engine& e = world.GetEngine();
    auto& prefs = e.Services().Prefs();
    auto& save = e.Services().Save();
    // The first pass sees a fresh install. The second repeats the same checks on the stores the
    // first one filled and then wiped, which proves the reset.
    for (int pass = 0; pass < 2; ++pass) {
        for (const IntCase& c : cases) {
            SCOPED_TRACE(c.name);
            int read = c.prefs ? c.prefs->Read(e) : c.save->Read(e);
            // Rows written earlier in the pass still hold 4242, so two keys sharing one name in
            // the same store would make the later row fail here.
            EXPECT_EQ(read, c.absent);
            if (c.prefs) {
                // Written through the raw store and read through the key, so the key's name and
                // store must both match. No row has 4242 as its absent value, so a key that misses
                // the entry can't pass.
                prefs.SetInt(c.name, 4242);
                EXPECT_EQ(c.prefs->Read(e), 4242);
                EXPECT_FALSE(save.HasKey(c.name)) << "lives in the preferences store";
            } else {
                save.Set<int>(c.name, 4242);
                EXPECT_EQ(c.save->Read(e), 4242);
                EXPECT_FALSE(prefs.HasKey(c.name)) << "lives in the save file";
            }
        }
        // Reset progress: the save file goes and the preferences store is wiped.
        save.DeleteAll();
        // Both stores have to go: rows of a store left as it was would read 4242 instead of their
        // absent value in the second pass.
        prefs.DeleteAll();
    }
}

TEST(KeyIndex, FormattedKeysAndTheOtherTypesUseTheirExactNames) {
    bl::test::HeadlessWorld world;
    bl::Engine& e = world.GetEngine();
    auto& prefs = e.Services().Prefs();
    auto& save = e.Services().Save();

    EXPECT_EQ(Keys::Upgrade("StartUnit").Name, "StartUnit_Upgrade");
    EXPECT_EQ(Keys::Upgrade("SkinUnlock").Name, "SkinUnlock_Upgrade");
    EXPECT_EQ(Keys::UnlockedBodes(0).Name, "UnlockedBodes_0");
    // The index is written as plain decimal digits without padding.
    EXPECT_EQ(Keys::UnlockedBodes(12).Name, "UnlockedBodes_12");
    EXPECT_EQ(Keys::LastTimeUse("PassiveIncome").Name, "LAST_TIME_USE_PassiveIncome");

    EXPECT_EQ(Keys::Upgrade("Income").Read(e), 0);
    // Each absent value is read before the raw write; the other way round the default would never
    // be seen.
    prefs.SetInt("Income_Upgrade", 7);
    EXPECT_EQ(Keys::Upgrade("Income").Read(e), 7);
    // This key has no fixed absent value: the caller hands in what to return when nothing is
    // stored.
    EXPECT_EQ(Keys::LastTimeUse("PassiveIncome").Read(e, "now"), "now");
    prefs.SetString("LAST_TIME_USE_PassiveIncome", "12/22/2026 22:08:11");
    EXPECT_EQ(Keys::LastTimeUse("PassiveIncome").Read(e, "now"), "12/22/2026 22:08:11");

    // The second member is the list expected on a fresh install: the three SavedBody lists start
    // with a single 0, the other two start empty.
    const std::vector<std::pair<const Keys::SaveKey<std::vector<int>>*, std::vector<int>>> lists = {
        {&Keys::SavedBodyFlagsArray, {0}}, {&Keys::SavedBodyHatsArray, {0}},
        {&Keys::SavedBodyFacesArray, {0}}, {&Keys::UnlockedPacks, {}},
        {&Keys::TimeSpentList, {}},
    };
    for (const auto& [key, absent] : lists) {
        EXPECT_EQ(key->Read(e), absent) << key->Name;
        // Unlike both absent lists and not in ascending order, so a default or a sorted copy would
        // be noticed.
        save.Set<std::vector<int>>(key->Name, {4, 2});
        EXPECT_EQ(key->Read(e), (std::vector<int>{4, 2})) << key->Name;
    }
    EXPECT_EQ(Keys::SavedBodyFlagsArray.Name, "SavedBodyFlagsArray");
    EXPECT_EQ(Keys::UnlockedPacks.Name, "UnlockedPacks");
    // The stored name differs from the member's name. It is what existing saves are read by, so
    // altering it would cut players off from their stored list.
    EXPECT_EQ(Keys::TimeSpentList.Name, "SPENDED_TIME_LIST");

    EXPECT_FALSE(Keys::TutorFinish.Read(e));
    save.Set<bool>("TUTOR_FINISH", true);
    EXPECT_TRUE(Keys::TutorFinish.Read(e));
    // The absent value is 1, not 0. Comparing floats with EXPECT_EQ is fine here because 1 and 3.5
    // are exact in binary.
    EXPECT_EQ(Keys::AllTimeSpend.Read(e), 1.0f);
    save.Set<float>("ALL_TIME_SPEND", 3.5f);
    EXPECT_EQ(Keys::AllTimeSpend.Read(e), 3.5f);

    // Has must be asked before the Write below; it tells a seed never stored from one that merely
    // equals the fallback.
    EXPECT_FALSE(Keys::RandomSeed.Has(e));
    EXPECT_EQ(Keys::RandomSeed.Read(e, 77), 77);
    Keys::RandomSeed.Write(e, 500);
    // The fallback of -1 would show up if the key had written under another name or to the other
    // store.
    EXPECT_EQ(save.Get<int>("RANDOM_SEED", -1), 500);
    bl::DateTime when;
    Keys::InstallDate.Write(e, when);
    EXPECT_TRUE(save.HasKey("INSTALL_DATE"));
    EXPECT_EQ(Keys::LastStartupDate.Name, "LAST_STARTUP_DATE");
}
