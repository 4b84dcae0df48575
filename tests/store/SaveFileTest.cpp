/*
 * Stores typed values in one SaveFile and reads them from another opened on the same folder, so
 * the answers come from save.json and not from memory. Scopes set the order: the first store is
 * destroyed before the second opens. A read asks for the type of its default, or for the one named
 * as template argument.
 */
#include <limits>

#include "platform/store/SaveFile.h"
#include "tests/store/StoreTestSupport.h"

namespace bl::test {
namespace {

using SaveFileTest = StoreTest;

const DateTime c_install = *DateTime::FromCivil({2026, 12, 22, 22, 8, 11});

TEST_F(SaveFileTest, EveryValueTypeReadsBackFromAFreshInstance) {
    {
        SaveFile save(dir.Path(), log);
        save.Set("TUTOR_FINISH", true);
        save.Set("Off", false);
        save.Set("RANDOM_SEED", 731);
        save.Set("Low", std::numeric_limits<int>::min());
        save.Set("ALL_TIME_SPEND", 12.75f);
        save.Set("INSTALL_DATE", c_install);
        save.Set("SavedBodyHatsArray", std::vector<int>{0, 3, -2, std::numeric_limits<int>::max()});
        save.Set("UnlockedPacks", std::vector<int>{});
        ASSERT_TRUE(save.Save());
    }
    SaveFile save(dir.Path(), log);
    // The defaults differ from the stored values, such as -1 against 731, so a lost key cannot
    // pass by luck.
    EXPECT_TRUE(save.Get("TUTOR_FINISH", false));
    EXPECT_FALSE(save.Get("Off", true));
    EXPECT_EQ(save.Get("RANDOM_SEED", -1), 731);
    EXPECT_EQ(save.Get("Low", 0), std::numeric_limits<int>::min());
    EXPECT_EQ(save.Get("ALL_TIME_SPEND", 1.0f), 12.75f);
    EXPECT_EQ(save.Get("INSTALL_DATE", DateTime()), c_install);
    // A braced list gives the compiler nothing to deduce a type from, so it is spelled out.
    EXPECT_EQ(save.Get<std::vector<int>>("SavedBodyHatsArray", {}),
              (std::vector<int>{0, 3, -2, std::numeric_limits<int>::max()}));
    EXPECT_TRUE(save.HasKey("UnlockedPacks"));
    // An empty list is a stored value: were the key lost, {9} would come back.
    EXPECT_EQ(save.Get<std::vector<int>>("UnlockedPacks", {9}), std::vector<int>{});
    EXPECT_EQ(captured.Lines().size(), 0u);
}

TEST_F(SaveFileTest, AbsentKeysAndKeysOfAnotherTypeReadAsTheDefault) {
    SaveFile save(dir.Path(), log);
    EXPECT_EQ(save.Get<std::vector<int>>("SavedBodyFlagsArray", {0}), std::vector<int>{0});
    EXPECT_EQ(save.Get("DAYS_SPEND_COUNT", 1), 1);
    save.Set("DAY_ROW", 3);
    EXPECT_EQ(save.Get("DAY_ROW", 0.5f), 0.5f);
    // A stored 3 is not taken as true, and further down a stored true is not read as 1.
    EXPECT_FALSE(save.Get("DAY_ROW", false));
    EXPECT_EQ(save.Get("DAY_ROW", c_install), c_install);
    save.Set("DAY_ROW", true);
    EXPECT_EQ(save.Get("DAY_ROW", 0), 0);
    EXPECT_TRUE(save.Get("DAY_ROW", false));
}

TEST_F(SaveFileTest, ChangesAreSavedWhenTheStoreIsDestroyed) {
    {
        SaveFile save(dir.Path(), log);
        // No Save() call follows: the destructor has to write the key.
        save.Set("POP_UP_LAST_ID", 2);
    }
    SaveFile save(dir.Path(), log);
    EXPECT_EQ(save.Get("POP_UP_LAST_ID", 0), 2);
}

TEST_F(SaveFileTest, DeleteAllRemovesTheFileAndEveryKey) {
    {
        SaveFile save(dir.Path(), log);
        save.Set("INSTALL_DATE", c_install);
        save.Set("DAY_ROW", 4);
        ASSERT_TRUE(save.Save());
        ASSERT_TRUE(dir.Exists("save.json"));
        // Removes the file at once, with no Save() after it, and the store can still be queried.
        EXPECT_TRUE(save.DeleteAll());
        EXPECT_FALSE(dir.Exists("save.json"));
        EXPECT_FALSE(save.HasKey("DAY_ROW"));
    }
    // Destroying the emptied store does not bring the file back.
    EXPECT_FALSE(dir.Exists("save.json"));
    SaveFile save(dir.Path(), log);
    EXPECT_FALSE(save.HasKey("INSTALL_DATE"));
    EXPECT_EQ(save.Get("DAY_ROW", 0), 0);
}

TEST_F(SaveFileTest, DeleteKeyIsPersisted) {
    {
        SaveFile save(dir.Path(), log);
        save.Set("TUTOR_FINISH", true);
        save.Set("DAY_ROW", 1);
        // Writes both keys first, so the second Save() has to take one out of an existing file.
        save.Save();
        save.DeleteKey("TUTOR_FINISH");
        save.DeleteKey("NeverSet");
        save.Save();
    }
    SaveFile save(dir.Path(), log);
    EXPECT_FALSE(save.HasKey("TUTOR_FINISH"));
    EXPECT_TRUE(save.HasKey("DAY_ROW"));
}

}  // namespace
}  // namespace bl::test
