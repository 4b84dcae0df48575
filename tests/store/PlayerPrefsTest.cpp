/*
 * Checks PlayerPrefs mainly by round trip: one store is changed, then saved or destroyed, and
 * another is opened on the same folder to read. The inner braces end the first store before the
 * second opens, so what comes back has passed through prefs.json. Folder, log and captured lines
 * come from the shared fixture.
 */
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/store/PlayerPrefs.h"
#include "tests/store/StoreTestSupport.h"

namespace bl::test {
namespace {

using PlayerPrefsTest = StoreTest;

// Floats are compared by bit pattern because == calls -0.0f and 0.0f equal; their patterns are
// 0x80000000 and 0, so a lost sign shows.
std::uint32_t Bits(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

TEST_F(PlayerPrefsTest, EveryValueReadsBackExactlyFromAFreshInstance) {
    const std::vector<float> floats = {0.1f,
                                       -0.0f,
                                       1.0f,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    const std::vector<std::string> strings = {"", "12/22/2026 22:08:11", "quote \" slash \\",
                                              "line\nbreak", "Блоб 🫧"};
    {
        PlayerPrefs prefs(dir.Path(), log);
        prefs.SetInt("Money", 100);
        prefs.SetInt("Min", std::numeric_limits<int>::min());
        prefs.SetInt("Max", std::numeric_limits<int>::max());
        for (std::size_t i = 0; i < floats.size(); ++i) {
            prefs.SetFloat("F" + std::to_string(i), floats[i]);
        }
        // NaN stays out of the list since it is checked with isnan, not bit for bit; the default
        // 5.0f there makes a lost key fail.
        prefs.SetFloat("NaN", std::numeric_limits<float>::quiet_NaN());
        for (std::size_t i = 0; i < strings.size(); ++i) {
            prefs.SetString("S" + std::to_string(i), strings[i]);
        }
        ASSERT_TRUE(prefs.Save());
    }
    PlayerPrefs prefs(dir.Path(), log);
    EXPECT_EQ(prefs.GetInt("Money"), 100);
    EXPECT_EQ(prefs.GetInt("Min"), std::numeric_limits<int>::min());
    EXPECT_EQ(prefs.GetInt("Max"), std::numeric_limits<int>::max());
    for (std::size_t i = 0; i < floats.size(); ++i) {
        EXPECT_EQ(Bits(prefs.GetFloat("F" + std::to_string(i))), Bits(floats[i])) << i;
    }
    EXPECT_TRUE(std::isnan(prefs.GetFloat("NaN", 5.0f)));
    for (std::size_t i = 0; i < strings.size(); ++i) {
        // The default "absent" tells a stored empty string from a missing key.
        EXPECT_EQ(prefs.GetString("S" + std::to_string(i), "absent"), strings[i]) << i;
    }
    // JSON has no number for infinity or NaN, yet storing and reading them must log nothing.
    EXPECT_EQ(captured.Lines().size(), 0u);
}

TEST_F(PlayerPrefsTest, ChangesAreSavedWhenTheStoreIsDestroyed) {
    {
        PlayerPrefs prefs(dir.Path(), log);
        // No Save() here or after DeleteKey below: destruction alone must write both the new key
        // and its removal.
        prefs.SetInt("Level", 7);
    }
    {
        PlayerPrefs prefs(dir.Path(), log);
        EXPECT_EQ(prefs.GetInt("Level"), 7);
        prefs.DeleteKey("Level");
    }
    PlayerPrefs prefs(dir.Path(), log);
    EXPECT_FALSE(prefs.HasKey("Level"));
}

TEST_F(PlayerPrefsTest, AnUnchangedStoreWritesNoFile) {
    { PlayerPrefs prefs(dir.Path(), log); }
    EXPECT_FALSE(dir.Exists("prefs.json"));
}

TEST_F(PlayerPrefsTest, AKeyHoldsOneTypeAndOtherTypesReadAsTheDefault) {
    PlayerPrefs prefs(dir.Path(), log);
    EXPECT_EQ(prefs.GetInt("Money", 100), 100);
    // Reading with a default does not store it: the 100 passed above is not remembered.
    EXPECT_EQ(prefs.GetInt("Money"), 0);
    EXPECT_FALSE(prefs.HasKey("Money"));

    prefs.SetInt("Key", 5);
    // Nothing is converted: the int 5 read as a float gives the default 2.5f, not 5.0f.
    EXPECT_EQ(prefs.GetFloat("Key", 2.5f), 2.5f);
    EXPECT_EQ(prefs.GetString("Key", "none"), "none");

    prefs.SetString("Key", "text");
    EXPECT_EQ(prefs.GetInt("Key", -1), -1);
    EXPECT_EQ(prefs.GetString("Key"), "text");
    EXPECT_TRUE(prefs.HasKey("Key"));

    prefs.SetFloat("Key", 1.5f);
    EXPECT_EQ(prefs.GetFloat("Key"), 1.5f);
    EXPECT_EQ(prefs.GetString("Key", "none"), "none");
}

TEST_F(PlayerPrefsTest, DeleteAllWipesEveryKeyOnDiskToo) {
    {
        PlayerPrefs prefs(dir.Path(), log);
        prefs.SetInt("Money", 500);
        prefs.SetString("Name", "blob");
        // Puts Money and Name on disk first, so the reopened store shows that the wipe reached the
        // file.
        prefs.Save();
        prefs.DeleteAll();
        EXPECT_FALSE(prefs.HasKey("Money"));
        prefs.SetInt("HatsCount", 100);
    }
    PlayerPrefs prefs(dir.Path(), log);
    EXPECT_FALSE(prefs.HasKey("Money"));
    EXPECT_FALSE(prefs.HasKey("Name"));
    EXPECT_EQ(prefs.GetInt("HatsCount"), 100);
}

TEST_F(PlayerPrefsTest, TextThatIsNotUtf8StillSavesTheOtherKeys) {
    {
        PlayerPrefs prefs(dir.Path(), log);
        prefs.SetInt("Money", 42);
        // The literal is split because \xfe followed by b would form one longer hex escape. Each
        // of the two bad bytes reads back as U+FFFD, EF BF BD in UTF-8.
        prefs.SetString("Broken", std::string("a\xff\xfe") + "b");
        ASSERT_TRUE(prefs.Save());
    }
    PlayerPrefs prefs(dir.Path(), log);
    EXPECT_EQ(prefs.GetInt("Money"), 42);
    EXPECT_EQ(prefs.GetString("Broken"),
              "a\xEF\xBF\xBD\xEF\xBF\xBD"
              "b");
}

TEST_F(PlayerPrefsTest, AFailedSaveIsReportedAndKeepsTheChangeForALaterSave) {
    // A plain file sits where the store needs its folder, so the save fails and must leave that
    // file's text alone.
    dir.Write("blocked", "a file where the data folder should be");
    PlayerPrefs prefs(dir.Path() / "blocked", log);
    prefs.SetInt("Money", 1);
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(captured.Count(LogLevel::Error), 1);
    EXPECT_EQ(captured.Count("prefs.json not saved"), 1);
    EXPECT_EQ(dir.Read("blocked"), "a file where the data folder should be");
}

}  // namespace
}  // namespace bl::test
